/*
 * Keeps the frame rate over one-second windows, swaps per-frame draw statistics so readers see the
 * last finished frame, and watches for assets both created and released in each of the last 30
 * frames. checkAssetChurn both tests and shifts the histories, so it belongs once per frame.
 */
#include "engine/core/profiler/CProfiler.h"
#include <algorithm>
#include <windows.h>
#include <mmsystem.h>
#include "engine/core/config/ConfigValue.h"
#include "engine/core/config/IBrixConfig.h"
#include "engine/core/engine/BrixEngine.h"
#include "engine/core/logger/Logger.h"
#include "engine/core/system/TestMode.h"

namespace brx
{
	namespace
	{
		constexpr const wchar_t* ChurnMessage = L"アセットの生成と破棄を大量に繰り返しています。コードが間違っている可能性があります。この動作が意図的であり、アプリを終了させたくない場合は Profiler::EnableWarning() に false を設定してください。";

		[[nodiscard]] int32 Smallest(const std::array<std::atomic<int32>, CProfiler::ChurnFrames>& history)
		{
			int32 smallest = history[0].load();
			for (const std::atomic<int32>& entry : history)
			{
				smallest = std::min(smallest, entry.load());
			}
			return smallest;
		}

		void Shift(std::array<std::atomic<int32>, CProfiler::ChurnFrames>& history)
		{
			// Moves each count one frame older, dropping the oldest, and restarts index 0 at zero.
			for (size_t i = history.size() - 1; i > 0; --i)
			{
				history[i] = history[i - 1].load();
			}
			history[0] = 0;
		}
	}

	CProfiler::CProfiler()
		: m_clock([] { return static_cast<uint32>(::timeGetTime()); }) {}

	CProfiler::CProfiler(Clock clock)
		: m_clock(std::move(clock)) {}

	bool CProfiler::init()
	{
		IBrixConfig* const config = detail::CurrentConfig();
		if (!config)
		{
			return true;
		}
		config->add(L"Profiler.bWarning", L"true", [this](const String& text)
		{
			const Optional<bool> value = detail::ParseBool(text);
			if (!value)
			{
				return false;
			}
			m_warningEnabled = *value;
			return true;
		});
		return true;
	}

	void CProfiler::tickFPS()
	{
		const uint32 now = m_clock();
		// Unsigned subtraction keeps the test right across the clock's 32-bit wrap: now 5 after a
		// start of 4294967290 gives 11.
		if (now - m_windowStart < 1000)
		{
			++m_frameCounter;
			return;
		}
		// The frame that closes a window is the first of the next, so counting restarts at 1.
		m_fps = m_frameCounter;
		m_frameCounter = 1;
		m_windowStart = now;
	}

	void CProfiler::beginFrameStatistics()
	{
		m_previous = m_current;
		m_current = FrameStatistics{};
	}

	int32 CProfiler::getFPS()
	{
		return m_fps;
	}

	void CProfiler::reportAssetCreation()
	{
		++m_creations[0];
	}

	void CProfiler::reportAssetRelease()
	{
		++m_releases[0];
	}

	bool CProfiler::checkAssetChurn()
	{
		// The smallest of the 30 counts is above zero only when every one of those frames had at
		// least one creation and at least one release.
		if (m_warningEnabled && Smallest(m_creations) > 0 && Smallest(m_releases) > 0)
		{
			Logger::WriteLiteral(LogLevel::Error, ChurnMessage);
			if (!detail::IsTestMode())
			{
				::MessageBoxW(nullptr, ChurnMessage, L"Brix アセットエラー", MB_OK);
			}
			return false;
		}
		Shift(m_creations);
		Shift(m_releases);
		return true;
	}

	const FrameStatistics& CProfiler::getStatistics()
	{
		return m_previous;
	}

	void CProfiler::addDeferredDrawCalls(const int32 count)
	{
		m_current.deferredDrawCalls += count;
	}

	void CProfiler::addForwardDrawCalls(const int32 count)
	{
		m_current.forwardDrawCalls += count;
	}

	void CProfiler::add2DDrawCalls(const int32 count)
	{
		m_current.drawCalls2D += count;
	}

	void CProfiler::addFullScreenPasses(const int32 count)
	{
		m_current.fullScreenPasses += count;
	}
}

/*
 * Runs CSystem's start-up, its per-frame update and its exit detection. init starts COM and then
 * each component in a fixed order, and stops at the first required step that fails; m_state
 * becomes 1 only when every step has run. Each later update finishes the previous frame (overlays,
 * render, present, pacing), checks the event word, and then updates the components for the next
 * frame. The event word is shared across threads: events and exit requests are ORed in atomically,
 * and only checkExitEvent on the game thread clears it.
 */
#include "engine/core/system/CSystem.h"
#include <atomic>
#include <windows.h>
#include <objbase.h>
#include "engine/core/addon/IBrixAddon.h"
#include "engine/core/config/IBrixConfig.h"
#include "engine/core/cpu/IBrixSIMD.h"
#include "engine/core/cursor/IBrixCursor.h"
#include "engine/graphics2d/shape/Graphics2D.h"
#include "engine/core/engine/Application.h"
#include "engine/core/engine/BrixEngine.h"
#include "engine/core/logger/Logger.h"
#include "engine/core/profiler/IBrixProfiler.h"
#include "engine/core/splash/IBrixSplash.h"
#include "engine/text_gui/console/IBrixApplicationUtility.h"
#include "engine/core/asset/IBrixAsset.h"
#include "engine/core/clipboard/IBrixClipboard.h"
#include "engine/core/dialog/IBrixDialog.h"
#include "engine/core/dragdrop/IBrixDragdrop.h"
#include "engine/core/effect/IBrixEffect.h"
#include "engine/media/fft/IBrixFFT.h"
#include "engine/core/filemonitor/IBrixFileMonitor.h"
#include "engine/text_gui/font/IBrixFont.h"
#include "engine/data/gdiplus/IBrixGDIPlus.h"
#include "engine/text_gui/gui/IBrixGUI.h"
#include "engine/graphics2d/d3d11/IBrixGraphics.h"
#include "engine/core/ime/IBrixIME.h"
#include "engine/core/input/IBrixInput.h"
#include "engine/core/input/Input.h"
#include "engine/media/kinectv1/IBrixKinectV1.h"
#include "engine/media/kinectv2/IBrixKinectV2.h"
#include "engine/media/mf/IBrixMF.h"
#include "engine/media/mp3/IBrixMP3.h"
#include "engine/media/mediaplayer/CMediaPlayer.h"
#include "engine/media/sound/IBrixSound.h"
#include "engine/media/tobiieyex/IBrixTobiiEyeX.h"
#include "engine/media/webcam/CWebcam.h"
#include "engine/core/system/System.h"
#include "engine/core/system/TestMode.h"
#include "engine/core/system/WindowEvent.h"
#include "engine/core/time/DateTime.h"
#include "engine/core/window/IBrixWindow.h"
#include "engine/data/ini/INIReader.h"

namespace brx
{
	namespace
	{
		// Written by the UI thread and any caller of System::Exit, read and cleared by the game thread.
		std::atomic<uint32> g_eventWord{ 0 };

		constexpr const wchar_t* TimePattern = L"yyyy/M/d HH:mm:ss";

		struct ExitEventName
		{
			uint32 bit;

			const wchar_t* text;
		};

		// Searched in this order, and only the first hit is logged: with CloseButton and EscapeKey
		// both set (0x3), only the CloseButton line is written.
		constexpr ExitEventName ExitEventNames[] = {
			{ WindowEvent::CloseButton, L"System::Update() : ExitEvent CloseButton" },
			{ WindowEvent::EscapeKey, L"System::Update() : ExitEvent EscapeKey" },
			{ WindowEvent::LeftClick, L"System::Update() : ExitEvent LeftClick" },
			{ WindowEvent::RightClick, L"System::Update() : ExitEvent RightClick" },
			{ WindowEvent::Unfocus, L"System::Update() : ExitEvent Unfocus" },
			{ WindowEvent::AnyKey, L"System::Update() : ExitEvent AnyKey" },
			{ WindowEvent::ExitRequest, L"System::Update() : ExitEvent System::Exit() called" },
		};

		// Empty when the key is absent from the INI, and each caller picks its own default with
		// value_or. The Config step must have run first.
		[[nodiscard]] Optional<bool> ReadStartupSwitch(const wchar_t* key)
		{
			return BrixEngine::GetConfig()->getINI().getOpt<bool>(key);
		}
	}

	CSystem::CSystem()
		: m_frameLimit(detail::TestFrameLimit())
	{
		// Clears events left in the process-wide word by an earlier system, so they cannot end the
		// new system's first frame.
		g_eventWord = 0;
	}

	CSystem::~CSystem()
	{
		// CoInitializeEx also counts S_FALSE (already initialised on this thread) as success, and
		// that still needs a matching CoUninitialize; a failed call must not get one.
		if (m_comInitialized)
		{
			::CoUninitialize();
		}
		Logger::WriteLiteral(LogLevel::Info, L"エンジンを終了しました。");
		Logger::Write(LogLevel::Info, DateTime::Now().format(TimePattern));
	}

	// Marks the step in the start-up profile even when it fails. It then fails the step if ok is
	// false or if BRX_TEST_FAIL_INIT names exactly this step.
	bool CSystem::stepSucceeds(const wchar_t* name, const bool ok)
	{
		detail::MarkStartupStep(name);
		return ok && detail::TestFailingStep() != name;
	}

	void CSystem::logStartMessages()
	{
		Logger::WriteLiteral(LogLevel::Info, L"アプリケーションを開始します。");
		Logger::Write(LogLevel::Info, DateTime::Now().format(TimePattern));
		Logger::WriteLiteral(LogLevel::Info, L"エンジンを初期化します。");
		Logger::WriteLiteral(LogLevel::Info, L"Brix Engine version August 2016 v2 (x86)");
	}

	bool CSystem::init()
	{
		detail::MarkStartupStep(L"engine created, log opened");
		logStartMessages();
		m_comInitialized = SUCCEEDED(::CoInitializeEx(nullptr, COINIT_MULTITHREADED));

		// A failing required step returns false at once, so later components are neither started
		// nor marked.
		if (!stepSucceeds(L"FileMonitor", BrixEngine::GetFileMonitor()->init()))
		{
			return false;
		}
		BrixEngine::GetConfig()->init();
		detail::MarkStartupStep(L"Config");
		// The splash is shown unless Window.bDisplaySplash is false; a missing key counts as true.
		if (ReadStartupSwitch(L"Window.bDisplaySplash").value_or(true))
		{
			BrixEngine::GetSplash()->show();
		}
		detail::MarkStartupStep(L"Splash");
		BrixEngine::GetSIMD()->init();
		detail::MarkStartupStep(L"SIMD");
		if (!stepSucceeds(L"GDIPlus", BrixEngine::GetGDIPlus()->init()))
		{
			return false;
		}
		if (!stepSucceeds(L"MF", BrixEngine::GetMF()->init()))
		{
			Logger::WriteLiteral(LogLevel::Warning, L"Media Foundation に対応していないため AAC / WMA オーディオファイルを読み込めません。");
			return false;
		}
		BrixEngine::GetMP3()->init();
		detail::MarkStartupStep(L"MP3");
		detail::NotifyDecodersReady();
		BrixEngine::GetFFT()->init();
		detail::MarkStartupStep(L"FFT");
		if (!stepSucceeds(L"Window", BrixEngine::GetWindow()->init()))
		{
			Logger::WriteLiteral(LogLevel::Error, L"ウィンドウの初期化でエラーが発生しました。");
			return false;
		}
		BrixEngine::GetClipboard()->init();
		detail::MarkStartupStep(L"Clipboard");
		BrixEngine::GetDialog()->init();
		detail::MarkStartupStep(L"Dialog");
		BrixEngine::GetIME()->init();
		detail::MarkStartupStep(L"IME");
		BrixEngine::GetDragdrop()->init();
		detail::MarkStartupStep(L"Dragdrop");
		BrixEngine::GetCursor()->init();
		detail::MarkStartupStep(L"Cursor");
		BrixEngine::GetProfiler()->init();
		detail::MarkStartupStep(L"Profiler");
		BrixEngine::GetInput()->init();
		detail::MarkStartupStep(L"Input");
		BrixEngine::GetKinectV1()->init();
		detail::MarkStartupStep(L"KinectV1");
		BrixEngine::GetKinectV2()->init();
		detail::MarkStartupStep(L"KinectV2");

		// Read before Sound starts. When true, a failed Sound step, including one forced by
		// BRX_TEST_FAIL_INIT, only logs a warning and start-up goes on.
		const bool ignoreSoundError = ReadStartupSwitch(L"Sound.bIgnoreError").value_or(false);
		if (!stepSucceeds(L"Sound", BrixEngine::GetSound()->init()))
		{
			if (!ignoreSoundError)
			{
				return false;
			}
			Logger::WriteLiteral(LogLevel::Warning, L"サウンドデバイスは使用できません。");
		}

		// Evaluated left to right and short-circuited: the first failing step stops the chain, so
		// later steps are never started or marked.
		if (!stepSucceeds(L"MediaPlayer", BrixEngine::GetMediaPlayer()->init())
			|| !stepSucceeds(L"Graphics", BrixEngine::GetGraphics()->init())
			|| !stepSucceeds(L"Font", BrixEngine::GetFont()->init())
			|| !stepSucceeds(L"GUI", BrixEngine::GetGUI()->init())
			|| !stepSucceeds(L"Effect", BrixEngine::GetEffect()->init()))
		{
			return false;
		}

		// State 1 makes the next update show the window and close the splash instead of finishing
		// a frame.
		m_state = 1;
		Logger::WriteLiteral(LogLevel::Info, L"エンジンの初期化が完了しました。");
		return true;
	}

	// Sets ExitRequest, and checkExitEvent never clears it. That bit is always in its mask, so
	// every later check returns false.
	void CSystem::exit()
	{
		if ((g_eventWord.load() & WindowEvent::ExitRequest) == 0)
		{
			g_eventWord.fetch_or(WindowEvent::ExitRequest);
		}
	}

	// Finishes the frame built since the previous update. Returns false only when render or
	// present fails.
	bool CSystem::drawOverlays()
	{
		// The overlays draw in client coordinates with the default 2D states; the game's
		// cursor transform and states are given back afterwards.
		if (m_state != 3)
		{
			const Mat3x2 cursorTransform = Mouse::GetTransform();
			Mouse::SetTransform(Mat3x2::Identity());
			const RenderState2D saved = RenderState2D::capture();
			RenderState2D::Preset(0).apply();
			BrixEngine::GetGUI()->update();
			BrixEngine::GetGUI()->draw();
			BrixEngine::GetCursor()->drawCustom();
			saved.apply();
			Mouse::SetTransform(cursorTransform);
		}
		// Drawn on every call, including a retry after a failed render. The GUI and cursor are
		// skipped in that case, because m_state is still 3 from the failure.
		BrixEngine::GetApplicationUtility()->draw();
		m_state = 3;

		IBrixGraphics* const graphics = BrixEngine::GetGraphics();
		detail::MarkStartupStep(L"frame drawn");
		if (!graphics->render())
		{
			return false;
		}
		detail::MarkStartupStep(L"frame rendered");
		BrixEngine::GetProfiler()->beginFrameStatistics();
		// While a video is shown, the frame is neither presented nor paced here: a fixed 13 ms
		// sleep takes their place, and no first-frame signal is sent.
		if (BrixEngine::GetMediaPlayer()->isShowingVideo())
		{
			::Sleep(13);
			return true;
		}
		if (!graphics->present())
		{
			return false;
		}
		detail::SignalFirstFrame();
		m_pacer.pace();
		return true;
	}

	// Each call finishes the previous frame, counts it, checks for an exit, and then updates the
	// components for the next frame. Any false ends the loop.
	bool CSystem::update()
	{
		// First call after init: there is no frame to present yet, so the window is shown and the
		// splash closed.
		if (m_state == 1)
		{
			BrixEngine::GetWindow()->show();
			detail::MarkStartupStep(L"window shown");
			BrixEngine::GetSplash()->close(0);
			detail::MarkStartupStep(L"splash closed");
		}
		else if (!drawOverlays())
		{
			return false;
		}
		m_state = 2;

		BrixEngine::GetProfiler()->tickFPS();
		++m_frameCount;
		// With BRX_TEST_FRAMES=3, the third call counts frame 3, requests an exit, and the check
		// below returns false. A limit of 0 ends on the first call.
		if (m_frameLimit && m_frameCount >= *m_frameLimit)
		{
			exit();
		}

		if (!checkExitEvent())
		{
			return false;
		}

		BrixEngine::GetWebcam()->update();
		BrixEngine::GetFileMonitor()->update();
		BrixEngine::GetAsset()->update();
		if (!BrixEngine::GetWindow()->update())
		{
			return false;
		}
		if (!BrixEngine::GetProfiler()->checkAssetChurn())
		{
			return false;
		}
		BrixEngine::GetGraphics()->clear();
		if (!BrixEngine::GetMediaPlayer()->update())
		{
			return false;
		}
		BrixEngine::GetKinectV1()->update();
		BrixEngine::GetKinectV2()->update();
		BrixEngine::GetTobiiEyeX()->update();
		BrixEngine::GetInput()->update();
		return BrixEngine::GetAddon()->update();
	}

	// With the default mask 3 (CloseButton, EscapeKey) and the word at 0x4 (LeftClick), nothing
	// matches. The word is swapped to 0, 0x4 is kept as the previous event, and true is returned.
	bool CSystem::checkExitEvent()
	{
		const uint32 mask = m_exitMask | WindowEvent::ExitRequest;
		uint32 events = g_eventWord.load();
		// Clear only the value examined: an event reported in between stays for the next look.
		while ((events & mask) == 0)
		{
			// On failure, events is reloaded with the current word, so the loop retries with
			// whatever was added meanwhile. Once that value holds a masked bit, the loop ends.
			if (g_eventWord.compare_exchange_weak(events, 0))
			{
				m_previousEvent = events;
				return true;
			}
		}
		// A hit stays in the word, so exitPending and later checks with the same mask still see
		// it.
		m_previousEvent = events;
		const uint32 hits = events & mask;
		for (const ExitEventName& name : ExitEventNames)
		{
			if (hits & name.bit)
			{
				Logger::WriteLiteral(LogLevel::Info, name.text);
				break;
			}
		}
		return false;
	}

	bool CSystem::exitPending() const noexcept
	{
		return (g_eventWord.load() & (m_exitMask.load() | WindowEvent::ExitRequest)) != 0;
	}

	void CSystem::reportEvent(const uint32 events)
	{
		if ((g_eventWord.load() & WindowEvent::ExitRequest) == 0)
		{
			g_eventWord.fetch_or(events);
		}
	}

	void CSystem::setExitEvent(const uint32 mask)
	{
		m_exitMask = mask;
	}

	uint32 CSystem::getPreviousEvent()
	{
		return m_previousEvent;
	}

	// Also closes the splash, which otherwise closes only on the first update after init.
	void CSystem::closeWindow()
	{
		BrixEngine::GetSplash()->close(0);
		BrixEngine::GetWindow()->destroy();
	}

	uint32 CSystem::getFrameCount()
	{
		return m_frameCount;
	}

	// False before the engine exists or when its system is not a CSystem. Otherwise it asks
	// exitPending, which reads only atomics, so any thread may call it.
	bool detail::ExitPending()
	{
		if (!BrixEngine::Exists())
		{
			return false;
		}
		const auto* system = dynamic_cast<const CSystem*>(BrixEngine::GetSystem());
		return system && system->exitPending();
	}

	void CSystem::resetFrameCount()
	{
		m_frameCount = 0;
	}
}

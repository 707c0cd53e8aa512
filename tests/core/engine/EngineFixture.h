#pragma once
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <windows.h>
#include "engine/core/engine/BrixEngine.h"
#include "engine/core/logger/IBrixLogger.h"
#include "engine/core/profiler/IBrixProfiler.h"
#include "engine/graphics3d/mesh/IBrixMesh.h"
#include "engine/media/mp3/IBrixMP3.h"
#include "engine/media/sound/IBrixSound.h"
#include "engine/core/system/IBrixSystem.h"
#include "engine/core/window/IBrixWindow.h"

namespace brx::test
{
	// No message box may block a test run.
	inline void EnableTestMode()
	{
		::SetEnvironmentVariableW(L"BRX_TEST_MODE", L"1");
	}

	// Wine creates no window without an X display.
	[[nodiscard]] inline bool HasDisplay()
	{
		const HWND probe = ::CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
		if (!probe)
		{
			return false;
		}
		::DestroyWindow(probe);
		return true;
	}

	inline void DrainMessages()
	{
		MSG msg;
		while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
		{
			if (msg.message != WM_QUIT)
			{
				::TranslateMessage(&msg);
				::DispatchMessageW(&msg);
			}
		}
	}

	// A whole engine on the test thread, which plays both the UI and the game thread.
	// started() is false when the system's start-up failed.
	class TestEngine
	{
	public:
		explicit TestEngine(const bool start = true)
		{
			EnableTestMode();
			m_engine.emplace();
			// As the program starts: the logger first, so components log the real texts
			// of its catalog and its settings exist for the configuration to set.
			BrixEngine::GetLogger()->init();
			if (start)
			{
				m_started = BrixEngine::GetSystem()->init();
			}
		}

		TestEngine(const TestEngine&) = delete;

		TestEngine& operator=(const TestEngine&) = delete;

		~TestEngine()
		{
			// The window must go before its class can be unregistered for the next test.
			if (::IsWindow(BrixEngine::GetWindow()->getHandle()))
			{
				BrixEngine::GetSystem()->closeWindow();
			}
			DrainMessages();
			m_engine.reset();
		}

		[[nodiscard]] bool started() const noexcept { return m_started; }

	private:
		std::optional<BrixEngine> m_engine;

		bool m_started = false;
	};

	// A test on the started engine and its real window; skipped without a display.
	class StartedEngineTest : public testing::Test
	{
	protected:
		void SetUp() override
		{
			if (!HasDisplay())
			{
				GTEST_SKIP() << "needs an X display";
			}
			m_engine.emplace();
			ASSERT_TRUE(m_engine->started());
			m_hWnd = BrixEngine::GetWindow()->getHandle();
		}

		void TearDown() override
		{
			m_engine.reset();
		}

		// False when SetUp skipped or failed.
		[[nodiscard]] bool ready() const { return !IsSkipped() && !HasFatalFailure(); }

		std::optional<TestEngine> m_engine;

		HWND m_hWnd = nullptr;
	};

	// Puts a fake into a slot of the running engine, which then owns it as its own component
	// (and deletes it with the engine); the component it replaces is deleted at once.
	class EngineSlots
	{
	public:
		static void SetProfiler(std::unique_ptr<IBrixProfiler> fake) { Replace(BrixEngine::s_engine->m_profiler, std::move(fake)); }

		static void SetSound(std::unique_ptr<IBrixSound> fake) { Replace(BrixEngine::s_engine->m_sound, std::move(fake)); }

		static void SetMesh(std::unique_ptr<IBrixMesh> fake) { Replace(BrixEngine::s_engine->m_mesh, std::move(fake)); }

		static void SetMP3(std::unique_ptr<IBrixMP3> component) { Replace(BrixEngine::s_engine->m_mP3, std::move(component)); }

	private:
		template <class Interface>
		static void Replace(Interface*& slot, std::unique_ptr<Interface> fake)
		{
			const std::unique_ptr<Interface> replaced(slot);
			slot = fake.release();
		}
	};
}

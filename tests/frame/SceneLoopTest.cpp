#include <gtest/gtest.h>
#include <deque>
#include <string>
#include "engine/core/system/WindowEvent.h"
#include "game/editor/EditorHistory.h"
#include "game/editor/EditorScene.h"
#include "game/frame/GameSystem.h"
#include "game/frame/SceneLoop.h"
#include "game/frame/StageSelectScene.h"
#include "tests/core/engine/EngineFixture.h"
#include "tests/support/ConsoleCapture.h"

// The scene loop against a scripted engine: each frame call takes the next result and event word.
namespace
{
	using brx::uint32;

	struct Frame
	{
		bool ok;
		uint32 events;
	};

	std::deque<Frame> g_frames;

	uint32 g_previous = 0;

	int g_frameCalls = 0;

	bool ScriptedUpdate()
	{
		++g_frameCalls;
		if (g_frames.empty())
		{
			return true;
		}
		const Frame frame = g_frames.front();
		g_frames.pop_front();
		g_previous = frame.events;
		return frame.ok;
	}

	uint32 ScriptedPreviousEvent()
	{
		return g_previous;
	}

	class SceneLoopTest : public testing::Test
	{
	protected:
		void SetUp() override
		{
			g_frames.clear();
			g_previous = 0;
			g_frameCalls = 0;
			detail::SetSceneFrameFunctions(&ScriptedUpdate, &ScriptedPreviousEvent);
			GameSystem::Instance().sceneId = 0;
		}

		void TearDown() override
		{
			detail::SetSceneFrameFunctions(nullptr, nullptr);
			GameSystem::Instance().sceneId = 0;
		}
	};

	// One scene that counts its set-ups and runs until the frame call fails or its id changes.
	struct CountingScene
	{
		int setups = 0;

		int passes = 0;

		void run()
		{
			GameSystem& system = GameSystem::Instance();
			if (system.sceneId != 0)
			{
				return;
			}
			++setups;
			while (SceneUpdate() && system.sceneId == 0)
			{
				++passes;
			}
		}
	};

	struct EndCase
	{
		const char* name;
		uint32 events;
		bool printsFailure;
	};

	TEST_F(SceneLoopTest, AFailedFrameEndsTheLoopWhateverCausedIt)
	{
		const EndCase cases[] = {
			{ "close button", brx::WindowEvent::CloseButton, false },
			{ "close button with a key in the same frame", brx::WindowEvent::CloseButton | brx::WindowEvent::AnyKey, false },
			{ "exit request", brx::WindowEvent::ExitRequest, false },
			// Neither bit: a failing engine component. The scenes' set-ups must not run again.
			{ "failing component", 0, true },
			{ "failing component with an unmasked key", brx::WindowEvent::AnyKey | brx::WindowEvent::EscapeKey, true },
		};
		for (const EndCase& c : cases)
		{
			SCOPED_TRACE(c.name);
			SetUp();
			g_frames = { { true, 0 }, { true, 0 }, { false, c.events } };
			brx::test::ConsoleCapture console;
			CountingScene scene;
			RunSceneLoop([&] { scene.run(); });
			EXPECT_EQ(scene.setups, 1);
			EXPECT_EQ(scene.passes, 2);
			EXPECT_TRUE(SceneUpdateFailed());
			EXPECT_EQ(console.text().find(L"<<<ERROR!>>>FrameUpdateFailed") != brx::String::npos, c.printsFailure);
		}
	}

	TEST_F(SceneLoopTest, QuitOnTheTitleEndsTheLoopAfterTheOtherScenesReturnAtOnce)
	{
		int laterRuns = 0;
		RunSceneLoop([&] {
			GameSystem::Instance().sceneId = 7;
			++laterRuns;
		});
		EXPECT_EQ(laterRuns, 1);
		EXPECT_EQ(g_frameCalls, 0);
	}

	// The scenes read input, print and build windows: they need the started engine.
	class SceneProtocolTest : public brx::test::StartedEngineTest
	{
	protected:
		void SetUp() override
		{
			StartedEngineTest::SetUp();
			g_frames.clear();
			detail::SetSceneFrameFunctions(&ScriptedUpdate, &ScriptedPreviousEvent);
		}

		void TearDown() override
		{
			detail::SetSceneFrameFunctions(nullptr, nullptr);
			GameSystem::Instance().sceneId = 0;
			EditorHistory::Instance().release();
			StartedEngineTest::TearDown();
		}
	};

	// The scenes follow the protocol: a re-entry id becomes the scene's own and its loop
	// ends when its frame call fails; another scene's id returns at once.
	TEST_F(SceneProtocolTest, TakeTheirReentryIdAndReturnOnAnotherId)
	{
		if (!ready())
		{
			return;
		}
		struct ReentryCase
		{
			int entering;
			int own;
		};
		// The race scene's 4 to 3 is the play tests' (it needs a stage and the pictures).
		const ReentryCase cases[] = { { 2, 1 }, { 6, 5 }, { 1, 1 } };
		for (const ReentryCase& c : cases)
		{
			SCOPED_TRACE(c.entering);
			GameSystem& system = GameSystem::Instance();
			system.sceneId = c.entering;
			g_frames = { { true, 0 }, { false, brx::WindowEvent::CloseButton } };
			StageSelectScene stageSelect;
			EditorScene editor;
			// Without an editor folder here the editor says so and runs on the stage it holds.
			brx::test::ConsoleCapture quiet;
			stageSelect.run();
			editor.run();
			EXPECT_EQ(system.sceneId, c.own);
			EXPECT_EQ(g_frames.size(), 0u);
		}
		GameSystem::Instance().sceneId = 0;
		StageSelectScene other;
		g_frameCalls = 0;
		other.run();
		EXPECT_EQ(g_frameCalls, 0);
	}
}

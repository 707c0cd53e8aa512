#include <gtest/gtest.h>
#include "game/frame/AssetArchives.h"
#include "game/frame/GameSystem.h"
#include "game/frame/PauseMenu.h"
#include "game/play/Player.h"
#include "tests/core/input/InputFixture.h"
#include "tests/support/ConsoleCapture.h"

// The pause window with the shipped menu files, driven by the real keyboard.
namespace
{
	using namespace brx;

	class PauseMenuTest : public test::ShownWindowTest
	{
	protected:
		PauseMenu pause;

		void SetUp() override
		{
			ShownWindowTest::SetUp();
			if (!ready())
			{
				return;
			}
			test::ConsoleCapture quiet;
			AssetArchives::Instance().open();
			GameSystem::Instance().setDefaults();
			Player::Instance().raceState = 2;
			Player::Instance().paused = false;
			pause.init();
		}

		void TearDown() override
		{
			AssetArchives::Instance().release();
			GameSystem::Instance().sceneId = 0;
			Player::Instance().raceState = 0;
			Player::Instance().paused = false;
			ShownWindowTest::TearDown();
		}

		// A key held for one update and let go in the next.
		void key(const WORD vk)
		{
			sendKey(vk, true);
			frame();
			pause.update();
			sendKey(vk, false);
			frame();
			pause.update();
		}
	};

	TEST_F(PauseMenuTest, EscapeOpensItAndTheRunnerStopsAFrameLater)
	{
		if (!ready())
		{
			return;
		}
		EXPECT_EQ(pause.pauseMenu.buttons.size(), 3u);
		EXPECT_EQ(pause.clearMenu.buttons.size(), 4u);
		EXPECT_EQ(pause.pauseMenu.cursorId, L"ReturnGame");
		sendKey(VK_ESCAPE, true);
		frame();
		pause.update();
		EXPECT_TRUE(pause.open);
		EXPECT_FALSE(Player::Instance().paused);
		sendKey(VK_ESCAPE, false);
		frame();
		pause.update();
		EXPECT_TRUE(Player::Instance().paused);
		// Escape again does nothing while it is open.
		key(VK_ESCAPE);
		EXPECT_TRUE(pause.open);
		// Enter on the first button resumes.
		key(VK_RETURN);
		EXPECT_FALSE(pause.open);
	}

	TEST_F(PauseMenuTest, TheButtonsRestartOrLeaveTheStage)
	{
		if (!ready())
		{
			return;
		}
		GameSystem& system = GameSystem::Instance();
		system.sceneId = 3;
		system.returnScene = 5;
		key(VK_ESCAPE);
		key(VK_DOWN);
		key(VK_RETURN);
		EXPECT_EQ(system.sceneId, 4);

		system.sceneId = 3;
		key(VK_DOWN);
		key(VK_RETURN);
		EXPECT_EQ(system.sceneId, 5);
		EXPECT_EQ(system.returnScene, 3);
	}

	TEST_F(PauseMenuTest, AfterTheGoalTheClearMenuOffersThePost)
	{
		if (!ready())
		{
			return;
		}
		Player::Instance().raceState = 3;
		key(VK_ESCAPE);
		key(VK_DOWN);
		EXPECT_EQ(pause.clearMenu.cursorId, L"PostTwitter");
		sendKey(VK_RETURN, true);
		frame();
		pause.update();
		EXPECT_EQ(GameSystem::Instance().twitterDialogActive, 1);
		sendKey(VK_RETURN, false);
		frame();
		pause.update();
		EXPECT_TRUE(pause.open);
	}
}

/*
 * Drives PauseMenu through real keyboard events on a shown window, using the shipped menu files
 * from the opened archives. SetUp puts the player in a running race that is not paused and builds
 * both menus with init. TearDown puts the scene id and player state back. The key helper holds a
 * key for one frame and update, then releases it in the next. Tests that need the press and
 * release apart send them by hand.
 */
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
			// Without a shown window the fixture builds nothing, and each test returns early on
			// the same check.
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
		// The shipped files give the pause menu three buttons and the clear menu four. The cursor
		// starts on the resume button.
		EXPECT_EQ(pause.pauseMenu.buttons.size(), 3u);
		EXPECT_EQ(pause.clearMenu.buttons.size(), 4u);
		EXPECT_EQ(pause.pauseMenu.cursorId, L"ReturnGame");
		sendKey(VK_ESCAPE, true);
		frame();
		// The window opens on the press, but the player is not paused until the update after the
		// release.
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
		// The second button sets the scene to 4 from 3.
		key(VK_DOWN);
		key(VK_RETURN);
		EXPECT_EQ(system.sceneId, 4);

		system.sceneId = 3;
		// The window is still open with the cursor on the second button. One more Down reaches the
		// third button, which goes to the return scene 5. It records the scene it left, 3, as the
		// new return scene.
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
		// Race state 3 makes Escape open the clear menu. The post button sits below its first
		// button.
		Player::Instance().raceState = 3;
		key(VK_ESCAPE);
		key(VK_DOWN);
		EXPECT_EQ(pause.clearMenu.cursorId, L"PostTwitter");
		sendKey(VK_RETURN, true);
		frame();
		pause.update();
		// The dialog flag goes to 1 on the press itself.
		EXPECT_EQ(GameSystem::Instance().twitterDialogActive, 1);
		sendKey(VK_RETURN, false);
		frame();
		pause.update();
		// The window stays open while the post dialog runs.
		EXPECT_TRUE(pause.open);
	}
}

namespace
{
	using namespace brx;

	// A scene that stopped being built after its pause window loaded one menu and had the
	// post dialog running: destroy frees all of it, and the window can be built again.
	TEST_F(PauseMenuTest, DestroyFreesAHalfBuiltWindowAndInitBuildsItAgain)
	{
		if (!ready())
		{
			return;
		}
		// An empty clear menu and a built dialog stand for a scene whose building stopped
		// part-way.
		pause.clearMenu = MyMenu::MyMenuManager();
		pause.open = true;
		pause.twitterDialog.build();
		GameSystem::Instance().twitterDialogActive = 2;
		ASSERT_FALSE(pause.pauseMenu.buttons.empty());
		ASSERT_FALSE(pause.pauseMenu.fonts.empty());
		ASSERT_NE(pause.twitterDialog.client, nullptr);

		// A second destroy on an already destroyed window must leave the same empty state.
		for (int round = 0; round < 2; ++round)
		{
			SCOPED_TRACE(round == 0 ? "half-built" : "destroyed again");
			pause.destroy();
			EXPECT_FALSE(pause.open);
			for (const MyMenu::MyMenuManager* menu : { &pause.pauseMenu, &pause.clearMenu })
			{
				EXPECT_TRUE(menu->buttons.empty());
				EXPECT_TRUE(menu->fonts.empty());
				EXPECT_TRUE(menu->textures.empty());
			}
			EXPECT_EQ(pause.twitterDialog.client, nullptr);
			EXPECT_FALSE(pause.twitterDialog.active);
			EXPECT_EQ(GameSystem::Instance().twitterDialogActive, 0) << "the dialog went with the window";
		}

		// init after destroy must give the same button counts as the first build.
		pause.init();
		EXPECT_EQ(pause.pauseMenu.buttons.size(), 3u);
		EXPECT_EQ(pause.clearMenu.buttons.size(), 4u);
		key(VK_ESCAPE);
		EXPECT_TRUE(pause.open) << "the rebuilt window opens again";
	}
}

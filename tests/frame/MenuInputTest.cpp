/*
 * Drives a two-button menu through simulated mouse and key input and checks each button's state
 * frame by frame. SetUp writes a CSV with one font, a 300 x 200 base and buttons A and B, where B
 * is A's down neighbour and A is B's up neighbour. It then loads the menu and draws both buttons
 * so that their drawn rects exist. Each step advances one frame and lets the menu read its input.
 */
#include <gtest/gtest.h>
#include <string>
#include "engine/data/archive/FileArchive.h"
#include "engine/data/csv/CSVReader.h"
#include "game/frame/MyMenuManager.h"
#include "tests/core/input/InputFixture.h"
#include "tests/support/ConsoleCapture.h"
#include "tests/support/TempFolder.h"

// A menu fed through the real input path: the mouse over its buttons and the arrow keys.
namespace
{
	using namespace brx;

	class MenuInputTest : public test::ShownWindowTest
	{
	protected:
		test::TempFolder folder;

		MyMenu::MyMenuManager menu;

		void SetUp() override
		{
			ShownWindowTest::SetUp();
			// Each test repeats the ready() check, because an early return here skips only the
			// rest of SetUp.
			if (!ready())
			{
				return;
			}
			const std::string text =
				"Font,FontId,FontName,FontSize\n,F,UmePlus P Gothic,12\n"
				"Image,ImageId,ImagePass\n"
				"Base,PosX,PosY,Width,Height,ColorR,ColorG,ColorB,ColorA\n,0,0,300,200,255,255,255,255\n"
				"Menu,MenuId,BaseMenuId,PosX,PosY,Width,Height,MenuType,PlaceType,Data,DataSize,ColorR,ColorG,ColorB,ColorA,UpSideMenu,DownSideMenu,LeftSideMenu,RightSideMenu\n"
				",A,,20,20,120,30,Button,UpLeft,a,F,0,0,0,255,,B,,\n"
				",B,,20,80,120,30,Button,UpLeft,b,F,0,0,0,255,A,,,\n";
			ASSERT_TRUE(test::WriteFileBytes(folder / L"menu.csv", text));
			CSVReader csv(folder / L"menu.csv");
			// Holds whatever loading prints.
			test::ConsoleCapture quiet;
			menu.loadFromReader(csv, FileArchive());
			// The mouse is tested against where the buttons were drawn.
			menu.draw(L"A");
			menu.draw(L"B");
		}

		void step()
		{
			frame();
			menu.updateInput();
		}

		// One key press spans two frames, down on the first step and up on the second.
		void key(const WORD vk)
		{
			sendKey(vk, true);
			step();
			sendKey(vk, false);
			step();
		}
	};

	TEST_F(MenuInputTest, TheMouseEntersHoldsClicksPressesAndReleasesAButton)
	{
		if (!ready())
		{
			return;
		}
		const Rect a = menu.buttons[0].drawnRect;
		ASSERT_EQ(a, Rect(20, 20, 120, 30));
		moveTo(Point(a.x + 10, a.y + 10));
		step();
		EXPECT_EQ(menu.inputMode, 0);
		// Hovering gives Entered on the first frame and Held after it. Pressing gives Clicked,
		// then Pressed. Releasing gives Released, then Held again.
		EXPECT_EQ(menu.getButtonState(L"A"), MenuItemState::Entered);
		step();
		EXPECT_EQ(menu.getButtonState(L"A"), MenuItemState::Held);
		sendMouse(MOUSEEVENTF_LEFTDOWN);
		step();
		EXPECT_EQ(menu.getButtonState(L"A"), MenuItemState::Clicked);
		step();
		EXPECT_EQ(menu.getButtonState(L"A"), MenuItemState::Pressed);
		sendMouse(MOUSEEVENTF_LEFTUP);
		step();
		EXPECT_EQ(menu.getButtonState(L"A"), MenuItemState::Released);
		step();
		EXPECT_EQ(menu.getButtonState(L"A"), MenuItemState::Held);
		EXPECT_EQ(menu.getButtonState(L"B"), MenuItemState::None);
	}

	TEST_F(MenuInputTest, KeysMoveTheCursorAndTheMouseTakesOverWhenItMoves)
	{
		if (!ready())
		{
			return;
		}
		// (250,180) lies inside the base but outside both buttons.
		moveTo(Point(250, 180));
		step();
		// B is A's DownSideMenu.
		key(VK_DOWN);
		EXPECT_EQ(menu.inputMode, 1);
		EXPECT_EQ(menu.cursorId, L"B");
		EXPECT_NE(menu.getButtonState(L"B"), MenuItemState::None);
		EXPECT_EQ(menu.getButtonState(L"A"), MenuItemState::None);
		sendKey(VK_RETURN, true);
		step();
		// Return clicks the cursor's button.
		EXPECT_EQ(menu.getButtonState(L"B"), MenuItemState::Clicked);
		sendKey(VK_RETURN, false);
		step();

		// Moving the mouse clears the keyboard highlight; the cursor stays for the next key.
		moveTo(Point(260, 190));
		step();
		EXPECT_EQ(menu.inputMode, 0);
		EXPECT_EQ(menu.getButtonState(L"B"), MenuItemState::None);
		key(VK_UP);
		EXPECT_EQ(menu.cursorId, L"A");
	}
}

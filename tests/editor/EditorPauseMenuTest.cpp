/*
 * Tests EditorPauseMenu built with the shipped menu, on the editor window fixture. Each step runs
 * the menu's update and then its draw, so the buttons' drawnRect values come from the frame
 * before. The key, pad and clickItem helpers feed one input each and step the frames around it.
 * The tests check which inputs open or close the menu, where it sits and what its items do to the
 * scene ids in GameSystem.
 */
#include <gtest/gtest.h>
#include "engine/core/engine/BrixEngine.h"
#include "engine/core/input/IBrixInput.h"
#include "engine/core/window/Window.h"
#include "game/editor/EditorPauseMenu.h"
#include "game/frame/MyMenuItems.h"
#include "tests/editor/EditorSystemFixture.h"

// The editor's pause menu with the shipped menu file, driven by the real keyboard and mouse.
// Pads are not there to press: their buttons are put into the frame's input snapshot.
namespace
{
	using namespace brx;

	class EditorPauseMenuTest : public kestrova::test::EditorWindowTest
	{
	protected:
		EditorPauseMenu pause;

		void SetUp() override
		{
			EditorWindowTest::SetUp();
			if (!ready())
			{
				return;
			}
			// Each test builds the menu again, and the first test checks that a build leaves it
			// closed.
			pause.build();
			// The menu's buttons take the mouse where they were last drawn.
			panels = [this] {
				pause.update();
				pause.draw();
			};
		}

		// Press and release each get their own frame, so the key counts as pressed exactly once.
		void key(const WORD vk)
		{
			sendKey(vk, true);
			step();
			sendKey(vk, false);
			step();
		}

		// A pad button that went down this frame, as if its device had reported it; taken out
		// again before the next frame, whether or not the device is polled.
		void pad(const int32 device, const uint32 mask)
		{
			frame();
			BrixEngine::GetGUI()->update();
			IBrixInput* const input = BrixEngine::GetInput();
			auto& gamepads = const_cast<Array<GamepadState>&>(input->getGamepads());
			XInputState& user = const_cast<XInputDevices&>(input->getXInput()).users[0];
			// An empty gamepad list gets one entry so that index 0 exists for the write, and it is
			// removed again afterwards.
			const bool addedGamepad = gamepads.empty();
			if (addedGamepad)
			{
				gamepads.resize(1);
			}
			if (device == 1)
			{
				// Zeroing previousButtons makes the mask read as newly pressed this frame, not as
				// held.
				gamepads[0].previousButtons = 0;
				gamepads[0].info.dwButtons = mask;
			}
			else
			{
				user.previousButtons = 0;
				user.state.Gamepad.wButtons = static_cast<WORD>(mask);
			}
			(void)test::AskFromGameThread([this] {
				panels();
				return 0;
			});
			gamepads[0].info.dwButtons = 0;
			user.state.Gamepad.wButtons = 0;
			if (addedGamepad)
			{
				gamepads.clear();
			}
			step();
		}

		void clickItem(const wchar_t* id)
		{
			for (const MyMenu::MyMenuButton& button : pause.menu.buttons)
			{
				if (button.menuId == id)
				{
					// The rectangle from the last draw is used, which matches where the menu takes
					// the mouse.
					const Rect r = button.drawnRect;
					clickAt(Point(r.x + r.w / 2, r.y + r.h / 2));
					return;
				}
			}
			ADD_FAILURE() << "no button " << String(id).narrow();
		}
	};

	TEST_F(EditorPauseMenuTest, WhichInputsOpenAndWhichClose)
	{
		if (!ready())
		{
			return;
		}
		ASSERT_EQ(pause.menu.buttons.size(), 3u);
		EXPECT_FALSE(pause.open) << "closed after every build";
		const struct
		{
			const char* what;

			std::function<void()> press;

			bool opens;

			bool closes;
		} cases[] = {
			{ "Escape", [this] { key(VK_ESCAPE); }, true, true },
			{ "gamepad button 7", [this] { pad(1, 1u << 7); }, true, false },
			{ "XInput Start", [this] { pad(2, XINPUT_GAMEPAD_START); }, true, false },
			{ "gamepad button 1", [this] { pad(1, 1u << 1); }, false, true },
			{ "XInput B", [this] { pad(2, XINPUT_GAMEPAD_B); }, false, true },
		};
		// Each input is tried from closed and then from open: Escape toggles both ways, the start
		// buttons only open and the back buttons only close.
		for (const auto& c : cases)
		{
			SCOPED_TRACE(c.what);
			pause.open = false;
			c.press();
			EXPECT_EQ(pause.open, c.opens);
			pause.open = true;
			c.press();
			EXPECT_EQ(pause.open, !c.closes);
		}
		EXPECT_EQ(GameSystem::Instance().sceneId, 5);
	}

	TEST_F(EditorPauseMenuTest, PlayGameStartsATestPlayAndTheMenuHoldsTheMouseOnlyOverItself)
	{
		if (!ready())
		{
			return;
		}
		key(VK_ESCAPE);
		ASSERT_TRUE(pause.open);
		const Size base = Window::BaseSize();
		// The menu is centred on the base size: x = base.x/2 − w/2, and likewise for y.
		EXPECT_EQ(pause.menu.rect.x, base.x / 2 - pause.menu.rect.w / 2);
		EXPECT_EQ(pause.menu.rect.y, base.y / 2 - pause.menu.rect.h / 2);

		// At (2,2) the mouse is off the menu, so the flag stays false; clicking the item puts it
		// over the menu and sets the flag.
		moveTo(Point(2, 2));
		step();
		EXPECT_FALSE(EditorState::Instance().mouseOverPanel);
		clickItem(L"PlayGame");
		EXPECT_TRUE(EditorState::Instance().mouseOverPanel);
		EXPECT_EQ(GameSystem::Instance().sceneId, 3);
		EXPECT_EQ(GameSystem::Instance().returnScene, 5);
	}

	TEST_F(EditorPauseMenuTest, ReturnEditClosesAndReturnTitleAsksFirst)
	{
		if (!ready())
		{
			return;
		}
		key(VK_ESCAPE);
		clickItem(L"ReturnEdit");
		EXPECT_FALSE(pause.open);

		for (const auto& c : kestrova::test::TitleAnswers)
		{
			SCOPED_TRACE(String(c.answer).narrow());
			GameSystem::Instance().sceneId = 5;
			pause.open = true;
			// The scripted answer decides whether ReturnTitle changes sceneId; either way the menu
			// stays open and returnScene stays at 1.
			detail::ScriptAnswer(c.answer);
			clickItem(L"ReturnTitle");
			EXPECT_EQ(GameSystem::Instance().sceneId, c.sceneId);
			EXPECT_EQ(GameSystem::Instance().returnScene, 1) << "the return scene stays";
			EXPECT_TRUE(pause.open);
		}
		// Each ReturnTitle click raised one message box; the list holds two of them.
		EXPECT_EQ(answeredRequests(), (std::vector<String>{ L"message box", L"message box" }));
	}
}

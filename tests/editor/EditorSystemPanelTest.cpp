/*
 * Tests of the editor's system panel and file-option panel on a shown window, clicked through the
 * real mouse. The fixture builds both panels and installs an update of each as the frame's panel
 * code, so every step runs both. Tests cover the style buttons and their label, Play starting a
 * test play, Exit asking a message box, the thumbnail switch and how it gates a save's thumbnail
 * write, and which panel claims the mouse.
 */
#include <gtest/gtest.h>
#include "game/editor/EditorFilePanels.h"
#include "game/editor/EditorSystemPanel.h"
#include "engine/core/system/System.h"
#include "engine/core/window/Window.h"
#include "engine/data/image/Image.h"
#include "game/frame/GameEnums.h"
#include "tests/support/TempFolder.h"
#include "tests/editor/EditorSystemFixture.h"

// The system panel and the file-option panel, clicked through the real mouse.
namespace
{
	using namespace brx;

	class EditorSystemPanelTest : public kestrova::test::EditorWindowTest
	{
	protected:
		TbStageEditorMenuSystem system;

		TbStageEditorMenuFileOption option;

		void SetUp() override
		{
			EditorWindowTest::SetUp();
			if (!ready())
			{
				return;
			}
			system.build();
			system.show();
			// Clear of the system panel, which also sits at (0, 28).
			option.build(Point(0, 200));
			option.show();
			// Each step runs the system panel before the file-option panel.
			panels = [this] {
				system.update();
				option.update();
			};
			// One frame lays the windows out before any test works out widget centres from them.
			step();
		}
	};

	TEST_F(EditorSystemPanelTest, TwoStylePressesReturnToTheStyleAndTheTextFollows)
	{
		if (!ready())
		{
			return;
		}
		GameSystem& settings = GameSystem::Instance();
		StageData& stage = StageData::Instance();
		const struct
		{
			const char* what;

			const TbStageEditorMenuBase& panel;

			const wchar_t* button;

			// Reads the value that the clicked button changes: the game's play style for the
			// system panel, or the stage's recommended style for the option panel.
			std::function<int32()> style;
		} cases[] = {
			{ "play style, <", system, L"LeftStyle", [&] { return settings.style; } },
			{ "play style, >", system, L"RightStyle", [&] { return settings.style; } },
			{ "recommended style, <", option, L"LeftStyle", [&] { return static_cast<int32>(stage.recommendedStyle); } },
			{ "recommended style, >", option, L"RightStyle", [&] { return static_cast<int32>(stage.recommendedStyle); } },
		};
		for (const auto& c : cases)
		{
			SCOPED_TRACE(c.what);
			const int32 start = c.style();
			EXPECT_EQ(c.panel.window.text(L"StyleText").text, StrFromStyle(static_cast<EnumStyle>(start)));
			click(c.panel.window, c.button);
			// One press must change the style, and the label must follow it; a second press of the
			// same button must restore both.
			EXPECT_NE(c.style(), start);
			EXPECT_EQ(c.panel.window.text(L"StyleText").text, StrFromStyle(static_cast<EnumStyle>(c.style())));
			click(c.panel.window, c.button);
			EXPECT_EQ(c.style(), start);
			EXPECT_EQ(c.panel.window.text(L"StyleText").text, StrFromStyle(static_cast<EnumStyle>(start)));
		}
		EXPECT_EQ(settings.sceneId, 5) << "choosing a style starts nothing";
	}

	TEST_F(EditorSystemPanelTest, PlayStartsATestPlayInTheStyleShown)
	{
		if (!ready())
		{
			return;
		}
		// One press of "<" from the defaults gives HookShooter. Play must then switch to scene 3
		// with scene 5, the editor, as the scene to return to, in the style the label showed.
		click(system.window, L"LeftStyle");
		const String shown = system.window.text(L"StyleText").text;
		EXPECT_EQ(shown, L"HookShooter");
		click(system.window, L"Play");
		const GameSystem& settings = GameSystem::Instance();
		EXPECT_EQ(settings.sceneId, 3);
		EXPECT_EQ(settings.returnScene, 5);
		EXPECT_EQ(StrFromStyle(static_cast<EnumStyle>(settings.style)), shown);
	}

	TEST_F(EditorSystemPanelTest, ExitLeavesForTheTitleOnlyOnOK)
	{
		if (!ready())
		{
			return;
		}
		for (const auto& c : kestrova::test::TitleAnswers)
		{
			SCOPED_TRACE(String(c.answer).narrow());
			// Reset for every case, since the OK case moves the scene to 0.
			GameSystem::Instance().sceneId = 5;
			detail::ScriptAnswer(c.answer);
			click(system.window, L"Exit");
			EXPECT_EQ(GameSystem::Instance().sceneId, c.sceneId);
			// Neither answer touches the scene the editor was entered from.
			EXPECT_EQ(GameSystem::Instance().returnScene, 1);
		}
		// Each Exit click used up one scripted message-box answer.
		EXPECT_EQ(answeredRequests(), (std::vector<String>{ L"message box", L"message box" }));
	}

	TEST_F(EditorSystemPanelTest, TheThumbnailSwitchFollowsItsClicksOnlyWhileShown)
	{
		if (!ready())
		{
			return;
		}
		EditorState& state = EditorState::Instance();
		EXPECT_FALSE(state.updateThumbnail) << "the switch starts off";
		const GUIToggleSwitchRef toggle = option.window.toggleSwitch(L"ts1");
		// Index 0 means the switch is taken to be the option window's first widget; the click goes
		// to the middle of its switch area.
		const Rect box = test::ContentBoxOf(option.window, 0, toggle.widget->contentSize());
		const RectF area = toggle.widget->switchArea(box);
		const Point onSwitch(static_cast<int32>(area.x + area.w / 2), static_cast<int32>(area.y + area.h / 2));
		clickAt(onSwitch);
		EXPECT_TRUE(state.updateThumbnail);
		clickAt(onSwitch);
		EXPECT_FALSE(state.updateThumbnail);

		// Hidden, the panel leaves the flag alone.
		clickAt(onSwitch);
		// The third click turns the switch on. After hide() the flag is cleared, and a frame with
		// the hidden panel must not set it again from the switch.
		option.hide();
		state.updateThumbnail = false;
		step();
		EXPECT_FALSE(state.updateThumbnail);
	}

	// A save's capture frame writes "thumb.png" only with the switch on; off, the old one stays.
	TEST_F(EditorSystemPanelTest, TheThumbnailSwitchGatesTheWrite)
	{
		if (!ready())
		{
			return;
		}
		test::TempFolder folder;
		StageData::Instance().saveFolder = folder.path();
		const String thumb = folder / L"thumb.png";
		const GUIToggleSwitchRef toggle = option.window.toggleSwitch(L"ts1");
		const Rect box = test::ContentBoxOf(option.window, 0, toggle.widget->contentSize());
		const RectF area = toggle.widget->switchArea(box);
		const Point onSwitch(static_cast<int32>(area.x + area.w / 2), static_cast<int32>(area.y + area.h / 2));
		const std::string oldThumb = "the thumbnail of an earlier save";
		const struct
		{
			const char* what;

			bool clickSwitch;

			bool written;
		} cases[] = {
			{ "switch off", false, false },
			{ "switch on", true, true },
		};
		for (const auto& c : cases)
		{
			SCOPED_TRACE(c.what);
			// The old bytes are written again in every case, so a file left unchanged can be told
			// apart from a fresh capture.
			ASSERT_TRUE(test::WriteFileBytes(thumb, oldThumb));
			if (c.clickSwitch)
			{
				clickAt(onSwitch);
			}
			// The first case leaves the switch off, so a single click in the second case turns it
			// on.
			ASSERT_EQ(EditorState::Instance().updateThumbnail, c.clickSwitch);
			saveEditorThumbnail();
			// The frame the capture is taken from is the next one presented.
			ASSERT_TRUE(System::Update());
			// Two engine updates are run before checking, so the capture frame after
			// saveEditorThumbnail has been presented.
			ASSERT_TRUE(System::Update());
			// The file is written apart from the frame; the editor keeps the answer.
			EXPECT_EQ(EditorState::Instance().thumbnailWritten.valid(), c.written);
			if (c.written)
			{
				ASSERT_TRUE(EditorState::Instance().thumbnailWritten.get());
			}
			if (c.written)
			{
				const Image saved(thumb);
				// A written thumbnail is a capture of the whole window, so it has the window's
				// size.
				EXPECT_EQ(saved.size(), Window::Size());
			}
			else
			{
				EXPECT_EQ(test::ReadFileBytes(thumb), oldThumb);
			}
		}
	}

	TEST_F(EditorSystemPanelTest, ThePanelsClaimTheMouseOnlyWhileShown)
	{
		if (!ready())
		{
			return;
		}
		EditorState& state = EditorState::Instance();
		const Rect r = system.getRect();
		// The fixture clears mouseOverPanel at the start of every frame's panel code, so each
		// check reflects only the panels updated in that frame.
		moveTo(Point(r.x + 2, r.y + 2));
		step();
		EXPECT_TRUE(state.mouseOverPanel);
		system.hide();
		step();
		EXPECT_FALSE(state.mouseOverPanel);
		// (2,202) lies just inside the option panel built at (0,200); (600,450) is outside both
		// panels.
		moveTo(Point(2, 202));
		step();
		EXPECT_TRUE(state.mouseOverPanel) << "over the file-option panel";
		moveTo(Point(600, 450));
		step();
		EXPECT_FALSE(state.mouseOverPanel);
	}
}

/*
 * Drives GUI windows through the real input path on a shown window. The mouse and keys go through
 * the fixture's moveTo, sendMouse and sendKey, characters are posted as WM_CHAR, and each step
 * runs one engine frame followed by the GUI update. The tests walk buttons, toggle switches, text
 * fields, text areas and title-bar dragging through sequences of frames. After each step they
 * check the widgets' state, including the per-frame transition value of the press animation.
 */
#include <gtest/gtest.h>
#include <windows.h>
#include "engine/core/clipboard/IBrixClipboard.h"
#include "tests/core/input/InputFixture.h"
#include "tests/text_gui/gui/GUITestWindow.h"

namespace brx
{
	namespace
	{
		// The GUI fed through the real input path, one engine frame per step.
		class GUIInput : public test::ShownWindowTest
		{
		protected:
			void step()
			{
				frame();
				BrixEngine::GetGUI()->update();
			}

			void moveAndStep(const Point& to)
			{
				moveTo(to);
				step();
			}

			void click(const Point& at)
			{
				moveTo(at);
				sendMouse(MOUSEEVENTF_LEFTDOWN);
				// The press and the release land in separate frames, so a click takes two steps.
				step();
				sendMouse(MOUSEEVENTF_LEFTUP);
				step();
			}

			void type(const String& chars)
			{
				for (const wchar_t ch : chars)
				{
					::PostMessageW(m_hWnd, WM_CHAR, ch, 0);
				}
				// Every character is posted before the single step that follows.
				step();
			}

			// Ctrl+V with the text on the clipboard, then both keys up.
			void paste(const String& clipboardText)
			{
				BrixEngine::GetClipboard()->setText(clipboardText);
				// Ctrl goes down before V and comes up after it, so the V press is seen with Ctrl
				// held.
				sendKey(VK_CONTROL, true);
				sendKey('V', true);
				step();
				sendKey('V', false);
				sendKey(VK_CONTROL, false);
				step();
			}

			[[nodiscard]] static Point Centre(const Rect& r)
			{
				// The halves are integer, so a box at x 100 that is 31 wide is centred at 115.
				return Point(r.x + r.w / 2, r.y + r.h / 2);
			}

			// A mouse action and where the cursor is when it happens.
			struct Step
			{
				const char* what;

				Point at;

				DWORD button;
			};

			void run(const Step& s)
			{
				moveTo(s.at);
				// A button of 0 means the step only moves the cursor.
				if (s.button)
				{
					sendMouse(s.button);
				}
				step();
			}
		};
	}

	TEST_F(GUIInput, ButtonIsPushedOnlyByAPressAndReleaseOverIt)
	{
		ASSERT_TRUE(::GetForegroundWindow() == m_hWnd);
		GUI gui{ GUIStyle() };
		gui.setPos(100, 100);
		gui.add(L"ok", GUIButton::Create(L"OK"));
		const GUIButtonRef ok = gui.button(L"ok");
		const Rect cb = test::ContentBoxOf(gui, 0, ok.widget->contentSize());
		const Point on = Centre(cb);
		// This point is 40 pixels beyond the box's bottom-right corner, off the button.
		const Point off(cb.x + cb.w + 40, cb.y + cb.h + 40);
		constexpr DWORD Down = MOUSEEVENTF_LEFTDOWN;
		constexpr DWORD Up = MOUSEEVENTF_LEFTUP;

		// pushed is true only in the frame where the release happens over the button, and it
		// clears on the next frame. A press that is dragged off the button keeps it pressing, but
		// its release pushes nothing. A press that begins outside never arms the button, even when
		// it is released over it.
		const struct
		{
			Step step;

			bool pushed;

			bool pressing;

			double transition;
		} clicks[] = {
			{ { "hover", on, 0 }, false, false, 0.04 },
			{ { "press", on, Down }, false, true, 0.29 },
			{ { "hold", on, 0 }, false, true, 0.54 },
			{ { "release", on, Up }, true, false, 0.2 },
			{ { "next frame", on, 0 }, false, false, 0.2 },
			{ { "press again", on, Down }, false, true, 0.45 },
			{ { "held off it", off, 0 }, false, true, 0.4 },
			{ { "still held off it", off, 0 }, false, true, 0.4 },
			{ { "released off it", off, Up }, false, false, 0.32 },
			{ { "press outside", off, Down }, false, false, 0.24 },
			{ { "moved onto it", on, 0 }, false, false, 0.2 },
			{ { "released on it", on, Up }, false, false, 0.2 },
		};
		for (const auto& c : clicks)
		{
			SCOPED_TRACE(c.step.what);
			run(c.step);
			EXPECT_EQ(ok.pushed(), c.pushed);
			EXPECT_EQ(ok.widget->pressing, c.pressing);
			EXPECT_NEAR(ok.widget->transition, c.transition, 1e-9);
		}

		// Neither its own flag nor its window's lets a disabled button be pushed.
		for (const bool ownFlag : { true, false })
		{
			SCOPED_TRACE(ownFlag ? "button disabled" : "window disabled");
			// When ownFlag is true, the button is disabled inside an enabled window. When it is
			// false, the button is enabled and the window is disabled instead.
			ok.enabled = !ownFlag;
			gui.style().enabled = ownFlag;
			run({ "press", on, Down });
			EXPECT_FALSE(ok.widget->pressing);
			run({ "release", on, Up });
			EXPECT_FALSE(ok.pushed());
			// A disabled button's transition is reset to zero as well.
			EXPECT_EQ(ok.widget->transition, 0.0);
		}
	}

	TEST_F(GUIInput, ToggleFlipsOnlyForAClickOnTheSwitch)
	{
		ASSERT_TRUE(::GetForegroundWindow() == m_hWnd);
		GUI gui{ GUIStyle() };
		gui.setPos(100, 100);
		gui.add(L"sound", GUIToggleSwitch::Create(L"Sound off", L"Sound on"));
		const GUIToggleSwitchRef sound = gui.toggleSwitch(L"sound");
		const Rect cb = test::ContentBoxOf(gui, 0, sound.widget->contentSize());
		const RectF area = sound.widget->switchArea(cb);
		// A point at the horizontal middle of the switch area, on the content box's vertical
		// centre. onLabel sits 2 pixels inside the left edge, on the label.
		const Point onSwitch(static_cast<int32>(area.x + area.w / 2), cb.y + cb.h / 2);
		const Point onLabel(cb.x + 2, cb.y + cb.h / 2);
		const Point outside(cb.x + cb.w + 40, cb.y);

		click(onLabel);
		EXPECT_TRUE(sound.isOff()) << "the label takes no clicks";
		click(onSwitch);
		EXPECT_TRUE(sound.isOn());
		EXPECT_FALSE(sound.isOff());
		const Size onSize = sound.widget->size();
		click(onSwitch);
		EXPECT_TRUE(sound.isOff());
		EXPECT_EQ(sound.widget->size(), onSize) << "both states keep one size";

		// As with the button, a press on the switch that is released away from it must not flip
		// it.
		run({ "press", onSwitch, MOUSEEVENTF_LEFTDOWN });
		run({ "dragged off", outside, 0 });
		run({ "held off", outside, 0 });
		EXPECT_NEAR(sound.widget->transition, 0.4, 1e-9);
		run({ "released off", outside, MOUSEEVENTF_LEFTUP });
		EXPECT_TRUE(sound.isOff());

		// A disabled window ignores the click and resets the transition.
		gui.style().enabled = false;
		click(onSwitch);
		EXPECT_TRUE(sound.isOff());
		EXPECT_EQ(sound.widget->transition, 0.0);
	}

	TEST_F(GUIInput, TextFieldTakesTypedAndPastedTextWhileActive)
	{
		ASSERT_TRUE(::GetForegroundWindow() == m_hWnd);
		GUI gui{ GUIStyle() };
		gui.setPos(100, 100);
		gui.add(L"name", GUITextField::Create());
		gui.add(L"code", GUITextField::Create(4u));
		const GUITextFieldRef name = gui.textField(L"name");
		const GUITextFieldRef code = gui.textField(L"code");
		const Point inName = Centre(test::ContentBoxOf(gui, 0, name.widget->contentSize()));
		const Point inCode = Centre(test::ContentBoxOf(gui, 1, code.widget->contentSize()));
		const Point away(20, 400);

		// This text is typed before any field is active.
		type(L"ignored");
		EXPECT_EQ(name.text(), String()) << "inactive fields take nothing";
		click(inName);
		ASSERT_TRUE(name.active);
		EXPECT_FALSE(code.active);

		// Each backspace removes one character, and a backspace on empty text does nothing. Tab,
		// U+0085 and line feed are dropped.
		const struct
		{
			const wchar_t* typed;

			const wchar_t* text;
		} typing[] = {
			{ L"abc", L"abc" },
			{ L"\b\b", L"a" },
			{ L"\b\b", L"" },
			{ L"x\ty\x0085\n", L"xy" },
		};
		for (const auto& t : typing)
		{
			type(t.typed);
			EXPECT_EQ(name.text(), String(t.text));
			EXPECT_TRUE(name.active);
		}
		EXPECT_NEAR(name.widget->focusGlow, 1.0, 1e-9);

		// A carriage return adds nothing and ends the editing, while the z before it is kept.
		type(L"z\r");
		EXPECT_EQ(name.text(), String(L"xyz"));
		EXPECT_FALSE(name.active) << "Enter ends the editing";

		click(inName);
		paste(L"line\r\n");
		// The pasted CR LF is dropped from the single-line field.
		EXPECT_EQ(name.text(), String(L"xyzline"));
		EXPECT_TRUE(name.active) << "a pasted line break does not end the editing";

		// Clicking another field moves the activity to it and clears the first field's glow.
		click(inCode);
		EXPECT_FALSE(name.active);
		EXPECT_EQ(name.widget->focusGlow, 0.0);
		ASSERT_TRUE(code.active);
		type(L"abcdef");
		// The code field was created with 4, so only the first four characters stay.
		EXPECT_EQ(code.text(), String(L"abcd"));

		click(away);
		EXPECT_FALSE(code.active) << "a click outside every window ends the editing";
		EXPECT_EQ(code.text(), String(L"abcd"));
	}

	TEST_F(GUIInput, TextAreaWaitsToBeEnabledAndKeepsLineBreaks)
	{
		ASSERT_TRUE(::GetForegroundWindow() == m_hWnd);
		GUI gui{ GUIStyle() };
		gui.setPos(100, 100);
		gui.add(L"notes", GUITextArea::Create());
		const GUITextAreaRef notes = gui.textArea(L"notes");
		const Point inside = Centre(test::ContentBoxOf(gui, 0, notes.widget->contentSize()));

		click(inside);
		EXPECT_FALSE(notes.active) << "areas start disabled";
		notes.enabled = true;
		click(inside);
		ASSERT_TRUE(notes.active);
		// In a text area, a typed carriage return is stored as a line feed.
		type(L"ab\rc");
		EXPECT_EQ(notes.text(), String(L"ab\nc"));
		EXPECT_TRUE(notes.active);

		paste(L"x\r\ny");
		// A pasted CR LF becomes a single line feed.
		EXPECT_EQ(notes.text(), String(L"ab\ncx\ny"));
	}

	TEST_F(GUIInput, TitleBarDragsTheWindowUntilTheButtonGoesUp)
	{
		ASSERT_TRUE(::GetForegroundWindow() == m_hWnd);
		// The drag must behave the same whether the window is shown or hidden.
		for (const bool shown : { true, false })
		{
			SCOPED_TRACE(shown ? "shown" : "hidden");
			GUI gui{ GUIStyle() };
			gui.setTitle(L"Tools");
			gui.setPos(50, 60);
			gui.add(L"", GUIText::Create(L"Drag me by the title"));
			gui.show(shown);
			step();
			ASSERT_EQ(gui.getPos(), Point(50, 60));

			// The press lands 10 to the right of and 5 below the window's corner at (50, 60), and
			// that grab offset is kept while dragging.
			run({ "press on the title", Point(60, 65), MOUSEEVENTF_LEFTDOWN });
			EXPECT_EQ(gui.getPos(), Point(50, 60)) << "the first frame does not move it";
			moveAndStep(Point(90, 85));
			// The cursor at (90, 85) minus the (10, 5) grab offset gives (80, 80).
			EXPECT_EQ(gui.getPos(), Point(80, 80));
			moveAndStep(Point(150, 200));
			EXPECT_EQ(gui.getPos(), Point(140, 195));
			run({ "release", Point(150, 200), MOUSEEVENTF_LEFTUP });
			moveAndStep(Point(300, 300));
			EXPECT_EQ(gui.getPos(), Point(140, 195)) << "no longer follows";

			// This press is 40 below the window's top, under the title bar, and it starts no drag.
			run({ "press below the title", Point(150, 195 + 40), MOUSEEVENTF_LEFTDOWN });
			moveAndStep(Point(200, 260));
			run({ "release", Point(200, 260), MOUSEEVENTF_LEFTUP });
			EXPECT_EQ(gui.getPos(), Point(140, 195)) << "only the title bar grabs";
		}
	}
}

/*
 * Tests GUI windows through the engine's GUI component. They cover row layout of every widget
 * kind, and how padding, width and title size the window rect. They also check title cleaning,
 * copies sharing one window, the inert null GUI, centring, the show and hide flags, lookup by
 * class and name, surrogate-safe text cutting, and clamping movable windows into the client area.
 * Expected sizes are rebuilt from the default font height, so they follow whatever font is loaded.
 * Most tests use the StartedEngine fixture for a running engine.
 */
#include <gtest/gtest.h>
#include "engine/core/window/Window.h"
#include "tests/graphics2d/StartedEngine.h"
#include "tests/text_gui/gui/GUITestWindow.h"

namespace brx
{
	namespace
	{
		using GUIWindow = test::StartedEngine;

		// Measures with the GUI component's default font, the same one the widgets are sized with.
		[[nodiscard]] Size TextSize(const String& text)
		{
			return test::GUIComponent().defaultFont().region(text).size();
		}

		[[nodiscard]] int32 FontHeight()
		{
			return test::GUIComponent().defaultFont().height();
		}
	}

	TEST_F(GUIWindow, EveryWidgetKindIsLaidOutInRows)
	{
		const int32 fH = FontHeight();
		// Every expected size below scales with this height, so a zero height would make the
		// checks pass or fail for no reason.
		ASSERT_GT(fH, 0);
		WidgetStyle areaStyle;
		areaStyle.width = 100;
		GUI gui{ GUIStyle() };
		gui.setPos(30, 40);
		gui.add(L"label", GUIText::Create(L"Name"));
		// addln ends the row after this widget; the expected list shows the break as an extra
		// unnamed entry, 0 wide and one font height tall.
		gui.addln(L"name", GUITextField::Create(4u));
		gui.add(L"ok", GUIButton::Create(L"OK"));
		gui.addln(L"sound", GUIToggleSwitch::Create(L"Off", L"On"));
		gui.add(L"rule", GUIHorizontalLine::Create());
		gui.add(L"picture", GUITexture::Create(Texture(Image(8, 6, Color(255, 0, 0)))));
		gui.add(L"notes", GUITextArea::Create(none, areaStyle));
		GUIData& window = test::WindowData(gui);
		window.layout();

		// Content sizes; every widget adds its 5-pixel margins around them.
		const Size label = TextSize(L"Name");
		// A 4-character field is one font height plus 0.8 font heights per character wide and 1.2
		// font heights tall; with fH 20 that is 84 x 24.
		const Size field(static_cast<int32>(fH + 4 * fH * 0.8), static_cast<int32>(fH * 1.2));
		// Buttons add 2.5 font heights to the label width and are 1.2 label heights tall.
		const Size button(static_cast<int32>(fH * 2.5 + TextSize(L"OK").x), static_cast<int32>(TextSize(L"OK").y * 1.2));
		const Size labels(std::max(TextSize(L"Off").x, TextSize(L"On").x), std::max(TextSize(L"Off").y, TextSize(L"On").y));
		// The toggle is sized for whichever of its two labels is larger, plus 3 font heights.
		const Size toggle(static_cast<int32>(fH * 3.0 + labels.x), static_cast<int32>(labels.y * 1.2));
		const Size area(100, static_cast<int32>(12.2 * fH));
		// Adds the 5-pixel margin on both sides of each axis.
		const auto outer = [](const Size& s) { return Size(s.x + 10, s.y + 10); };

		// A row is as tall as its tallest widget, and never less than the row break's font height.
		const int32 row1 = std::max({ outer(label).y, outer(field).y, fH });
		const int32 row2 = row1 + std::max({ outer(button).y, outer(toggle).y, fH });
		// The horizontal line's row is 11 tall: its 1-pixel line plus 10 of margins.
		const int32 row3 = row2 + 11;
		// For each entry, the name, position relative to the content origin and outer size. The
		// line reports width 0 because it takes the available width when drawn, and the picture is
		// its 8 x 6 image plus margins, 18 x 16.
		const struct
		{
			const wchar_t* name;

			Point position;

			Size size;
		} expected[] = {
			{ L"label", { 0, 0 }, outer(label) },
			{ L"name", { outer(label).x, 0 }, outer(field) },
			{ L"", { outer(label).x + outer(field).x, 0 }, { 0, fH } },
			{ L"ok", { 0, row1 }, outer(button) },
			{ L"sound", { outer(button).x, row1 }, outer(toggle) },
			{ L"", { outer(button).x + outer(toggle).x, row1 }, { 0, fH } },
			{ L"rule", { 0, row2 }, { 0, 11 } },
			{ L"picture", { 0, row3 }, { 18, 16 } },
			{ L"notes", { 18, row3 }, outer(area) },
		};
		// There are nine entries: seven widgets and the two row breaks from addln.
		ASSERT_EQ(window.widgets.size(), std::size(expected));
		for (size_t i = 0; i < std::size(expected); ++i)
		{
			SCOPED_TRACE(testing::Message() << "widget " << i);
			const WidgetEntry& entry = window.widgets[i];
			EXPECT_EQ(entry.name, String(expected[i].name));
			EXPECT_EQ(entry.position, expected[i].position);
			EXPECT_EQ(entry.widget->size(), expected[i].size);
		}
		// The content is as wide as the widest row; the last row is the 18-wide picture followed
		// by the area.
		const int32 contentWidth = std::max(outer(label).x + outer(field).x, std::max(outer(button).x + outer(toggle).x, 18 + outer(area).x));
		const int32 contentHeight = row3 + outer(area).y;
		// The default window padding of 10 per side adds 20 to each content dimension, placed at
		// the position given to setPos.
		EXPECT_EQ(gui.getRect(), Rect(30, 40, contentWidth + 20, contentHeight + 20));

		// The line spans the content between its margins when drawn.
		const auto& line = static_cast<const GUIHorizontalLine&>(*window.widgets[6].widget);
		// With the available width, the line fills the content minus its own 10 pixels of margins
		// and is 1 pixel thick.
		EXPECT_EQ(line.contentSize(window.availableSize().x), Size(contentWidth - 10, 1));
		// Label content starts at window position, plus padding 10, plus margin 5 on each axis.
		EXPECT_EQ(test::ContentBoxOf(gui, 0, label), Rect(30 + 10 + 5, 40 + 10 + 5, label.x, label.y));
	}

	TEST_F(GUIWindow, WidthPaddingAndTitleShapeTheRect)
	{
		const int32 fH = FontHeight();
		// Outer size 53 x 3: its own negative paddings count as 0, its right and bottom ones do.
		WidgetStyle lineStyle;
		lineStyle.width = 50;
		lineStyle.margin = { 0, 0, 0, 0 };
		lineStyle.padding = { -4, 3, 2, -1 };
		// Each case gives the window padding, optional fixed width and title flag, with the
		// expected rect and available content size. For example, defaults give 53 + 20 = 73 by 3 +
		// 20 = 23 at position 7, 9, and a title adds 1.3 font heights to the height.
		const struct
		{
			const char* what;

			Spacing padding;

			Optional<int32> width;

			bool titled;

			Rect rect;

			Size available;
		} cases[] = {
			{ "defaults", { 10, 10, 10, 10 }, none, false, { 7, 9, 73, 23 }, { 53, 3 } },
			{ "fixed width narrower than the content", { 10, 10, 10, 10 }, 30, false, { 7, 9, 30, 23 }, { 10, 3 } },
			{ "negative paddings with a width", { -2, -3, 4, 6 }, 40, false, { 7, 9, 40, 5 }, { 34, 3 } },
			{ "negative paddings without a width", { -2, -3, 4, 6 }, none, false, { 7, 9, 56, 5 }, { 53, 3 } },
			{ "title", { 10, 10, 10, 10 }, none, true, { 7, 9, 73, 23 + static_cast<int32>(fH * 1.3) }, { 53, 3 } },
		};
		for (const auto& c : cases)
		{
			SCOPED_TRACE(c.what);
			GUI gui{ GUIStyle() };
			gui.setPos(7, 9);
			gui.style().padding = c.padding;
			gui.style().width = c.width;
			gui.style().showTitle = c.titled;
			// A window with no widgets has an all-zero rect, even after setPos.
			EXPECT_EQ(gui.getRect(), Rect(0, 0, 0, 0)) << "no widgets yet";
			gui.add(L"", GUIHorizontalLine::Create(lineStyle));
			EXPECT_EQ(gui.getRect(), c.rect);
			EXPECT_EQ(test::WindowData(gui).availableSize(), c.available);
		}
	}

	TEST_F(GUIWindow, NewLineAfterAnEmptyRowAddsOneFontHeight)
	{
		const int32 fH = FontHeight();
		WidgetStyle spaced;
		spaced.margin = { 40, 40, 40, 40 };
		spaced.padding = { 9, 9, 9, 9 };
		GUI gui{ GUIStyle() };
		gui.add(L"", std::make_shared<GUINewLine>(spaced));
		gui.add(L"", std::make_shared<GUINewLine>(spaced));
		gui.add(L"after", GUIText::Create(L"x"));
		const GUIData& window = test::WindowData(gui);
		// Two row breaks on empty rows each add one font height, and the breaks ignore their large
		// margins and paddings.
		EXPECT_EQ(window.widgets[2].position, Point(0, 2 * fH));
		EXPECT_EQ(window.widgets[0].widget->size(), Size(0, fH));
	}

	TEST_F(GUIWindow, TitlesLoseControlCharactersAndShowTheBar)
	{
		GUI gui{ GUIStyle() };
		EXPECT_FALSE(gui.style().showTitle);
		// The tab, the escaped control characters and DEL are all dropped, leaving the printable
		// letters.
		gui.setTitle(String(L"Ed\tit\x0085or\x001F\x007F!"));
		EXPECT_EQ(test::GUIComponent().getTitle(gui.id()), String(L"Editor!"));
		// Setting a title also turns the title bar on.
		EXPECT_TRUE(gui.style().showTitle);
	}

	TEST_F(GUIWindow, CopiesShareTheWindowAndTheLastOneRemovesIt)
	{
		CGUI& component = test::GUIComponent();
		const size_t before = component.windowCount();
		Optional<GUI> first;
		first.emplace(GUIStyle());
		const uint32 id = first->id();
		ASSERT_NE(id, 0u);
		first->add(L"", GUIText::Create(L"kept"));
		// The copy shares the window, so resetting the first handle leaves the window counted.
		GUI copy = *first;
		first.reset();
		EXPECT_EQ(component.windowCount(), before + 1);
		EXPECT_EQ(copy.getRect().w > 0, true);
		// Releasing the last handle removes the window from the component and zeroes the handle's
		// id.
		copy.release();
		EXPECT_EQ(copy.id(), 0u);
		EXPECT_EQ(component.windowCount(), before);
		EXPECT_EQ(component.getRect(id), Rect(0, 0, 0, 0)) << "a removed id reads the null GUI";
	}

	TEST_F(GUIWindow, TheNullGUITakesNoWidgetsTitleOrPosition)
	{
		// A default-constructed GUI has id 0, and every call on it below is ignored.
		GUI null;
		EXPECT_EQ(null.id(), 0u);
		null.add(L"ok", GUIButton::Create(L"OK"));
		null.setTitle(L"Null");
		null.setPos(5, 5);
		EXPECT_EQ(null.getRect(), Rect(0, 0, 0, 0));
		EXPECT_EQ(null.getPos(), Point(0, 0));
		EXPECT_EQ(test::GUIComponent().getTitle(0), String());
		EXPECT_EQ(null.getWidget(L"Button", L"ok"), nullptr);
	}

	TEST_F(GUIWindow, SetCenterCentresTheCurrentRect)
	{
		GUI gui{ GUIStyle() };
		gui.setCenter(Point(100, 80));
		// The rect of an empty window is zero-sized, so centring puts the top-left on the point.
		EXPECT_EQ(gui.getPos(), Point(100, 80)) << "an empty window's rect is all zeros";
		gui.add(L"", GUIHorizontalLine::Create([] { WidgetStyle s; s.width = 31; return s; }()));
		const Rect r = gui.getRect();
		gui.setCenter(Point(100, 80));
		// Centring subtracts half the current size, with integer division.
		EXPECT_EQ(gui.getPos(), Point(100 - r.w / 2, 80 - r.h / 2));
	}

	TEST_F(GUIWindow, HideAndShowSetShownAndEnabledTogether)
	{
		GUI gui{ GUIStyle() };
		const struct
		{
			// Each step calls one method; flags is the value both shown and enabled must then
			// hold.
			void (*step)(const GUI&);

			bool flags;
		} steps[] = {
			{ [](const GUI& g) { g.hide(); }, false },
			{ [](const GUI& g) { g.show(true); }, true },
			{ [](const GUI& g) { g.show(false); }, false },
			{ [](const GUI& g) { g.show(); }, true },
		};
		for (const auto& s : steps)
		{
			s.step(gui);
			EXPECT_EQ(gui.style().shown, s.flags);
			EXPECT_EQ(gui.style().enabled, s.flags);
		}
	}

	TEST_F(GUIWindow, AccessorsFindByClassAndNameOrHandBackADetachedDefault)
	{
		GUI gui{ GUIStyle() };
		gui.add(L"OK", GUIText::Create(L"not a button"));
		gui.add(L"go", GUIButton::Create(L"first"));
		gui.add(L"go", GUIButton::Create(L"second"));
		gui.add(L"rule", GUIHorizontalLine::Create());
		gui.add(L"notes", GUITextArea::Create(3u));

		// With duplicate names, the first widget added under that name is returned.
		EXPECT_EQ(gui.button(L"go").label, String(L"first"));
		EXPECT_EQ(gui.text(L"OK").text, String(L"not a button"));

		// Lookup needs both class and name, so a text named "OK" does not match as a button and a
		// detached default comes back.
		const GUIButtonRef missing = gui.button(L"OK");
		EXPECT_EQ(missing.label, String());
		EXPECT_TRUE(missing.enabled);
		EXPECT_FALSE(missing.pushed());
		// Writes to a detached record change nothing in the window.
		missing.label = L"lost";
		EXPECT_EQ(gui.button(L"OK").label, String()) << "a detached widget belongs to no window";

		const GUITextAreaRef detachedArea = gui.textArea(L"none");
		EXPECT_TRUE(detachedArea.enabled);
		// A detached area has no rows and no character limit.
		EXPECT_EQ(detachedArea.widget->rows, 0u);
		EXPECT_EQ(detachedArea.widget->maxChars, Optional<uint32>());
		EXPECT_TRUE(gui.toggleSwitch(L"none").isOff());
		EXPECT_EQ(gui.horizontalLine(L"none").thickness, 1);
		EXPECT_TRUE(gui.texture(L"none").texture.isEmpty());
		EXPECT_FALSE(gui.textField(L"none").active);

		// Records write through to the window's widget.
		const GUIHorizontalLineRef rule = gui.horizontalLine(L"rule");
		rule.thickness = -3;
		test::GUIComponent().update();
		// A negative thickness is clamped to 0 on the next update, and the constructor clamps it
		// as well.
		EXPECT_EQ(rule.thickness, 0) << "clamped at the next update";
		EXPECT_EQ(GUIHorizontalLine(-3, WidgetStyle()).thickness, 0);

		const GUITextAreaRef notes = gui.textArea(L"notes");
		EXPECT_FALSE(notes.enabled) << "areas start disabled";
		notes.setText(L"abcdef");
		// setText cuts to the 3-character limit the area was created with.
		EXPECT_EQ(notes.text(), String(L"abc"));
		notes.text() = L"abcdef";
		EXPECT_EQ(notes.widget->text, String(L"abcdef")) << "writing the text itself skips the cut";
	}

	TEST(TextEntryEditing, SurrogatePairsStayWhole)
	{
		const String face = L"a\xD83D\xDE00";
		const struct
		{
			const char* what;

			size_t limit;

			String expected;
		} cuts[] = {
			{ "inside the pair", 2, L"a" },
			{ "after the pair", 3, face },
			{ "before the pair", 1, L"a" },
			{ "nothing", 0, L"" },
		};
		for (const auto& c : cuts)
		{
			String text = face;
			// A cut that would fall inside a surrogate pair drops the whole pair, as limit 2
			// shows.
			detail::CutToLength(text, c.limit);
			EXPECT_EQ(text, c.expected) << c.what;
		}
		String text = face;
		// Removing the last character takes both halves of the pair; the extra calls on an empty
		// string leave it empty.
		detail::RemoveLastCharacter(text);
		EXPECT_EQ(text, String(L"a"));
		detail::RemoveLastCharacter(text);
		detail::RemoveLastCharacter(text);
		EXPECT_EQ(text, String());
	}

	TEST_F(GUIWindow, MovableTitledWindowsAreKeptInsideTheClientArea)
	{
		const Size client = Window::Size();
		WidgetStyle wide;
		const struct
		{
			const char* what;

			int32 lineWidth;

			Point expected;
		} cases[] = {
			{ "past the bottom-right corner", 40, { client.x - 40 - 20, client.y - static_cast<int32>(test::GUIComponent().defaultFont().height() * 1.3) } },
			{ "wider than the client", client.x + 100, { 0, client.y - static_cast<int32>(test::GUIComponent().defaultFont().height() * 1.3) } },
		};
		for (const auto& c : cases)
		{
			SCOPED_TRACE(c.what);
			// One style is reused across cases, so width and margin are reset each time.
			wide.width = c.lineWidth;
			wide.margin = { 0, 0, 0, 0 };
			GUI gui{ GUIStyle() };
			gui.setTitle(L"T");
			gui.add(L"", GUIHorizontalLine::Create(wide));
			gui.setPos(5000, 5000);
			test::GUIComponent().update();
			EXPECT_EQ(gui.getPos(), c.expected);
			// Clearing movable turns off the clamping on update.
			gui.style().movable = false;
			gui.setPos(5000, 5000);
			test::GUIComponent().update();
			EXPECT_EQ(gui.getPos(), Point(5000, 5000)) << "a fixed window is left where it is";
		}
	}
}

/*
 * Tests of the editor's selection panels, which show the record of whatever kind EditorState has
 * selected. The fixture fills the stage with one wall, one slope, one checkpoint holding one
 * guide, and a player respawn rectangle. It then picks a kind by setting EditorState's selected
 * kind and stepping one frame. Its helpers pair each kind with its panel in the group, report
 * which panel is shown, and look a panel up by kind. Many cases clear the EditorState fields they
 * touched and select None before the next case, so each case starts with every panel hidden.
 */
#include <gtest/gtest.h>
#include <functional>
#include <string>
#include <vector>
#include "tests/editor/EditorPanelsFixture.h"
#include "tests/support/ConsoleCapture.h"

namespace brx::test
{
	namespace
	{
		class EditorSelectPanelsTest : public EditorPanelsTest
		{
		protected:
			// Bound when the fixture is built; base-class members are initialised first, so panels
			// already exists by then.
			TbStageEditorSelectMenuGroup& group = panels.selectMenus;

			// Each stage list gets exactly one entry, so index 0 is the only valid index; the
			// out-of-range cases below rely on that. When the base is not ready, the stage stays
			// empty, and every test returns early on the same ready() check.
			void SetUp() override
			{
				EditorPanelsTest::SetUp();
				if (!ready())
				{
					return;
				}
				StageData& stage = StageData::Instance();
				MapWall wall;
				// These numbers are the ones the first test expects to see in the panels' "Pos"
				// and "Size" texts.
				wall.x = 10;
				wall.y = 20;
				wall.w = 60;
				wall.h = 40;
				stage.mapObjects.walls.push_back(wall);
				MapSlope slope;
				slope.x = -20;
				slope.y = -40;
				slope.w = 40;
				slope.h = 60;
				slope.direction = EnumDirec::UpRight;
				stage.mapObjects.slopes.push_back(slope);
				CheckPointData checkPoint;
				checkPoint.x = 100;
				checkPoint.y = 120;
				checkPoint.w = 40;
				checkPoint.h = 20;
				// The guide panel is checked only for its position (140,160).
				checkPoint.guides.push_back(GuideData{ 140, 160, 20, 20 });
				stage.checkPoints.push_back(checkPoint);
				stage.playerRespawnRect = Rect(200, 220, 32, 48);
			}

			// The panels read the selected kind during a frame, so the step is what makes a change
			// visible.
			void select(const int32 kind)
			{
				EditorState::Instance().selectedKind = kind;
				step();
			}

			// The group's panels in its order, with the kind each one stands for.
			[[nodiscard]] std::vector<std::pair<int32, TbStageEditorSelectMenuBase*>> kinds()
			{
				// None and Start have no entry here, so panelOf reports a failure for them and
				// shownKind never returns them.
				return { { EditorObjectKind::CheckPoint, &group.checkPoint },
					{ EditorObjectKind::Guide, &group.guide },
					{ EditorObjectKind::Player, &group.player },
					{ EditorObjectKind::Wall, &group.wall },
					{ EditorObjectKind::Slope, &group.slope } };
			}

			// The one shown panel's kind, 0 for none, -1 for more than one.
			[[nodiscard]] int32 shownKind()
			{
				int32 found = 0;
				for (const auto& [kind, panel] : kinds())
				{
					if (panel->isShown() != 0)
					{
						// The first shown panel stores its kind, and any later shown panel turns
						// it into -1, which then stays -1. For example, with the wall and slope
						// both shown, found goes 0 → Wall → -1.
						found = found == 0 ? kind : -1;
					}
				}
				return found;
			}

			[[nodiscard]] TbStageEditorSelectMenuBase& panelOf(const int32 kind)
			{
				for (const auto& [k, panel] : kinds())
				{
					if (k == kind)
					{
						return *panel;
					}
				}
				// A non-fatal failure; the wall panel is returned only so the caller still gets a
				// reference and the test can go on.
				ADD_FAILURE() << "no panel for kind " << kind;
				return group.wall;
			}
		};
	}

	TEST_F(EditorSelectPanelsTest, TheSelectedKindShowsItsPanelWithItsRecord)
	{
		if (!ready())
		{
			return;
		}
		// Each case gives the kind to select, the kind whose panel must be the only one shown (0
		// for none), and the expected texts. A null size skips the Size check, as for the guide.
		const struct
		{
			int32 kind;

			int32 shown;

			const wchar_t* pos;

			const wchar_t* size;
		} cases[] = {
			{ EditorObjectKind::Wall, EditorObjectKind::Wall, L"Pos: (10,20)", L"Size: (60,40)" },
			{ EditorObjectKind::Slope, EditorObjectKind::Slope, L"Pos: (-20,-40)", L"Size: (40,60)" },
			{ EditorObjectKind::Player, EditorObjectKind::Player, L"Pos: (200,220)", L"Size: (32,48)" },
			{ EditorObjectKind::CheckPoint, EditorObjectKind::CheckPoint, L"Pos: (100,120)", L"Size: (40,20)" },
			{ EditorObjectKind::Guide, EditorObjectKind::Guide, L"Pos: (140,160)", nullptr },
			{ EditorObjectKind::None, 0, nullptr, nullptr },
			{ EditorObjectKind::Start, 0, nullptr, nullptr },
		};
		for (const auto& c : cases)
		{
			SCOPED_TRACE(c.kind);
			select(c.kind);
			// A wrong panel makes the text checks meaningless, so this stops the test.
			ASSERT_EQ(shownKind(), c.shown);
			if (c.shown == 0)
			{
				continue;
			}
			const GUI& window = panelOf(c.kind).window;
			EXPECT_TRUE(window.style().shown);
			EXPECT_EQ(TextOf(window, L"Pos"), c.pos);
			if (c.size)
			{
				EXPECT_EQ(TextOf(window, L"Size"), c.size);
			}
		}
		// The slope's direction was set to UpRight in SetUp, and its draw type keeps its default,
		// printed with the enum's own spelling "Nomal".
		select(EditorObjectKind::Slope);
		EXPECT_EQ(TextOf(group.slope.window, L"Shape"), L"Shape: UpRight");
		EXPECT_EQ(TextOf(group.slope.window, L"DrawType"), L"DrawType: Nomal");
		select(EditorObjectKind::CheckPoint);
		// The checkpoint's shape was never set, so this is its default.
		EXPECT_EQ(TextOf(group.checkPoint.window, L"Shape"), L"Shape: Rect");
		// The wall panel is headed by the tool's name.
		EXPECT_EQ(TextOf(group.wall.window, L"Block"), L"Block");
	}

	// The slope panel's right edge must equal the window width and its top must be y = 0, both at
	// the current width and at a width 100 narrower.
	TEST_F(EditorSelectPanelsTest, ThePanelSitsAtTheTopRightAndFollowsTheWidth)
	{
		if (!ready())
		{
			return;
		}
		select(EditorObjectKind::Slope);
		for (const int32 width : { Window::Width(), Window::Width() - 100 })
		{
			SCOPED_TRACE(width);
			Window::Resize(Size(width, Window::Height()));
			step();
			step();
			// Confirms the resize took effect, so the edge is compared against the real width.
			ASSERT_EQ(Window::Width(), width);
			const Rect r = group.slope.window.getRect();
			EXPECT_EQ(r.x + r.w, width);
			EXPECT_EQ(r.y, 0);
		}
	}

	TEST_F(EditorSelectPanelsTest, FourTurnsComeBackToTheStart)
	{
		if (!ready())
		{
			return;
		}
		MapSlope& slope = StageData::Instance().mapObjects.slopes[0];
		CheckPointData& checkPoint = StageData::Instance().checkPoints[0];
		// In each seen list, the last entry is the value the record started with, so four presses
		// close the cycle. The slope's direction runs through four values, its draw type through
		// four, and the checkpoint's shape alternates between two.
		const struct
		{
			int32 kind;

			const wchar_t* button;

			std::function<int32()> value;

			std::vector<int32> seen;

			const wchar_t* text;

			const wchar_t* shownAfter;
		} cases[] = {
			{ EditorObjectKind::Slope, L"ChangeShape", [&] { return static_cast<int32>(slope.direction); }, { 8, 7, 6, 5 }, L"Shape", L"Shape: DownLeft" },
			{ EditorObjectKind::Slope, L"ChangeDrawType", [&] { return static_cast<int32>(slope.drawType); }, { 2, 1, 3, 0 }, L"DrawType", L"DrawType: LeftSide" },
			{ EditorObjectKind::CheckPoint, L"ChangeShape", [&] { return static_cast<int32>(checkPoint.shape); }, { 1, 0, 1, 0 }, L"Shape", L"Shape: Circle" },
		};
		for (const auto& c : cases)
		{
			SCOPED_TRACE(String(c.button).narrow() + " of kind " + std::to_string(c.kind));
			select(c.kind);
			const GUI& window = panelOf(c.kind).window;
			for (size_t n = 0; n < c.seen.size(); ++n)
			{
				SCOPED_TRACE(n);
				// Cleared before every press, so the check below proves that this press raised the
				// refresh.
				EditorState::Instance().refreshKind = 0;
				press(window, c.button);
				EXPECT_EQ(c.value(), c.seen[n]);
				EXPECT_EQ(EditorState::Instance().refreshKind, c.kind);
				// The label is checked only after the first press, with a frame in between to
				// redraw it. For example, direction 8 is printed as "Shape: DownLeft".
				if (n == 0)
				{
					step();
					EXPECT_EQ(TextOf(window, c.text), c.shownAfter);
				}
			}
			// After four presses each value is back at its start, so the next case needs no
			// restore, only the flag cleared and the panel hidden.
			EditorState::Instance().refreshKind = 0;
			select(EditorObjectKind::None);
		}
	}

	TEST_F(EditorSelectPanelsTest, AValueOutsideTheCycleStaysButTheRefreshIsRaised)
	{
		if (!ready())
		{
			return;
		}
		MapSlope& slope = StageData::Instance().mapObjects.slopes[0];
		CheckPointData& checkPoint = StageData::Instance().checkPoints[0];
		const struct
		{
			int32 kind;

			const wchar_t* button;

			std::function<void(int32)> set;

			std::function<int32()> value;

			int32 outside;
		} cases[] = {
			{ EditorObjectKind::Slope, L"ChangeShape", [&](int32 v) { slope.direction = static_cast<EnumDirec>(v); },
				[&] { return static_cast<int32>(slope.direction); }, 1 },
			{ EditorObjectKind::Slope, L"ChangeShape", [&](int32 v) { slope.direction = static_cast<EnumDirec>(v); },
				[&] { return static_cast<int32>(slope.direction); }, 9 },
			{ EditorObjectKind::Slope, L"ChangeDrawType", [&](int32 v) { slope.drawType = static_cast<EnumDrawType>(v); },
				[&] { return static_cast<int32>(slope.drawType); }, 4 },
			{ EditorObjectKind::Slope, L"ChangeDrawType", [&](int32 v) { slope.drawType = static_cast<EnumDrawType>(v); },
				[&] { return static_cast<int32>(slope.drawType); }, -1 },
			{ EditorObjectKind::CheckPoint, L"ChangeShape", [&](int32 v) { checkPoint.shape = static_cast<EnumShape>(v); },
				[&] { return static_cast<int32>(checkPoint.shape); }, 2 },
		};
		// An unknown direction reports itself on the console each time it is shown.
		ConsoleCapture quiet;
		for (const auto& c : cases)
		{
			SCOPED_TRACE(String(c.button).narrow() + " from " + std::to_string(c.outside));
			// The value is set before selecting, so the panel opens on a value its button does not
			// cycle through. The press must leave that value unchanged yet still set refreshKind.
			c.set(c.outside);
			select(c.kind);
			EditorState::Instance().refreshKind = 0;
			press(panelOf(c.kind).window, c.button);
			EXPECT_EQ(c.value(), c.outside);
			EXPECT_EQ(EditorState::Instance().refreshKind, c.kind);
			EditorState::Instance().refreshKind = 0;
			select(EditorObjectKind::None);
		}
	}

	TEST_F(EditorSelectPanelsTest, AnIndexWithoutARecordHidesThePanel)
	{
		if (!ready())
		{
			return;
		}
		// Each case moves one selected index off the single record, or points guides at checkpoint
		// 3 when only one checkpoint exists, and the panel must hide on the next frame.
		const struct
		{
			const char* what;

			int32 kind;

			std::function<void(EditorState&)> point;
		} cases[] = {
			{ "wall past the last", EditorObjectKind::Wall, [](EditorState& s) { s.selectedWall = 1; } },
			{ "negative wall", EditorObjectKind::Wall, [](EditorState& s) { s.selectedWall = -1; } },
			{ "slope past the last", EditorObjectKind::Slope, [](EditorState& s) { s.selectedSlope = 1; } },
			{ "checkpoint past the last", EditorObjectKind::CheckPoint, [](EditorState& s) { s.selectedCheckPoint = 1; } },
			{ "no guide selected", EditorObjectKind::Guide, [](EditorState& s) { s.selectedGuide = -1; } },
			{ "guide past the last", EditorObjectKind::Guide, [](EditorState& s) { s.selectedGuide = 1; } },
			{ "guides of no checkpoint", EditorObjectKind::Guide, [](EditorState& s) { s.guideCheckPoint = 3; } },
		};
		for (const auto& c : cases)
		{
			SCOPED_TRACE(c.what);
			EditorState& state = EditorState::Instance();
			select(c.kind);
			TbStageEditorSelectMenuBase& panel = panelOf(c.kind);
			ASSERT_EQ(panel.isShown(), 1);
			// Taken while the panel is shown, so stepAt hovers exactly where the panel was.
			// mouseOverSelectPanel must then be false, because a hidden panel claims no mouse.
			const Point over = CentreOf(panel.window, L"Pos");
			const String pos = TextOf(panel.window, L"Pos");
			c.point(state);
			stepAt(over);
			EXPECT_EQ(panel.isShown(), 0);
			EXPECT_FALSE(panel.window.style().shown);
			EXPECT_FALSE(state.mouseOverSelectPanel);
			// The hidden panel keeps its last text; it is not rewritten for the invalid index.
			EXPECT_EQ(TextOf(panel.window, L"Pos"), pos);
			// Back to index 0, the only valid one, and the mouse moved away, so the next case
			// opens the panel normally.
			state.selectedWall = state.selectedSlope = state.selectedCheckPoint = 0;
			state.selectedGuide = state.guideCheckPoint = 0;
			stepAt(Nowhere());
			select(EditorObjectKind::None);
		}
	}

	TEST_F(EditorSelectPanelsTest, DeletesAreRequestedAndClosePanels)
	{
		if (!ready())
		{
			return;
		}
		// The panel's own button.
		for (const int32 kind : { EditorObjectKind::Wall, EditorObjectKind::Slope })
		{
			SCOPED_TRACE(kind);
			select(kind);
			press(panelOf(kind).window, L"Delete");
			// The panel's own button both asks for the delete through deleteKind and hides the
			// panel.
			EXPECT_EQ(EditorState::Instance().deleteKind, kind);
			EXPECT_EQ(panelOf(kind).isShown(), 0);
			// Cleared by hand, because nothing else clears the request between cases.
			EditorState::Instance().deleteKind = 0;
			select(EditorObjectKind::None);
		}
		// A delete the lists raised for the shown kind.
		for (const int32 kind : { EditorObjectKind::CheckPoint, EditorObjectKind::Guide })
		{
			SCOPED_TRACE(kind);
			select(kind);
			ASSERT_EQ(panelOf(kind).isShown(), 1);
			// Here deleteKind is set from outside, and the next frame alone must hide the shown
			// panel.
			EditorState::Instance().deleteKind = kind;
			step();
			EXPECT_EQ(panelOf(kind).isShown(), 0);
			EditorState::Instance().deleteKind = 0;
			select(EditorObjectKind::None);
		}
	}

	TEST_F(EditorSelectPanelsTest, AClickOnAMenuPanelHidesThePanelUntilAnotherKind)
	{
		if (!ready())
		{
			return;
		}
		select(EditorObjectKind::Wall);
		// On its own panel and on the map the panel stays.
		clickAt(CentreOf(group.wall.window, L"Pos"));
		EXPECT_EQ(group.wall.isShown(), 1);
		clickAt(Nowhere());
		EXPECT_EQ(group.wall.isShown(), 1);

		// The bar's "Grid" button: over a menu panel, not a selection panel.
		clickAt(CentreOf(panels.menuMain.window, L"Grid"));
		// A click on a menu panel hides the selection panel but keeps the selected kind.
		EXPECT_EQ(group.wall.isShown(), 0);
		EXPECT_EQ(EditorState::Instance().selectedKind, EditorObjectKind::Wall);

		// Another wall is still the same kind.
		EditorState::Instance().selectedWall = 0;
		stepAt(Nowhere());
		EXPECT_EQ(group.wall.isShown(), 0);
		select(EditorObjectKind::None);
		select(EditorObjectKind::Wall);
		EXPECT_EQ(group.wall.isShown(), 1);
	}
}

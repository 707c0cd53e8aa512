/*
 * Checks the checkpoint list panel and the option panel of the checkpoint group through clicks, as
 * the GUI reports them, followed by group updates. The tests cover which of Up, Down, Delete and
 * New are enabled and what the entries display. They also cover how selection, moves, deletion and
 * placing are handed to the editor state, the lap count's range and the guide switch. Where the
 * map view would act on a request, the test carries out the change itself and sets the change flag
 * before the next update.
 */
#include <gtest/gtest.h>
#include "engine/core/format/Format.h"
#include "tests/editor/EditorCheckPointGroupFixture.h"

namespace
{
	using editor_test::Click;

	class EditorCheckPointList : public editor_test::CheckPointGroup
	{
	protected:
		// Bound to the fixture's own group, so it stays valid for the fixture's lifetime.
		TbStageEditorMenuCheckPointList& list = group.checkPointList;
	};

	TEST_F(EditorCheckPointList, UpDownAndDeleteFollowTheCountAndTheCurrentIndex)
	{
		// Up needs an index above zero, Down an index below the last, and Delete a valid index
		// with more than two checkpoints; New is always enabled, and index -1 selects nothing.
		const struct
		{
			int count;

			int index;

			bool up;

			bool down;

			bool remove;
		} cases[] = {
			// A stage keeps two checkpoints, so two cannot lose one.
			{ 2, 0, false, true, false },
			{ 2, 1, true, false, false },
			{ 3, 0, false, true, true },
			{ 3, 1, true, true, true },
			{ 3, 2, true, false, true },
			{ 5, 4, true, false, true },
			{ 3, -1, false, false, false },
			{ 0, 0, false, false, false },
			{ 0, -1, false, false, false },
		};
		for (const auto& c : cases)
		{
			SCOPED_TRACE(testing::Message() << c.count << " checkpoints, index " << c.index);
			// Each case starts from a fresh stage and editor state, so no case sees the previous
			// case's checkpoints.
			enterEditor();
			for (int i = 0; i < c.count; ++i)
			{
				checkPoints().emplace_back();
			}
			open();
			state().selectedCheckPoint = c.index;
			group.update();
			EXPECT_EQ(list.currentIndex, c.index);
			EXPECT_EQ(enabled(list, L"Up"), c.up);
			EXPECT_EQ(enabled(list, L"Down"), c.down);
			EXPECT_EQ(enabled(list, L"Delete"), c.remove);
			EXPECT_TRUE(enabled(list, L"New"));
		}
	}

	TEST_F(EditorCheckPointList, EntriesReadTheirNumberPositionAndSelection)
	{
		setStage({ 0, 0, 0 });
		open();
		ASSERT_EQ(list.entries.size(), 3u);
		EXPECT_EQ(text(list.entries[0], L"Number"), L" No.0");
		EXPECT_EQ(text(list.entries[2], L"Number"), L" No.2");
		// Entry 1 reads the position setStage gave checkpoint 1: (100 × 1, 50 + 1).
		EXPECT_EQ(text(list.entries[1], L"Pos"), L" Pos:(100,51)");
		// Right after entry the first checkpoint is current but not yet marked.
		EXPECT_EQ(list.currentIndex, 0);
		for (const auto& entry : list.entries)
		{
			EXPECT_EQ(label(entry), L"");
		}

		Click(group, list.entries[1].window, L"Button");
		EXPECT_EQ(label(list.entries[0]), L"");
		EXPECT_EQ(label(list.entries[1]), L"Select");
		EXPECT_EQ(list.currentIndex, 1);
		EXPECT_EQ(state().selectedKind, EditorObjectKind::CheckPoint);
		EXPECT_EQ(state().selectedCheckPoint, 1);
		EXPECT_EQ(state().guideCheckPoint, 1);
		EXPECT_TRUE(state().selectionRectChanged);
		// The selection rectangle is checkpoint 1's box, and the focus point is its centre: (100 +
		// 40 / 2, 51 + 60 / 2) = (120, 81).
		EXPECT_EQ(state().selectionRect, brx::Rect(100, 51, 40, 60));
		EXPECT_TRUE(state().focusRequested);
		EXPECT_EQ(state().focusPoint, brx::Point(120, 81));
	}

	TEST_F(EditorCheckPointList, DownOnTheFirstOfThreeKeepsTheSelectionOnIt)
	{
		setStage({ 0, 0, 0 });
		open();
		Click(group, list.window, L"Down");
		// Down moves the selection to the destination at once and requests move 2; carrying it out
		// swaps checkpoint 1 with checkpoint 0, the one the selection came from.
		EXPECT_EQ(state().checkPointMove, 2);
		EXPECT_EQ(state().selectedCheckPoint, 1);
		EXPECT_EQ(list.currentIndex, 1);

		carryOutCheckPointMove();
		group.update();
		EXPECT_EQ(list.currentIndex, 1);
		EXPECT_EQ(state().selectedCheckPoint, 1);
		// The moved checkpoint, once first, now reads second and is the one selected.
		EXPECT_EQ(text(list.entries[1], L"Pos"), L" Pos:(0,50)");
		EXPECT_EQ(label(list.entries[1]), L"Select");
		EXPECT_EQ(label(list.entries[0]), L"");

		Click(group, list.window, L"Up");
		// Up from index 1 requests move 1 and selects 0, so the swap is again between indexes 0
		// and 1.
		EXPECT_EQ(state().checkPointMove, 1);
		EXPECT_EQ(state().selectedCheckPoint, 0);
		carryOutCheckPointMove();
		group.update();
		EXPECT_EQ(text(list.entries[0], L"Pos"), L" Pos:(0,50)");
		EXPECT_EQ(label(list.entries[0]), L"Select");
	}

	TEST_F(EditorCheckPointList, DeletingTheLastClampsTheIndexToTheNewLast)
	{
		setStage({ 0, 0, 0, 0 });
		open();
		Click(group, list.entries[3].window, L"Button");
		Click(group, list.window, L"Delete");
		// The panel only requests the deletion; the selection stays on the fourth checkpoint until
		// the map view acts.
		EXPECT_EQ(state().deleteKind, EditorObjectKind::CheckPoint);
		EXPECT_EQ(state().selectedCheckPoint, 3);

		// As the map view deletes it.
		checkPoints().pop_back();
		// Clears the request and the selection, as the map view does after deleting.
		state().deleteKind = 0;
		state().selectedKind = 0;
		state().checkPointsChanged = true;
		group.update();
		ASSERT_EQ(list.entries.size(), 3u);
		// With four checkpoints reduced to three, index 3 is past the end and is clamped to 2, the
		// new last, which disables Down.
		EXPECT_EQ(list.currentIndex, 2);
		EXPECT_EQ(state().selectedCheckPoint, 2);
		EXPECT_EQ(label(list.entries[2]), L"Select");
		EXPECT_FALSE(enabled(list, L"Down"));
		EXPECT_TRUE(enabled(list, L"Up"));
	}

	TEST_F(EditorCheckPointList, NewArmsThePlacingOfACheckPoint)
	{
		setStage({});
		open();
		Click(group, list.window, L"New");
		// New adds no checkpoint; it switches the editor into placing one.
		EXPECT_EQ(state().placingKind, EditorObjectKind::CheckPoint);
		EXPECT_EQ(state().toolMode, EditorToolMode::Place);
	}

	TEST_F(EditorCheckPointList, LapsStayWithinOneToTheLimit)
	{
		// Plus stops rising at 9 (7 plus five presses gives 9) and Minus stops at 1 (3 minus five
		// presses gives 1). Counts outside that range only move toward it, so 12 plus stays 12 and
		// 0 minus stays 0.
		const struct
		{
			int start;

			const wchar_t* button;

			int presses;

			int laps;
		} cases[] = {
			{ 3, L"LapPlus", 1, 4 },
			{ 7, L"LapPlus", 5, 9 },
			{ 3, L"LapMinus", 5, 1 },
			// A hand-edited file may hold more or fewer: the buttons only lead back.
			{ 12, L"LapPlus", 1, 12 },
			{ 12, L"LapMinus", 1, 11 },
			{ 0, L"LapMinus", 1, 0 },
			{ 0, L"LapPlus", 1, 1 },
		};
		for (const auto& c : cases)
		{
			SCOPED_TRACE(testing::Message() << c.start << " laps");
			enterEditor();
			StageData::Instance().lapCount = c.start;
			open();
			for (int i = 0; i < c.presses; ++i)
			{
				Click(group, group.option.window, c.button);
			}
			EXPECT_EQ(StageData::Instance().lapCount, c.laps);
			// The LapNum text shows the count the buttons left behind.
			EXPECT_EQ(text(group.option, L"LapNum"), brx::ToString(c.laps));
		}
	}

	TEST_F(EditorCheckPointList, GuideSwitchShowsOnlyTheSelectedCheckPointsGuides)
	{
		open();
		// The flag is set on entry; turning the ts1 switch on clears it at the next update.
		EXPECT_TRUE(state().showAllGuides);
		group.option.window.toggleSwitch(L"ts1").widget->isOn = true;
		group.update();
		EXPECT_FALSE(state().showAllGuides);
	}
}

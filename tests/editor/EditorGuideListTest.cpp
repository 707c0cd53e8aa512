/*
 * Drives the guide list of the checkpoint group through the CheckPointGroup fixture. Each test
 * clicks entries or list buttons via Click, then reads the shared editor state for the selection
 * and requests those clicks leave. As the cases use it, setStage takes one guide count per
 * checkpoint, and open shows the group with checkpoint 0 listed. The checks cover index keeping on
 * a checkpoint switch, which buttons are enabled, and the move, delete and place requests.
 */
#include <gtest/gtest.h>
#include <string>
#include "tests/editor/EditorCheckPointGroupFixture.h"

namespace
{
	using editor_test::Click;

	class EditorGuideList : public editor_test::CheckPointGroup
	{
	protected:
		// Both members refer to lists inside the fixture's group, so clicks routed through group
		// reach them.
		TbStageEditorMenuCheckPointList& checkPointList = group.checkPointList;

		TbStageEditorMenuGuideList& list = group.guideList;

		// No request of any kind is pending.
		static void expectNoRequest()
		{
			// Each request field is compared with 0, and the tool must still be in Cursor mode.
			EXPECT_EQ(state().placingKind, 0);
			EXPECT_EQ(state().deleteKind, 0);
			EXPECT_EQ(state().guideMove, 0);
			EXPECT_EQ(state().toolMode, EditorToolMode::Cursor);
		}
	};

	// The selected index 2 is kept when the new checkpoint has more than two guides. Otherwise it
	// clamps to the last guide, for example 2 guides gives 1, and to -1 when there are none.
	TEST_F(EditorGuideList, SwitchingCheckPointKeepsOrClampsTheGuideIndex)
	{
		const struct
		{
			int guides;

			int index;
		} cases[] = {
			{ 5, 2 },
			{ 3, 2 },
			{ 2, 1 },
			{ 1, 0 },
			{ 0, -1 },
		};
		for (const auto& c : cases)
		{
			SCOPED_TRACE(testing::Message() << c.guides << " guides");
			// enterEditor runs again on every row so the previous row's selection does not carry
			// over.
			enterEditor();
			setStage({ 3, c.guides, 0 });
			open();
			ASSERT_EQ(list.entries.size(), 3u);
			Click(group, list.entries[2].window, L"Button");
			ASSERT_EQ(list.currentIndex, 2);

			Click(group, checkPointList.entries[1].window, L"Button");
			EXPECT_EQ(state().guideCheckPoint, 1);
			ASSERT_EQ(list.entries.size(), static_cast<size_t>(c.guides));
			EXPECT_EQ(list.currentIndex, c.index);
			EXPECT_EQ(state().selectedGuide, c.index);
			for (int i = 0; i < c.guides; ++i)
			{
				EXPECT_EQ(text(list.entries[i], L"Number"), brx::String(L" No." + std::to_wstring(i)));
				// Only the selected entry carries the "Select" label; with index -1 no entry does.
				EXPECT_EQ(label(list.entries[i]), i == c.index ? L"Select" : L"");
			}
		}
	}

	// With a single guide, Up and Down have nothing to swap with. The focus point is the
	// selection's centre: (0 + 20/2, 200 + 30/2) = (10, 215).
	TEST_F(EditorGuideList, OneGuideCanBeDeletedButNotMoved)
	{
		setStage({ 1, 0 });
		open();
		ASSERT_EQ(list.entries.size(), 1u);
		EXPECT_EQ(text(list.entries[0], L"Pos"), L" Pos:(0,200)");
		Click(group, list.entries[0].window, L"Button");
		EXPECT_EQ(state().selectedKind, EditorObjectKind::Guide);
		EXPECT_EQ(state().selectionRect, brx::Rect(0, 200, 20, 30));
		EXPECT_EQ(state().focusPoint, brx::Point(10, 215));
		EXPECT_TRUE(enabled(list, L"Delete"));
		EXPECT_FALSE(enabled(list, L"Up"));
		EXPECT_FALSE(enabled(list, L"Down"));
		EXPECT_TRUE(enabled(list, L"New"));

		Click(group, list.window, L"Delete");
		EXPECT_EQ(state().deleteKind, EditorObjectKind::Guide);
		// Delete only posts the request; the selected guide stays at 0 for the handler to use.
		EXPECT_EQ(state().selectedGuide, 0);
	}

	TEST_F(EditorGuideList, DownOnTheFirstGuideAsksToSwapItAndFollowsIt)
	{
		setStage({ 3, 0 });
		open();
		Click(group, list.entries[0].window, L"Button");
		Click(group, list.window, L"Down");
		// Down posts guideMove 2, and the list's index and the state's selected guide both move to
		// 1 with the guide.
		EXPECT_EQ(state().guideMove, 2);
		EXPECT_EQ(state().selectedGuide, 1);
		EXPECT_EQ(list.currentIndex, 1);
	}

	TEST_F(EditorGuideList, CheckPointWithoutGuidesListsNothingAndOffersOnlyNew)
	{
		setStage({ 0, 2 });
		open();
		EXPECT_TRUE(list.entries.empty());
		EXPECT_EQ(list.currentIndex, -1);
		EXPECT_FALSE(enabled(list, L"Up"));
		EXPECT_FALSE(enabled(list, L"Down"));
		EXPECT_FALSE(enabled(list, L"Delete"));
		EXPECT_TRUE(enabled(list, L"New"));

		// New arms the placing tool for a guide even though the list is empty.
		Click(group, list.window, L"New");
		EXPECT_EQ(state().placingKind, EditorObjectKind::Guide);
		EXPECT_EQ(state().toolMode, EditorToolMode::Place);
	}

	// Guides belong to a checkpoint: while the listed one does not exist there is nothing to
	// list and nowhere to put a new guide.
	TEST_F(EditorGuideList, NoCheckPointMeansAnEmptyListAndNoGuideRequest)
	{
		const struct
		{
			const char* what;

			bool hadCheckPoints;
		} cases[] = {
			{ "a stage without checkpoints", false },
			{ "a stage whose checkpoints went while listed", true },
		};
		for (const auto& c : cases)
		{
			SCOPED_TRACE(c.what);
			enterEditor();
			setStage(c.hadCheckPoints ? std::initializer_list<int>{ 2, 2 } : std::initializer_list<int>{});
			open();
			if (c.hadCheckPoints)
			{
				// Clearing the checkpoints directly, then raising checkPointsChanged, makes the
				// next group update rebuild the list against no checkpoints.
				checkPoints().clear();
				state().checkPointsChanged = true;
				group.update();
			}
			group.update();
			EXPECT_TRUE(list.entries.empty());
			EXPECT_FALSE(enabled(list, L"New"));
			EXPECT_FALSE(enabled(list, L"Up"));
			EXPECT_FALSE(enabled(list, L"Down"));
			EXPECT_FALSE(enabled(list, L"Delete"));
			for (const wchar_t* button : { L"New", L"Delete", L"Up", L"Down" })
			{
				// Setting pushed directly bypasses the disabled state, so the following check
				// shows the list itself ignores these buttons without a checkpoint.
				list.window.button(button).widget->pushed = true;
			}
			group.update();
			expectNoRequest();
		}
	}
}

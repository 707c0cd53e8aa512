/*
 * Checks how the editor's checkpoint group lays out and shows its panels. It covers where the
 * option, player, checkpoint list and guide list windows sit under the main bar, and how
 * "CheckPoint" toggles all of them and their entries together. It also checks that change flags
 * raised while the group is hidden wait until it is shown again. Windows gathers the four panels
 * and every list entry, so visibility can be checked across the whole group.
 */
#include <gtest/gtest.h>
#include "tests/editor/EditorCheckPointGroupFixture.h"
#include <vector>

namespace
{
	using EditorCheckPointGroup = editor_test::CheckPointGroup;

	[[nodiscard]] bool WindowShown(const TbStageEditorMenuBase& panel)
	{
		// The GUI window's own visibility, checked alongside the panel's shown field.
		return panel.window.style().shown;
	}

	// Every window of the group, entries included, in the order the group shows them.
	[[nodiscard]] std::vector<const TbStageEditorMenuBase*> Windows(const TbStageEditorMenuCheckPointManager& group)
	{
		std::vector<const TbStageEditorMenuBase*> windows{ &group.player, &group.option, &group.checkPointList, &group.guideList };
		for (const auto& entry : group.checkPointList.entries)
		{
			windows.push_back(&entry);
		}
		for (const auto& entry : group.guideList.entries)
		{
			windows.push_back(&entry);
		}
		return windows;
	}

	TEST_F(EditorCheckPointGroup, StacksUnderTheMainBarWithTheGuidesBesideTheCheckPoints)
	{
		// Three checkpoints, the first with two guides, so the guide list gets two entries.
		setStage({ 2, 0, 0 });
		open();
		const brx::Rect option = group.option.getRect();
		const brx::Rect player = group.player.getRect();
		const brx::Rect list = group.checkPointList.getRect();
		const brx::Rect guides = group.guideList.getRect();
		// The option bar sits at y 28, and each panel below it starts one pixel under the one
		// above.
		EXPECT_EQ(option.pos(), brx::Point(0, 28));
		EXPECT_EQ(player.pos(), brx::Point(0, option.y + option.h + 1));
		EXPECT_EQ(list.pos(), brx::Point(0, player.y + player.h + 1));
		EXPECT_EQ(guides.pos(), brx::Point(list.x + list.w, list.y));
		ASSERT_EQ(group.checkPointList.entries.size(), 3u);
		for (int i = 0; i < 3; ++i)
		{
			// Rows are 28 pixels apart, starting one row below the list's top: the third entry
			// sits at list.y + 84.
			EXPECT_EQ(group.checkPointList.entries[i].getRect().pos(), brx::Point(10, list.y + 28 * (i + 1)));
		}
		ASSERT_EQ(group.guideList.entries.size(), 2u);
		for (int i = 0; i < 2; ++i)
		{
			// Guide entries start at the guide panel's bottom edge and step down by 28.
			EXPECT_EQ(group.guideList.entries[i].getRect().pos(), brx::Point(guides.x + 10, guides.y + guides.h + 28 * i));
		}
		// The columns must not overlap their neighbours.
		EXPECT_LE(group.checkPointList.entries[0].getRect().h, 28);
		EXPECT_LE(group.checkPointList.entries[0].getRect().x + group.checkPointList.entries[0].getRect().w, guides.x + 10);
	}

	TEST_F(EditorCheckPointGroup, CheckPointButtonShowsAndHidesTheWholeGroup)
	{
		setStage({ 2, 0 });
		group.build();
		for (const TbStageEditorMenuBase* panel : Windows(group))
		{
			EXPECT_FALSE(WindowShown(*panel));
		}
		group.toggleAll();
		group.update();
		// Two checkpoints with two guides give four panels, two checkpoint entries and two guide
		// entries.
		ASSERT_EQ(Windows(group).size(), 8u);
		for (const TbStageEditorMenuBase* panel : Windows(group))
		{
			EXPECT_TRUE(WindowShown(*panel));
			EXPECT_EQ(panel->shown, 1);
		}

		// Another main-bar button hides it; the next "CheckPoint" shows it again.
		group.hideAll();
		EXPECT_EQ(group.shown, 0);
		for (const TbStageEditorMenuBase* panel : Windows(group))
		{
			EXPECT_FALSE(WindowShown(*panel));
			EXPECT_EQ(panel->shown, 0);
		}
		group.toggleAll();
		EXPECT_EQ(group.shown, 1);
		for (const TbStageEditorMenuBase* panel : Windows(group))
		{
			EXPECT_TRUE(WindowShown(*panel));
		}
		group.toggleAll();
		EXPECT_EQ(group.shown, 0);
		for (const TbStageEditorMenuBase* panel : Windows(group))
		{
			EXPECT_FALSE(WindowShown(*panel));
		}
	}

	// Changes made while the group is hidden are taken up when it is shown again.
	TEST_F(EditorCheckPointGroup, HiddenGroupLeavesTheChangeFlagsForLater)
	{
		setStage({ 0, 0 });
		open();
		// Hides the group again before the stage changes.
		group.toggleAll();
		checkPoints().emplace_back();
		state().checkPointsChanged = true;
		// While the group is hidden, update neither rebuilds the entries nor clears the flag.
		group.update();
		EXPECT_TRUE(state().checkPointsChanged);
		EXPECT_EQ(group.checkPointList.entries.size(), 2u);

		group.toggleAll();
		// Once shown, the same update takes up the flag, clears it and builds an entry for the
		// third checkpoint.
		group.update();
		EXPECT_FALSE(state().checkPointsChanged);
		EXPECT_EQ(group.checkPointList.entries.size(), 3u);
	}
}

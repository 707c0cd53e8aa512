/*
 * Tests the player part of the checkpoint group: the start-position text, the focus button's
 * selection and focus requests in EditorState, and the text following the stage after the next
 * update.
 */
#include <gtest/gtest.h>
#include "tests/editor/EditorCheckPointGroupFixture.h"

namespace
{
	using EditorPlayerPanel = editor_test::CheckPointGroup;

	// The start point is stored in doubles; the panel shows and frames it truncated toward zero.
	TEST_F(EditorPlayerPanel, ShowsTheStartPointAndFramesIt)
	{
		StageData& stage = StageData::Instance();
		stage.playerPosition = brx::Vec2(-12.7, 40.9);
		stage.playerRespawnRect = brx::Rect(-20, 20, 60, 80);
		open();
		EXPECT_EQ(text(group.player, L"Pos"), L" Pos:(-12,40)");
		EXPECT_FALSE(state().focusRequested);

		editor_test::Click(group, group.player.window, L"ForcusButton");
		EXPECT_TRUE(state().selectionRectChanged);
		EXPECT_EQ(state().selectionRect, brx::Rect(-20, 20, 60, 80));
		EXPECT_EQ(state().selectedKind, EditorObjectKind::Player);
		EXPECT_TRUE(state().focusRequested);
		EXPECT_EQ(state().focusPoint, brx::Point(-2, 50));

		stage.playerPosition = brx::Vec2(300, 120);
		// Only an update is run, with no reopening, so the text is read from the stage again every
		// update.
		group.update();
		EXPECT_EQ(text(group.player, L"Pos"), L" Pos:(300,120)");
	}
}

/*
 * Tests EditorHistory's reset and resetHidden on a started engine. Each reset discards existing
 * entries and leaves one initial entry with no data and current index 0. The list image is the
 * given width wide and 10.5 lines tall, and the window sits at the top, 20 pixels from the right
 * edge.
 */
#include <gtest/gtest.h>
#include "engine/core/window/Window.h"
#include "game/editor/EditorHistory.h"
#include "tests/core/engine/EngineFixture.h"

// The history only ever restarts: whatever came before, one entry and a hidden window.
namespace
{
	using EditorHistoryTest = brx::test::StartedEngineTest;

	TEST_F(EditorHistoryTest, RepeatedResetsLeaveOneInitialEntrySizedForTheLastWidth)
	{
		if (!ready())
		{
			return;
		}
		EditorHistory history;
		for (const brx::int32 width : { 192, 100, 192, 300 })
		{
			SCOPED_TRACE(width);
			// An extra entry is pushed before every reset to show it is dropped.
			history.entries.push_back(std::make_unique<EditorHistoryEntry>());
			history.reset(width);
			ASSERT_EQ(history.entries.size(), 1u);
			EXPECT_EQ(history.entries.front()->label, L"初期状態");
			EXPECT_EQ(history.entries.front()->dataSize, 0);
			EXPECT_EQ(history.current, 0u);
			EXPECT_GT(history.lineHeight, 0);
			EXPECT_EQ(history.listImage.width(), width);
			// The height is truncated: for example a 20-pixel line gives 210.
			EXPECT_EQ(history.listImage.height(), static_cast<brx::int32>(history.lineHeight * 10.5));
			EXPECT_EQ(history.window.getPos().x, brx::Window::Width() - width - 20);
			EXPECT_EQ(history.window.getPos().y, 0);
		}
	}

	TEST_F(EditorHistoryTest, TheWindowIsHiddenAfterEveryResetOfTheCallers)
	{
		if (!ready())
		{
			return;
		}
		EditorHistory history;
		for (int i = 0; i < 3; ++i)
		{
			history.resetHidden();
			EXPECT_FALSE(history.window.style().shown);
			// resetHidden sizes the list to a fifth of the window width.
			EXPECT_EQ(history.listImage.width(), brx::Window::Width() / 5);
			EXPECT_EQ(history.entries.size(), 1u);
		}
	}
}

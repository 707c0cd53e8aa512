#include <gtest/gtest.h>
#include <windows.h>
#include "engine/core/cursor/CCursor.h"
#include "engine/core/cursor/Cursor.h"
#include "tests/core/engine/EngineFixture.h"

namespace brx
{
	TEST(Cursor, SystemCursorFollowsTheStyle)
	{
		test::TestEngine engine(false);
		CCursor cursor;
		ASSERT_TRUE(cursor.init());
		const struct
		{
			CursorStyle style;

			HCURSOR expected;
		} cases[] = {
			{ Cursor::Preset::Hand, ::LoadCursorW(nullptr, IDC_HAND) },
			{ Cursor::Preset::Arrow, ::LoadCursorW(nullptr, IDC_ARROW) },
			{ Cursor::Preset::Hidden, nullptr },
			{ CursorStyle{ 2, Point(4, 4), {} }, nullptr },
		};
		for (const auto& c : cases)
		{
			cursor.setStyle(c.style);
			cursor.applySystemCursor();
			EXPECT_EQ(::GetCursor(), c.expected) << "style " << c.style.style;
			EXPECT_EQ(cursor.getStyle().hotSpot, c.style.hotSpot);
		}
	}
}

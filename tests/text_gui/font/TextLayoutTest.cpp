/*
 * Checks detail::LayOut against FakeFace, whose metrics are fixed, at origin (10, 20) with a line
 * height of 16. Lay records every glyph box passed to the callback along with the returned line
 * count and width, so each expected position and width can be traced by hand.
 */
#include <gtest/gtest.h>
#include <vector>
#include "engine/text_gui/font/TextLayout.h"

namespace brx
{
	namespace
	{
		// A face where every printable glyph is 'A': box 6 wide at offset 1, advance 8;
		// the space has no pixels and the given advance.
		struct FakeFace
		{
			int32 spaceAdvance = 4;

			detail::LayoutGlyph operator()(const wchar_t ch) const
			{
				if (ch == L' ')
				{
					return { 0, 0, 0, spaceAdvance, false, true };
				}
				return { 1, 2, 6, 8, true, true };
			}
		};

		struct Laid
		{
			detail::LayoutSize size;

			std::vector<Vec2> boxes;
		};

		Laid Lay(const String& text, const int32 tabWidth, const FakeFace face = {})
		{
			Laid laid;
			laid.size = detail::LayOut(text, Vec2(10, 20), 16, tabWidth, face,
				[&](size_t, const Vec2& box, const detail::LayoutGlyph&) { laid.boxes.push_back(box); });
			return laid;
		}
	}

	TEST(TextLayout, LinesAndWidths)
	{
		struct Case
		{
			const wchar_t* text;
			int32 lines;
			double width;
		};
		// A line's width ends at the last box, not at the pen; control characters take the full pen extent.
		const Case cases[] = {
			{ L"", 1, 0 },
			{ L"A", 1, 6 },
			{ L"AA", 1, 14 },
			{ L"A\n", 1, 6 },
			{ L"A\n\nA", 3, 6 },
			{ L"\n", 1, 0 },
			{ L"A\r", 1, 7 },
			{ L"A ", 1, 10 },
		};
		// Worked numbers: the first box is pulled back by its offset of 1 to start at 10, which
		// leaves the pen at 17. The second box then sits at 18 and ends at 24, so "AA" spans 14.
		// "A\r" measures to the pen, 17 - 10 = 7.
		for (const Case& c : cases)
		{
			const Laid laid = Lay(c.text, 32);
			EXPECT_EQ(laid.size.lines, c.lines) << testing::PrintToString(std::wstring(c.text));
			EXPECT_DOUBLE_EQ(laid.size.width, c.width) << testing::PrintToString(std::wstring(c.text));
		}
	}

	TEST(TextLayout, FirstGlyphOfALineStartsAtTheGivenX)
	{
		const Laid laid = Lay(L"AA\nA", 32);
		ASSERT_EQ(laid.boxes.size(), 3u);
		// The line's first box starts at x 10 and 2 below the top at 20. The second line is 16
		// lower, at 38.
		EXPECT_EQ(laid.boxes[0], Vec2(10, 22));
		EXPECT_EQ(laid.boxes[1], Vec2(18, 22)) << "inside a line the origin offset stays";
		EXPECT_EQ(laid.boxes[2], Vec2(10, 38));
	}

	TEST(TextLayout, TabsMoveToTheNextStop)
	{
		struct Case
		{
			const wchar_t* text;
			double width;
		};
		const Case cases[] = {
			{ L"\t", 32 },
			{ L"\t\t", 64 },
			{ L"A\t", 32 },
			{ L"AAAAA\t", 64 },
		};
		for (const Case& c : cases)
		{
			// A tab moves the pen to the next multiple of 32 from the origin. Five A's leave the
			// pen 39 past the origin, so the next stop is 64.
			EXPECT_DOUBLE_EQ(Lay(c.text, 32).size.width, c.width) << testing::PrintToString(std::wstring(c.text));
		}
		const Laid laid = Lay(L"\tA", 32);
		ASSERT_EQ(laid.boxes.size(), 1u);
		// The tab is the line's first character, so the A keeps its offset of 1 after the stop at
		// 42.
		EXPECT_EQ(laid.boxes[0].x, 10 + 32 + 1);
	}

	TEST(TextLayout, TabInAFaceWithoutSpaceWidthStaysPut)
	{
		FakeFace face;
		face.spaceAdvance = 0;
		// With a tab width of 0 and a space advance of 0, a tab does not move the pen. The second
		// A's box lands at 18 as if no tab came before it, and the trailing tab takes the full pen
		// extent, 25 - 10 = 15.
		const Laid laid = Lay(L"A\tA\t", 0, face);
		ASSERT_EQ(laid.boxes.size(), 2u);
		EXPECT_EQ(laid.boxes[1].x, 18);
		EXPECT_DOUBLE_EQ(laid.size.width, 15);
	}
}

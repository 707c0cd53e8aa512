/*
 * Checks the console's layout arithmetic without an engine, then, on a started engine, how printed
 * text is broken at the per-width line limit, how the kept lines roll over at MaxLines, and that
 * clearing the printed lines leaves the positioned texts until the next draw.
 */
#include <gtest/gtest.h>
#include "engine/core/window/Window.h"
#include "engine/text_gui/console/CApplicationUtility.h"
#include "tests/graphics2d/StartedEngine.h"

namespace brx
{
	TEST(PrintConsole, LineLimitAndLinesShown)
	{
		// Each pair is a window width and its expected limit. The pairs fit a width divided by 16
		// and rounded down, with a floor of 10: 176 gives 11, 175 gives 10, and 100 is lifted to
		// 10.
		const std::pair<int32, int32> widths[] = { { 320, 20 }, { 100, 10 }, { 175, 10 }, { 176, 11 }, { 1280, 80 } };
		for (const auto& [width, limit] : widths)
		{
			EXPECT_EQ(CApplicationUtility::LineLimit(width), limit) << width;
		}
		EXPECT_EQ(CApplicationUtility::LinesShown(720, 22), 31);
		EXPECT_EQ(CApplicationUtility::LinesShown(100, 22), 5);
		EXPECT_EQ(CApplicationUtility::LinesShown(720, 0), 5);
	}

	using PrintConsoleDrawn = test::StartedEngine;

	TEST_F(PrintConsoleDrawn, BreaksKeepsAndClearsLines)
	{
		CApplicationUtility console;
		const size_t limit = static_cast<size_t>(CApplicationUtility::LineLimit(Window::Width()));
		// This is one character past the limit, so a full line is stored and the last x stays
		// behind as the unfinished current line.
		console.print(String(limit + 1, L'x'));
		ASSERT_EQ(console.lines().size(), 1u);
		EXPECT_EQ(console.lines().front().size(), limit);
		EXPECT_EQ(console.currentLine(), String(L"x"));

		// The first break ends the "x" line and the second ends an empty one, which gives three
		// stored lines.
		console.print(L"\n");
		console.print(L"\n");
		ASSERT_EQ(console.lines().size(), 3u);
		EXPECT_TRUE(console.lines().back().empty());

		for (int32 i = 0; i < 150; ++i)
		{
			console.print(std::to_wstring(i) + L"\n");
		}
		// 3 + 150 lines were stored. Keeping only "50" to "149" means the oldest lines were
		// dropped first and that MaxLines is 100.
		EXPECT_EQ(console.lines().size(), CApplicationUtility::MaxLines);
		EXPECT_EQ(console.lines().front(), String(L"50"));
		EXPECT_EQ(console.lines().back(), String(L"149"));

		console.addPositionedText(L"here", Vec2(40, 40), true);
		console.clearPrint();
		EXPECT_TRUE(console.lines().empty());
		EXPECT_EQ(console.positionedTextCount(), 1u) << "clearing keeps the positioned texts";
		console.draw();
		EXPECT_EQ(console.positionedTextCount(), 0u) << "a positioned text lives for one frame";
	}
}

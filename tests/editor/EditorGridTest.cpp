/*
 * Tests EditorGrid's integer helpers and the lines it builds for a visible region at a zoom scale.
 * With the default cells, lines lie on multiples of 20, and majors lie on multiples of 100, five
 * cells. The cases check thickness, density by scale, coverage beyond the region, and that a zero
 * cell size yields nothing.
 */
#include <gtest/gtest.h>
#include <cmath>
#include "game/editor/EditorGrid.h"

namespace
{
	// Remainder is a modulo kept in [0, cell), and SnapDown is the cell boundary at or below the
	// value. For example, -21 with cell 20 gives -40 + 19. A zero or negative cell gives remainder
	// 0 and leaves the value as it is.
	TEST(EditorGrid, RemaindersAreNeverNegative)
	{
		struct Case
		{
			brx::int32 value, cell, remainder, snapped;
		};
		const Case cases[] = {
			{ 0, 20, 0, 0 },
			{ 25, 20, 5, 20 },
			{ 40, 20, 0, 40 },
			{ -5, 20, 15, -20 },
			{ -20, 20, 0, -20 },
			{ -21, 20, 19, -40 },
			{ -15, 10, 5, -20 },
			{ 7, 0, 0, 7 },
			{ -7, -20, 0, -7 },
		};
		for (const Case& c : cases)
		{
			EXPECT_EQ(EditorGrid::Remainder(c.value, c.cell), c.remainder) << c.value << " mod " << c.cell;
			EXPECT_EQ(EditorGrid::SnapDown(c.value, c.cell), c.snapped) << c.value << " mod " << c.cell;
		}
	}

	// Line positions are whole multiples of 20, held exactly in a double, so an exact comparison
	// with zero is meaningful here.
	bool IsMultiple(const double v, const double of)
	{
		return std::fmod(v, of) == 0.0;
	}

	// Above scale 1.1 every line, majors 1.2 thick and the rest 0.4; from 1.1 down only the
	// majors. Majors lie on multiples of five cells, on both sides of the origin.
	TEST(EditorGrid, LinesByScaleWithMajorsOnFiveCellMultiples)
	{
		struct Case
		{
			brx::RectF region;
			double scale;
			bool dense;
		};
		// 1.1000001 sits just above the threshold, so it must already be dense.
		const Case cases[] = {
			{ { 0, 0, 960, 540 }, 1.2, true },
			{ { 0, 0, 960, 540 }, 1.1, false },
			{ { 0, 0, 960, 540 }, 0.5, false },
			{ { -1234.5, -777.25, 480, 270 }, 2.0, true },
			{ { -1234.5, -777.25, 480, 270 }, 1.0, false },
			{ { 13.7, -6.2, 100, 60 }, 1.5, true },
			{ { -50, -30, 100, 60 }, 1.1000001, true },
		};
		EditorGrid grid;
		for (const Case& c : cases)
		{
			SCOPED_TRACE(testing::Message() << "(" << c.region.x << "," << c.region.y << ") scale " << c.scale);
			const brx::Array<EditorGridLine> lines = grid.lines(c.region, c.scale);
			double minX = 1e9, maxX = -1e9, minY = 1e9, maxY = -1e9;
			int verticals = 0, horizontals = 0, majors = 0;
			for (const EditorGridLine& l : lines)
			{
				// Every line must be axis-aligned: equal x ends make it vertical, and otherwise
				// the y ends must match.
				const bool vertical = (l.line.begin.x == l.line.end.x);
				const double at = vertical ? l.line.begin.x : l.line.begin.y;
				ASSERT_TRUE(vertical || l.line.begin.y == l.line.end.y);
				EXPECT_TRUE(IsMultiple(at, 20.0)) << at;
				EXPECT_EQ(l.major, IsMultiple(at, 100.0)) << at;
				EXPECT_EQ(l.thickness, l.major ? 1.2 : 0.4) << at;
				EXPECT_TRUE(c.dense || l.major) << at;
				(vertical ? verticals : horizontals) += 1;
				majors += l.major ? 1 : 0;
				if (vertical)
				{
					minX = std::min(minX, at);
					maxX = std::max(maxX, at);
				}
				else
				{
					minY = std::min(minY, at);
					maxY = std::max(maxY, at);
				}
			}
			// One region beyond every side of the visible one (short of a major's spacing when
			// only majors are drawn).
			const double slack = c.dense ? 0.0 : 100.0;
			// Coverage runs from x - w to x + 2w, one region width past each side; the next lines
			// apply the same rule to height.
			EXPECT_LE(minX - slack, c.region.x - c.region.w);
			EXPECT_GE(maxX + slack, c.region.x + 2 * c.region.w);
			EXPECT_LE(minY - slack, c.region.y - c.region.h);
			EXPECT_GE(maxY + slack, c.region.y + 2 * c.region.h);
			if (c.dense)
			{
				// No gaps: every cell line between the outermost ones.
				EXPECT_EQ(verticals, static_cast<int>((maxX - minX) / 20) + 1);
				EXPECT_EQ(horizontals, static_cast<int>((maxY - minY) / 20) + 1);
			}
			else
			{
				// When sparse, every line drawn must be a major.
				EXPECT_EQ(majors, verticals + horizontals);
			}
			EXPECT_GT(majors, 0);
		}
	}

	// At scale 1.1 only majors -100, 0 and 100 appear on each axis, listed as verticals and then
	// horizontals, each in ascending order. At 1.2 the same region gives 18 vertical and 12
	// horizontal cell lines.
	TEST(EditorGrid, AWorkedExampleAcrossTheOrigin)
	{
		EditorGrid grid;
		const brx::Array<EditorGridLine> sparse = grid.lines({ -50, -30, 100, 60 }, 1.1);
		ASSERT_EQ(sparse.size(), 6u);
		const double majors[] = { -100, 0, 100 };
		for (int i = 0; i < 3; ++i)
		{
			EXPECT_EQ(sparse[i].line, brx::Line(majors[i], -120, majors[i], 120));
			EXPECT_EQ(sparse[3 + i].line, brx::Line(-180, majors[i], 180, majors[i]));
		}
		EXPECT_EQ(grid.lines({ -50, -30, 100, 60 }, 1.2).size(), 18u + 12u);
	}

	TEST(EditorGrid, NoCellNoLines)
	{
		EditorGrid grid;
		// A zero width alone is enough to produce no lines, even with a height of 20.
		grid.cellSize = { 0, 20 };
		EXPECT_TRUE(grid.lines({ 0, 0, 960, 540 }, 1.5).empty());
	}
}

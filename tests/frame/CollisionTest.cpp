/*
 * Checks the game's collision rules against fixed rectangles. RectHitSide gives the side number
 * for a 32 by 32 box against one 64 by 64 block, once without and once with its corner rule, which
 * lets the motion decide. IntersectsSlope and SlopePushOut are checked for boxes against a slope
 * box in four directions. Each table feeds a parameterized suite with one test per row, and
 * separate tests cover edges past the int32 limit, truncation of the push and flat slope boxes.
 */
#include <gtest/gtest.h>
#include "game/frame/Collision.h"

namespace
{
	using brx::Rect;

	// The expected side numbers come from RectHitSide with its last argument false and then true,
	// with vx and vy as the motion. A box whose bottom lies on the block's top (68 + 32 = 100)
	// already counts as side 1, while one touching the left side or the underside gives 0.
	struct HitCase
	{
		const char* name;
		Rect a;
		double vx, vy;
		brx::int32 withoutCorner;
		brx::int32 withCorner;
	};

	// b is the block (100, 100, 64, 64); every a is 32 by 32.
	const Rect Block{ 100, 100, 64, 64 };

	// For example, at (159, 73) the box overlaps the block by 5 in x (164 - 159) and by 5 in y
	// (105 - 100). It gives 3 without the corner rule, but 1 when falling right with it, and 3
	// when rising.
	const HitCase HitCases[] = {
		{ "RestingOnTop", { 116, 68, 32, 32 }, 0, 0, 1, 1 },
		{ "OnePixelAbove", { 116, 67, 32, 32 }, 0, 0, 0, 0 },
		{ "TouchingLeftSide", { 68, 116, 32, 32 }, 0, 0, 0, 0 },
		{ "TouchingUnderside", { 116, 164, 32, 32 }, 0, 0, 0, 0 },
		{ "RightEdgeBy2TopBy10Still", { 162, 78, 32, 32 }, 0, 0, 3, 3 },
		{ "TopRightCornerFallingRight", { 159, 73, 32, 32 }, 1, 1, 3, 1 },
		{ "TopRightCornerRising", { 159, 73, 32, 32 }, 1, -1, 3, 3 },
		{ "TopRightOnTopMovingUpLeft", { 150, 73, 32, 32 }, -1, -1, 1, 3 },
		{ "BottomRightEqualOverlaps", { 159, 159, 32, 32 }, 1, 1, 2, 2 },
		{ "BottomRightUnderMovingLeftDown", { 159, 159, 32, 32 }, -1, 1, 2, 3 },
		{ "BottomRightSideRising", { 161, 159, 32, 32 }, 0, -1, 3, 2 },
		{ "BottomLeftUnderMovingRightDown", { 73, 159, 32, 32 }, 1, 1, 2, 4 },
		{ "BottomLeftSideRising", { 71, 159, 32, 32 }, 0, -1, 4, 2 },
		{ "TopLeftSideFallingLeft", { 73, 73, 32, 32 }, -1, 1, 4, 1 },
		{ "TopLeftOnTopRisingRight", { 75, 73, 32, 32 }, 1, -1, 1, 4 },
		// Deep in the side: not a corner, so the motion does not matter.
		{ "DeepInRightSide", { 150, 116, 32, 32 }, -1, -1, 3, 3 },
	};

	class RectHitSides : public testing::TestWithParam<HitCase> {};

	TEST_P(RectHitSides, GiveTheSide)
	{
		const HitCase& c = GetParam();
		EXPECT_EQ(RectHitSide(c.a, Block, c.vx, c.vy, false), c.withoutCorner);
		EXPECT_EQ(RectHitSide(c.a, Block, c.vx, c.vy, true), c.withCorner);
	}

	// Each row's name becomes its test's name, so gtest needs the names to be unique and made only
	// of letters, digits and underscores.
	INSTANTIATE_TEST_SUITE_P(Boxes, RectHitSides, testing::ValuesIn(HitCases),
		[](const testing::TestParamInfo<HitCase>& info) { return info.param.name; });

	// The block's right edge lies past the int32 limit; a 32-bit sum would wrap and miss the contact.
	TEST(RectHitSide, BlocksReachingPastTheInt32LimitStillTouch)
	{
		// The block's right edge is 2147483000 + 1000 = 2147484000, past the int32 maximum of
		// 2147483647. The box starting at 2147483500 lies inside that span.
		const Rect farBlock{ 2147483000, 0, 1000, 64 };
		EXPECT_EQ(RectHitSide(Rect{ 2147483500, 0, 32, 32 }, farBlock, 0, 0, true), 1);
	}

	// intersects and pushOut are what IntersectsSlope and SlopePushOut should return for r against
	// SlopeBox in the given direction.
	struct SlopeCase
	{
		const char* name;
		Rect r;
		EnumDirec direction;
		bool intersects;
		brx::Point pushOut;
	};

	// The slope box (0, 0, 100, 50) unless a case says otherwise.
	const Rect SlopeBox{ 0, 0, 100, 50 };

	// A nonzero push comes with false here too: above the surface the push is (-2, 1). Only the
	// intersect result says whether they touch, and outside the box the push is (0, 0).
	const SlopeCase SlopeCases[] = {
		{ "UpRightCornerOnSurface", { 40, 0, 10, 20 }, EnumDirec::UpRight, true, { 0, 0 } },
		{ "UpRightCornerAboveSurface", { 40, 0, 10, 19 }, EnumDirec::UpRight, false, { -2, 1 } },
		{ "UpRightInside", { 40, 10, 10, 20 }, EnumDirec::UpRight, true, { 20, -10 } },
		{ "UpRightCornerLeftOfBox", { -5, 10, 10, 20 }, EnumDirec::UpRight, true, { 0, -30 } },
		{ "UpLeftInside", { 50, 0, 10, 25 }, EnumDirec::UpLeft, true, { -10, -5 } },
		{ "UpLeftCornerAboveSurface", { 50, 0, 10, 19 }, EnumDirec::UpLeft, false, { 2, 1 } },
		{ "UpLeftCornerRightOfBox", { 95, 0, 10, 25 }, EnumDirec::UpLeft, true, { 0, -25 } },
		{ "DownRightCornerOnSurface", { 40, 30, 10, 10 }, EnumDirec::DownRight, true, { 0, 0 } },
		{ "DownRightCornerBelowSurface", { 40, 31, 10, 10 }, EnumDirec::DownRight, false, { -2, -1 } },
		{ "DownRightInside", { 40, 20, 10, 10 }, EnumDirec::DownRight, true, { 20, 10 } },
		{ "DownRightCornerLeftOfBox", { -5, 20, 10, 10 }, EnumDirec::DownRight, true, { 0, 30 } },
		{ "DownLeftCornerOnSurface", { 30, 20, 10, 10 }, EnumDirec::DownLeft, true, { 0, 0 } },
		{ "DownLeftCornerBelowSurface", { 30, 21, 10, 10 }, EnumDirec::DownLeft, false, { 2, -1 } },
		{ "DownLeftInside", { 30, 10, 10, 10 }, EnumDirec::DownLeft, true, { -20, 10 } },
		{ "DownLeftCornerRightOfBox", { 95, 10, 10, 10 }, EnumDirec::DownLeft, true, { 0, 40 } },
		{ "OutsideTheBox", { 200, 0, 10, 10 }, EnumDirec::UpRight, false, { 0, 0 } },
		{ "TouchingTheBoxEdge", { 100, 40, 10, 10 }, EnumDirec::UpLeft, false, { 0, 0 } },
		{ "NotASlopeDirection", { 40, 10, 10, 20 }, EnumDirec::Up, false, { 0, 0 } },
	};

	class Slopes : public testing::TestWithParam<SlopeCase> {};

	TEST_P(Slopes, IntersectAndPushOut)
	{
		const SlopeCase& c = GetParam();
		EXPECT_EQ(IntersectsSlope(c.r, SlopeBox, c.direction), c.intersects);
		EXPECT_EQ(SlopePushOut(c.r, SlopeBox, c.direction), c.pushOut);
	}

	INSTANTIATE_TEST_SUITE_P(Boxes, Slopes, testing::ValuesIn(SlopeCases),
		[](const testing::TestParamInfo<SlopeCase>& info) { return info.param.name; });

	TEST(SlopePushOut, TruncatesEachComponentTowardZero)
	{
		// dx = 30/70 x 50 - 10 = 11.43, dy = 70/30 x 10 - 50 = -26.67.
		EXPECT_EQ(SlopePushOut(Rect{ 10, 20, 5, 30 }, Rect{ 0, 0, 30, 70 }, EnumDirec::UpRight), brx::Point(11, -26));
	}

	// A slope box without width or height has no solid half; its ratios would divide by zero.
	TEST(SlopePushOut, FlatSlopeBoxesHoldNothing)
	{
		// The box spans x from -5 to 5 and y from 0 to 10. Both flat boxes cross it: one has no
		// width at x 0, the other no height at y 5.
		const Rect box{ -5, 0, 10, 10 };
		for (const Rect& flat : { Rect{ 0, 0, 0, 50 }, Rect{ -20, 5, 50, 0 } })
		{
			// Only the four diagonal directions are tried, since any other direction already gives
			// no hit for a full box.
			for (const EnumDirec direction : { EnumDirec::UpRight, EnumDirec::UpLeft, EnumDirec::DownRight, EnumDirec::DownLeft })
			{
				EXPECT_FALSE(IntersectsSlope(box, flat, direction));
				EXPECT_EQ(SlopePushOut(box, flat, direction), brx::Point(0, 0));
			}
		}
	}
}

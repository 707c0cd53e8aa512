/*
 * Checks StageSlope::setup, which turns a slope's box, direction and draw type into a surface
 * strip, an angle, a pivot and two end caps. Cases cover the four draw types and the degenerate
 * boxes and directions that a map file can hold.
 */
#include <gtest/gtest.h>
#include <cmath>
#include <numbers>
#include "game/play/StageView.h"

namespace
{
	// The strip's geometry with the runner's half hit box (16, 16) of a race.
	TEST(StageSlopeGeometry, FollowsTheDiagonalForEachDrawType)
	{
		struct Case
		{
			EnumDrawType drawType;
			brx::int32 length;
			double angle;
			bool capW;
			bool capH;
		};
		// For a 100 by 100 box the diagonal is about 141.4. Nomal expects 118 and BothSides 164,
		// 23 less and 23 more; the one-sided types keep 141 and lose one cap each.
		const Case cases[] = {
			{ EnumDrawType::Nomal, 118, std::numbers::pi / 4, true, true },
			{ EnumDrawType::RightSide, 141, std::numbers::pi / 4, false, true },
			{ EnumDrawType::LeftSide, 141, std::numbers::pi / 4, true, false },
			{ EnumDrawType::BothSides, 164, std::numbers::pi / 4, false, false },
		};
		for (const Case& c : cases)
		{
			StageSlope slope;
			slope.setup(0, 0, 100, 100, EnumDirec::UpRight, c.drawType, 16, 16);
			EXPECT_EQ(slope.surface.w, c.length);
			EXPECT_EQ(slope.surface.h, 16);
			EXPECT_NEAR(slope.angle, c.angle, 1e-12);
			EXPECT_EQ(slope.capW.w > 0, c.capW);
			EXPECT_EQ(slope.capH.w > 0, c.capH);
		}
		StageSlope rising;
		rising.setup(0, 0, 100, 100, EnumDirec::UpLeft, EnumDrawType::Nomal, 16, 16);
		EXPECT_NEAR(rising.angle, -std::numbers::pi / 4, 1e-12);
		// The pivot (0, 84) is the box's left edge, 16 above its bottom at 100.
		EXPECT_EQ(rising.pivot, brx::Vec2(0.0, 84.0));
	}

	// Degenerate slopes that a map file can hold give finite geometry; an unknown direction
	// draws nothing.
	TEST(StageSlopeGeometry, DegenerateSlopesStayFinite)
	{
		struct Case
		{
			brx::int32 w;
			brx::int32 h;
			brx::int32 direction;
			EnumDrawType drawType;
		};
		const Case cases[] = {
			{ 16, 100, 5, EnumDrawType::Nomal },
			{ 0, 100, 6, EnumDrawType::RightSide },
			{ 100, 0, 7, EnumDrawType::LeftSide },
			{ 0, 0, 8, EnumDrawType::BothSides },
			{ 100, 100, 0, EnumDrawType::Nomal },
			{ 100, 100, 42, EnumDrawType::BothSides },
		};
		for (const Case& c : cases)
		{
			StageSlope slope;
			slope.setup(20, 40, c.w, c.h, static_cast<EnumDirec>(c.direction), c.drawType, 16, 16);
			EXPECT_TRUE(std::isfinite(slope.angle)) << c.w << "x" << c.h << " dir " << c.direction;
			EXPECT_TRUE(std::isfinite(slope.pivot.x) && std::isfinite(slope.pivot.y));
			EXPECT_GE(slope.surface.w, 0);
			// The test takes 5 to 8 as the slope directions; any other value must leave the strip
			// and both caps zero-width.
			if (c.direction < 5 || c.direction > 8)
			{
				EXPECT_EQ(slope.surface.w, 0);
				EXPECT_EQ(slope.capW.w, 0);
				EXPECT_EQ(slope.capH.w, 0);
			}
		}
	}
}

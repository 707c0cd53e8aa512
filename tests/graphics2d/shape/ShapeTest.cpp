/*
 * Tests pure geometry and preset values that need no engine: round-rectangle outline point counts
 * and fan triangulation, letterbox bars and matrices, and the packed render-state presets,
 * compared as whole integers.
 */
#include <gtest/gtest.h>
#include "engine/core/geometry/Rect.h"
#include "engine/core/geometry/RoundRect.h"
#include "engine/graphics2d/camera/Camera2D.h"
#include "engine/graphics2d/shape/Graphics2D.h"
#include "engine/graphics2d/shape/Polygon.h"

namespace brx
{
	// Without a running engine the outlines are made at scale 1.
	TEST(RoundRectOutline, PointCountsAndSharedCorners)
	{
		const struct
		{
			const char* name;
			RoundRect shape;
			size_t points;
		} cases[] = {
			// m = 20, d = 20: n = trunc(0.2 * 20 + 6) = 10 points per corner.
			{ "plain", RoundRect(0, 0, 100, 40, 20), 4 * 10 - 2 },
			{ "wide", RoundRect(0, 0, 100, 60, 20), 4 * 10 },
			{ "circle-like", RoundRect(0, 0, 40, 40, 20), 4 * 10 - 4 },
			{ "tiny corners", RoundRect(0, 0, 100, 60, 0.5), 4 * 3 },
		};
		for (const auto& c : cases)
		{
			const Array<Vec2> outline = c.shape.outline();
			EXPECT_EQ(outline.size(), c.points) << c.name;
			for (size_t i = 0; i < outline.size(); ++i)
			{
				// The modulo also compares the last point with the first, so a repeat where the
				// outline closes is caught too.
				EXPECT_GT((outline[i] - outline[(i + 1) % outline.size()]).lengthSq(), 1e-9) << c.name << " repeats point " << i;
			}
		}
		const Array<Vec2> outline = RoundRect(0, 0, 100, 60, 20).outline();
		// The outline starts where the top edge meets the top-right arc, at x = 100 - 20.
		EXPECT_NEAR(outline.front().x, 80, 1e-9);
		EXPECT_NEAR(outline.front().y, 0, 1e-9);
	}

	TEST(RoundRectOutline, PolygonsAreFans)
	{
		const Polygon polygon = RoundRect(0, 0, 100, 60, 20).asPolygon();
		ASSERT_FALSE(polygon.isEmpty());
		// A fan over n outer points gives n - 2 triangles of 3 indices each.
		EXPECT_EQ(polygon.indices().size(), 3 * (polygon.outer().size() - 2));
		EXPECT_EQ(polygon.boundingRect(), RectF(0, 0, 100, 60));
		// Zero width or zero radius gives an empty polygon.
		EXPECT_TRUE(RoundRect(0, 0, 0, 60, 20).asPolygon().isEmpty());
		EXPECT_TRUE(RoundRect(0, 0, 100, 60, 0).asPolygon().isEmpty());
		// Top-rounded: one arc each at the top and the two bottom corners.
		EXPECT_EQ(RoundRect(0, 0, 100, 60, 20).outlineTopRounded().size(), 2 * 10 + 2u);
	}

	TEST(Letterbox, BarsAndTransform)
	{
		const Size base(640, 480);
		// The scale is min(1280 / 640, 720 / 480) = 1.5, so the content is 960 wide and each side
		// bar is (1280 - 960) / 2 = 160, with the right one at 1120.
		const Array<RectF> wide = pym::Letterbox::Bars(base, Size(1280, 720));
		ASSERT_EQ(wide.size(), 2u);
		EXPECT_EQ(wide[0], RectF(0, 0, 160, 720));
		EXPECT_EQ(wide[1], RectF(1120, 0, 160, 720));
		EXPECT_EQ(pym::Letterbox::Matrix(base, Size(1280, 720)), Mat3x2(1.5f, 0, 0, 1.5f, 160, 0));
		// 1280 x 960 is exactly twice the base size, so no bars are needed.
		EXPECT_TRUE(pym::Letterbox::Bars(base, Size(1280, 960)).empty());
		const Array<RectF> tall = pym::Letterbox::Bars(base, Size(640, 600));
		ASSERT_EQ(tall.size(), 2u);
		EXPECT_EQ(tall[0], RectF(0, 0, 640, 60));
		// For 640 x 600 the scale is 1, leaving bars of (600 - 480) / 2 = 60 at the top and
		// bottom.
		EXPECT_EQ(pym::Letterbox::Matrix(base, Size(640, 600)), Mat3x2(1, 0, 0, 1, 0, 60));
	}

	TEST(RenderStatePresets, DifferOnlyWhereTheyShould)
	{
		const RenderState2D flat = RenderState2D::Preset(0);
		const RenderState2D deep = RenderState2D::Preset(1);
		EXPECT_EQ(flat.blend.asUInt32(), 0x22082629u);
		EXPECT_EQ(flat.rasterizer.asUInt64(), 7u);
		EXPECT_EQ(deep.rasterizer.asUInt64(), 15u);
		EXPECT_EQ(flat.psSamplers[0].asUInt64(), 0x10150111u);
		EXPECT_EQ(deep.psSamplers[3].asUInt64(), 0x10550111u);
		EXPECT_EQ(deep.psSamplers[4].asUInt64(), 0x10150111u);
		EXPECT_EQ(RenderState2D().blend.asUInt32(), 0x21102628u);
	}
}

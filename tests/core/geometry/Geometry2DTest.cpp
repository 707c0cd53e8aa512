/*
 * Checks Geometry2D::Intersect for pairs of shapes and Triangle::contains. Each table of cases
 * goes through ExpectBothOrders, which calls Intersect with the arguments in both orders and
 * expects the same answer. Rects are half-open: they hold their left and top edges but not their
 * right and bottom ones. Circles, segments and triangles hold their boundaries. Some cases sit at
 * the int32 limits, where the end of a rect must not wrap around.
 */
#include <gtest/gtest.h>
#include "engine/core/geometry/Geometry2D.h"

using namespace brx;
using brx::Geometry2D::Intersect;

namespace
{
	template <class A, class B>
	struct PairCase
	{
		A a;
		B b;
		bool expected;
		const char* what;
	};

	// Every pair must answer the same in both argument orders.
	template <class A, class B, size_t N>
	void ExpectBothOrders(const PairCase<A, B> (&cases)[N])
	{
		for (const auto& c : cases)
		{
			// Each result is checked with the pair as given and then swapped, so each overload
			// pair must agree with itself.
			EXPECT_EQ(Intersect(c.a, c.b), c.expected) << c.what;
			EXPECT_EQ(Intersect(c.b, c.a), c.expected) << c.what << " (swapped)";
		}
	}
}

TEST(Geometry2DTest, RectHoldsLeftAndTopEdgesOnly)
{
	// A rect {x, y, w, h} holds the pixels x to x + w - 1, so {0,0,10,10} holds (9,9) but not
	// column 10 or row 10. A zero size holds nothing. For 2147483600 + 100 the right side lies
	// past int32, yet the test expects the last int32 column to count as inside.
	const PairCase<Rect, Point> cases[] = {
		{ { 0, 0, 10, 10 }, { 0, 0 }, true, "top-left corner" },
		{ { 0, 0, 10, 10 }, { 9, 9 }, true, "last pixel" },
		{ { 0, 0, 10, 10 }, { 10, 5 }, false, "right edge" },
		{ { 0, 0, 10, 10 }, { 5, 10 }, false, "bottom edge" },
		{ { 0, 0, 10, 10 }, { -1, 5 }, false, "left of it" },
		{ { 0, 0, 0, 0 }, { 0, 0 }, false, "empty rect" },
		{ { 2147483600, 0, 100, 10 }, { 2147483647, 5 }, true, "reaching the end of int32" },
	};
	ExpectBothOrders(cases);

	// Doubles keep the same half-open rule: 9.999 is inside and 10 is not.
	const PairCase<RectF, Vec2> casesF[] = {
		{ { 0, 0, 10, 10 }, { 0, 0 }, true, "top-left corner" },
		{ { 0, 0, 10, 10 }, { 9.999, 9.999 }, true, "just inside" },
		{ { 0, 0, 10, 10 }, { 10, 5 }, false, "right edge" },
		{ { 0, 0, 10, 10 }, { 5, 10 }, false, "bottom edge" },
		{ { 0.5, 0.5, 1, 1 }, { 0.4, 1 }, false, "left of it" },
	};
	ExpectBothOrders(casesF);
}

TEST(Geometry2DTest, RectsThatOnlyTouchDoNotIntersect)
{
	// {0,0,10,10} covers columns 0 to 9 and {10,0,5,5} starts at column 10, so rects that only
	// touch share no pixel. {9,0,5,5} shares column 9 and does intersect.
	const PairCase<Rect, Rect> cases[] = {
		{ { 0, 0, 10, 10 }, { 10, 0, 5, 5 }, false, "touching right" },
		{ { 0, 0, 10, 10 }, { 0, 10, 5, 5 }, false, "touching below" },
		{ { 9, 0, 5, 5 }, { 0, 0, 10, 10 }, true, "overlapping one column" },
		{ { 2, 2, 3, 3 }, { 0, 0, 10, 10 }, true, "inside" },
		{ { -5, -5, 5, 5 }, { 0, 0, 10, 10 }, false, "touching at a corner" },
		{ { 2147483000, 0, 1000, 10 }, { 2147483500, 0, 10, 10 }, true, "a's right side past int32" },
	};
	ExpectBothOrders(cases);
}

TEST(Geometry2DTest, CircleHoldsItsBoundary)
{
	// (3,4) lies exactly 5 from the centre and counts as inside. A circle of radius 0 still holds
	// its own centre.
	const PairCase<Circle, Vec2> cases[] = {
		{ { 0, 0, 5 }, { 3, 4 }, true, "on the boundary" },
		{ { 0, 0, 5 }, { 3, 4.0001 }, false, "just outside" },
		{ { 1, 1, 0 }, { 1, 1 }, true, "zero radius at the centre" },
	};
	ExpectBothOrders(cases);
}

TEST(Geometry2DTest, RectFAndCircleTouchingCounts)
{
	// Here touching counts: the circle at x 15 with radius 5 reaches x 10 exactly. The corner
	// (10,10) is sqrt(8), about 2.83, from (12,12), so radius 2 falls short and 2.9 reaches over
	// it.
	const PairCase<RectF, Circle> cases[] = {
		{ { 0, 0, 10, 10 }, { 15, 5, 5 }, true, "touching the right side" },
		{ { 0, 0, 10, 10 }, { 15.1, 5, 5 }, false, "clear of the right side" },
		{ { 0, 0, 10, 10 }, { 5, -5, 5 }, true, "touching the top" },
		{ { 0, 0, 10, 10 }, { 12, 12, 2 }, false, "short of the corner" },
		{ { 0, 0, 10, 10 }, { 12, 12, 2.9 }, true, "over the corner" },
		{ { 0, 0, 10, 10 }, { 5, 5, 1 }, true, "inside" },
		{ { 0, 0, 10, 10 }, { 5, 5, 50 }, true, "around it" },
	};
	ExpectBothOrders(cases);
}

TEST(Geometry2DTest, LineAndLine)
{
	// Segments are {x0, y0, x1, y1} and hold both ends. Collinear segments intersect when their
	// ranges overlap or touch, whatever their direction. A segment of zero length acts as a point.
	const PairCase<Line, Line> cases[] = {
		{ { 0, 0, 10, 10 }, { 0, 10, 10, 0 }, true, "crossing" },
		{ { 0, 0, 10, 0 }, { 10, 0, 10, 10 }, true, "meeting at a's end" },
		{ { 0, 0, 10, 0 }, { 0, 0, 0, 10 }, true, "meeting at both begins" },
		{ { 0, 0, 10, 0 }, { 5, -5, 5, 0 }, true, "b ends on a" },
		{ { 0, 0, 10, 0 }, { 5, 1, 5, 10 }, false, "b stops short of a" },
		{ { 0, 0, 10, 0 }, { 0, 1, 10, 1 }, false, "parallel on different lines" },
		{ { 0, 0, 10, 10 }, { 20, 20, 30, 40 }, false, "b begins on a's line beyond a" },
		{ { 0, 0, 10, 0 }, { 5, 0, 20, 0 }, true, "collinear, b begins inside a" },
		// The overlap counts however the segments are ordered.
		{ { 0, 0, 10, 0 }, { -5, 0, 20, 0 }, true, "collinear, b covers a" },
		{ { 0, 0, 10, 0 }, { 20, 0, -5, 0 }, true, "collinear, b covers a backwards" },
		{ { 0, 0, 0, 10 }, { 0, -5, 0, 20 }, true, "vertical, b covers a" },
		{ { 0, 0, 10, 0 }, { 10, 0, 20, 0 }, true, "collinear, touching ends" },
		{ { 0, 0, 10, 0 }, { 11, 0, 20, 0 }, false, "collinear, apart" },
		{ { 0, 0, 10, 10 }, { 5, 5, 5, 5 }, true, "point on a" },
		{ { 0, 0, 10, 10 }, { 5, 6, 5, 6 }, false, "point beside a" },
		{ { 3, 3, 3, 3 }, { 3, 3, 3, 3 }, true, "one point twice" },
	};
	ExpectBothOrders(cases);
}

TEST(Geometry2DTest, LineAndRectF)
{
	const RectF r{ 0, 0, 10, 10 };
	const PairCase<Line, RectF> cases[] = {
		{ { -5, 5, 15, 5 }, r, true, "across" },
		{ { 2, 2, 4, 4 }, r, true, "wholly inside" },
		{ { 5, 5, 50, 50 }, r, true, "leaving it" },
		{ { -5, -5, -1, 20 }, r, false, "beside it" },
		{ { -5, 9, 3, 9 }, r, true, "onto the bottom edge row" },
		{ { 20, 5, 5, 5 }, r, true, "from outside into it" },
		// Between the inclusive edge x = 9 and the open side x = 10 no edge is
		// crossed: the end inside must count as the begin does.
		{ { 20, 9.5, 9.5, 9.5 }, r, true, "ending inside past the inclusive edge" },
		{ { 9.5, 9.5, 20, 9.5 }, r, true, "beginning inside past the inclusive edge" },
	};
	ExpectBothOrders(cases);
}

TEST(Geometry2DTest, LineAndTriangle)
{
	// The long edge of this triangle is x + y = 10: (5,5) lies on it and counts, while (6,6) sums
	// to 12 and lies outside.
	const Triangle t{ { 0, 0 }, { 10, 0 }, { 0, 10 } };
	const PairCase<Line, Triangle> cases[] = {
		{ { -5, 2, 20, 2 }, t, true, "across" },
		{ { 1, 1, 2, 2 }, t, true, "wholly inside" },
		{ { 6, 6, 20, 20 }, t, false, "outside the long edge" },
		{ { 5, 5, 20, 20 }, t, true, "from the long edge outwards" },
	};
	ExpectBothOrders(cases);
}

TEST(Geometry2DTest, TriangleContainsEitherWinding)
{
	// The same three vertices in opposite orders; contains must give the same answer for both
	// windings. (3.3,3.3) sums to 6.6 and lies inside.
	const Triangle cw{ { 0, 0 }, { 10, 0 }, { 0, 10 } };
	const Triangle ccw{ { 0, 0 }, { 0, 10 }, { 10, 0 } };
	const struct
	{
		Vec2 p;
		bool expected;
	} cases[] = {
		{ { 1, 1 }, true },
		{ { 6, 6 }, false },
		{ { -1, 1 }, false },
		{ { 3.3, 3.3 }, true },
	};
	for (const auto& c : cases)
	{
		EXPECT_EQ(cw.contains(c.p), c.expected) << c.p.x << "," << c.p.y;
		EXPECT_EQ(ccw.contains(c.p), c.expected) << c.p.x << "," << c.p.y;
	}
}

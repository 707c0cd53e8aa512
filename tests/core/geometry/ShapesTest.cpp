/*
 * Checks the value types of the geometry headers. It covers Point built from doubles, Rect
 * centring, edges and rotation, the order in which a product of Mat3x2 values applies its factors,
 * Mat3x2 inversion, and Mat4x4::transform against a product of row vectors worked out by hand.
 * Rotations are compared with small tolerances, since sine and cosine of pi/2 are not exact.
 */
#include <gtest/gtest.h>
#include <cmath>
#include <numbers>
#include "engine/core/geometry/Mat3x2.h"
#include "engine/core/geometry/Mat4x4.h"
#include "engine/core/geometry/Point.h"
#include "engine/core/geometry/Rect.h"
#include "engine/core/geometry/RectF.h"

using namespace brx;

namespace
{
	// The tolerance absorbs the rounding error of cos(pi/2), which is not exactly 0.
	void ExpectNear(const Vec2& actual, const Vec2& expected)
	{
		EXPECT_NEAR(actual.x, expected.x, 1e-9);
		EXPECT_NEAR(actual.y, expected.y, 1e-9);
	}
}

TEST(ShapesTest, PointFromDoublesTruncatesTowardZero)
{
	// Conversion truncates: -0.5 becomes 0 and 2.99 becomes 2, not rounded or floored.
	EXPECT_EQ(Point(-0.5, 2.99), Point(0, 2));
	EXPECT_EQ(Point(1.9, -1.9), Point(1, -1));
	EXPECT_EQ(Point(3, 4) * 0.5, Vec2(1.5, 2.0));
}

TEST(ShapesTest, SetCenterKeepsTheSize)
{
	// The centre moves by half the size in integers: 10 - 5/2 = 8 and 10 - 3/2 = 9. With a
	// negative size the halves are negative: 0 - (-5/2) = 2.
	EXPECT_EQ(Rect(0, 0, 5, 3).setCenter({ 10, 10 }), Rect(8, 9, 5, 3));
	EXPECT_EQ(Rect(0, 0, -5, -3).setCenter({ 0, 0 }), Rect(2, 1, -5, -3));
}

TEST(ShapesTest, EdgesRunBetweenInclusiveCorners)
{
	// The last pixel of {2,3,10,5} is (11,7). The edges go round clockwise between inclusive
	// corners: top from left to right, right downwards, bottom from right to left, left upwards.
	const Rect r(2, 3, 10, 5);
	EXPECT_EQ(r.top(), Line(2, 3, 11, 3));
	EXPECT_EQ(r.right(), Line(11, 3, 11, 7));
	EXPECT_EQ(r.bottom(), Line(11, 7, 2, 7));
	EXPECT_EQ(r.left(), Line(2, 7, 2, 3));
	EXPECT_EQ(RectF(r).bottom(), r.bottom());
}

TEST(ShapesTest, RotatedTurnsClockwiseAboutTheCentre)
{
	const Rect r(0, 0, 4, 2);
	const Quad same = r.rotated(0.0);
	EXPECT_EQ(same, Quad({ 0, 0 }, { 4, 0 }, { 4, 2 }, { 0, 2 }));

	// The centre of a 4 by 2 rect is (2,1). Turning clockwise on screen maps an offset (x, y) to
	// (-y, x), so the corner (0,0), at offset (-2,-1), goes to (1,-2) + (2,1) = (3,-1).
	const Quad turned = r.rotated(std::numbers::pi / 2);
	ExpectNear(turned.p0, { 3, -1 });
	ExpectNear(turned.p1, { 3, 3 });
	ExpectNear(turned.p2, { 1, 3 });
	ExpectNear(turned.p3, { 1, -1 });

	const Quad atOrigin = r.rotatedAt({ 0, 0 }, std::numbers::pi / 2);
	ExpectNear(atOrigin.p0, { 0, 0 });
	ExpectNear(atOrigin.p1, { 0, 4 });
	ExpectNear(atOrigin.p2, { -2, 4 });
	ExpectNear(atOrigin.p3, { -2, 0 });
}

TEST(ShapesTest, Mat3x2ProductAppliesTheLeftOneFirst)
{
	// The left factor applies first: (1,1) is scaled to (2,2), then moved to (12,22). In the other
	// order, (1,1) moves to (11,21) and is then scaled to (22,42).
	const Mat3x2 scaleThenMove = Mat3x2::Scale(2.0f) * Mat3x2::Translate(10.0f, 20.0f);
	EXPECT_EQ(scaleThenMove, Mat3x2(2, 0, 0, 2, 10, 20));
	EXPECT_EQ(scaleThenMove.transform(Float2(1, 1)), Float2(12, 22));

	const Mat3x2 moveThenScale = Mat3x2::Translate(10.0f, 20.0f) * Mat3x2::Scale(2.0f);
	EXPECT_EQ(moveThenScale.transform(Float2(1, 1)), Float2(22, 42));

	const Float2 turned = Mat3x2::Rotate(std::numbers::pi_v<float> / 2).transform(Float2(1, 0));
	EXPECT_NEAR(turned.x, 0.0f, 1e-6f);
	EXPECT_NEAR(turned.y, 1.0f, 1e-6f);
}

TEST(ShapesTest, Mat3x2InverseUndoesTheTransform)
{
	const Mat3x2 m(2, 0, 0, 2, 10, 20);
	EXPECT_EQ(m.inverse().transform(Float2(10, 20)), Float2(0, 0));
	EXPECT_EQ(m.inverse().transform(Float2(12, 22)), Float2(1, 1));

	// A matrix times its inverse should give back the point; floats allow an error of 1e-4.
	const Mat3x2 general = Mat3x2::Rotate(0.3f) * Mat3x2(1.5f, 0.2f, -0.4f, 0.8f, 3.0f, -7.0f);
	const Float2 p = (general * general.inverse()).transform(Float2(5, -3));
	EXPECT_NEAR(p.x, 5.0f, 1e-4f);
	EXPECT_NEAR(p.y, -3.0f, 1e-4f);

	// The determinant is 1*4 - 2*2 = 0, and the test only expects the inverse's first entry to be
	// infinite or NaN.
	const Mat3x2 singular(1, 2, 2, 4, 0, 0);
	EXPECT_TRUE(std::isinf(singular.inverse()._11) || std::isnan(singular.inverse()._11));
}

TEST(ShapesTest, Mat4x4TransformIsTheRowVectorProduct)
{
	Mat4x4 a;
	Mat4x4 m;
	for (int i = 0; i < 4; ++i)
	{
		a.r[i] = { float(i + 1), float(2 * i), float(-i), 0.5f };
		m.r[i] = { float(i), 1.0f, float(3 - i), float(i * i) };
	}
	// Each result row i should equal the row vector a.r[i] times m: expected[j] is the sum over k
	// of a[i][k] * m[k][j].
	const Mat4x4 product = Mat4x4::transform(a, m);
	for (int i = 0; i < 4; ++i)
	{
		const float ai[4] = { a.r[i].x, a.r[i].y, a.r[i].z, a.r[i].w };
		float expected[4] = {};
		for (int k = 0; k < 4; ++k)
		{
			const float mk[4] = { m.r[k].x, m.r[k].y, m.r[k].z, m.r[k].w };
			for (int j = 0; j < 4; ++j)
			{
				expected[j] += ai[k] * mk[j];
			}
		}
		EXPECT_FLOAT_EQ(product.r[i].x, expected[0]) << i;
		EXPECT_FLOAT_EQ(product.r[i].y, expected[1]) << i;
		EXPECT_FLOAT_EQ(product.r[i].z, expected[2]) << i;
		EXPECT_FLOAT_EQ(product.r[i].w, expected[3]) << i;
	}
	EXPECT_EQ(Mat4x4::transform(a, Mat4x4::Identity()), a);
	// Each row is expected to be 16-byte aligned.
	EXPECT_EQ(alignof(Mat4x4::Row), 16u);
}

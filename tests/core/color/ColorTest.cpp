/*
 * Tests colour conversion and layout: ColorF to Color clamps to 0..1, scales by 255 and rounds
 * halves up. Color's bytes lie in RGBA order, and gamma raises each colour channel to one over the
 * gamma.
 */
#include <gtest/gtest.h>
#include <cmath>
#include <cstring>
#include <limits>
#include "engine/core/color/Color.h"

using brx::Color;
using brx::ColorF;

TEST(ColorTest, ColorFConvertsByClampingAndRoundingHalfUp)
{
	const double nan = std::numeric_limits<double>::quiet_NaN();
	// For example 0.5 × 255 = 127.5 rounds to 128, 0.0019 × 255 ≈ 0.48 rounds to 0 and 0.998 × 255
	// ≈ 254.49 rounds to 254; NaN gives 0 and infinity gives 255.
	const struct
	{
		ColorF from;
		Color expected;
	} cases[] = {
		{ { 1.2, 0.5, -0.1, 0.999 }, { 255, 128, 0, 255 } },
		{ { 0.002, 0.0019, 0.0, 1.0 }, { 1, 0, 0, 255 } },
		{ { 1.0, 0.0, 1.0 / 255.0, 254.5 / 255.0 }, { 255, 0, 1, 255 } },
		{ { 0.998, 0.999, 100.0, -100.0 }, { 254, 255, 255, 0 } },
		{ { nan, -nan, 0.25, std::numeric_limits<double>::infinity() }, { 0, 0, 64, 255 } },
	};
	for (const auto& c : cases)
	{
		const Color converted(c.from);
		EXPECT_EQ(converted, c.expected) << c.from.r << ' ' << c.from.g << ' ' << c.from.b << ' ' << c.from.a;
	}
}

TEST(ColorTest, MemoryOrderIsRGBA)
{
	// The highest byte of the integer becomes alpha: 0x80 is 128, and each 0x96 is 150.
	const Color c = Color::FromUint32(0x80969696u);
	EXPECT_EQ(c, Color(150, 150, 150, 128));
	const Color d(1, 2, 3, 4);
	unsigned char bytes[4];
	std::memcpy(bytes, &d, 4);
	EXPECT_EQ(bytes[0], 1);
	EXPECT_EQ(bytes[3], 4);
	EXPECT_EQ(d.asUint32(), 0x04030201u);
}

TEST(ColorTest, Gamma)
{
	const ColorF c(0.25, 0.5, 1.0, 0.3);
	// Gamma 0 gives black even for a channel at 1.0, while gamma 0.5 squares, so 0.25 gives
	// 0.0625; alpha is never changed.
	EXPECT_EQ(c.gamma(0.0), ColorF(0.0, 0.0, 0.0, 0.3));
	EXPECT_EQ(c.gamma(1.0), c);
	const ColorF linear = c.gamma(0.5);
	EXPECT_DOUBLE_EQ(linear.r, 0.0625);
	EXPECT_DOUBLE_EQ(linear.g, 0.25);
	EXPECT_DOUBLE_EQ(linear.a, 0.3);
	EXPECT_NEAR(ColorF(0.5, 0, 0, 1).gamma(0.45454545454545453).r, std::pow(0.5, 2.2), 1e-12);
}

/*
 * Checks the easing curves and the EaseIn, EaseOut and EaseInOut wrappers. Every curve in Curves
 * must run from 0 to 1, a few values are pinned exactly, and EaseInOut must be symmetric about its
 * midpoint. An empty std::function throws bad_function_call.
 */
#include <gtest/gtest.h>
#include <cmath>
#include <functional>
#include "engine/core/easing/Easing.h"

namespace
{
	struct Curve
	{
		const char* name;
		double (*f)(double);
	};

	// The curves shared by both tests.
	const Curve Curves[] = {
		{ "Quad", brx::Easing::Quad },
		{ "Quart", brx::Easing::Quart },
		{ "Circ", brx::Easing::Circ },
		{ "Expo", brx::Easing::Expo },
		{ "Back", brx::Easing::Back },
	};
}

TEST(EasingTest, CurvesRunFromZeroToOne)
{
	for (const Curve& c : Curves)
	{
		EXPECT_NEAR(c.f(0.0), 0.0, 1e-12) << c.name;
		EXPECT_NEAR(c.f(1.0), 1.0, 1e-12) << c.name;
	}
	EXPECT_EQ(brx::Easing::Expo(0.0), 0.0);
	EXPECT_EQ(brx::Easing::Expo(1.0), 1.0);
	// Expo(0.5) is exactly 2 to the power −5.
	EXPECT_DOUBLE_EQ(brx::Easing::Expo(0.5), std::pow(2.0, -5.0));
	// Back dips below zero partway through, about −0.1 at 0.42.
	EXPECT_NEAR(brx::Easing::Back(0.42), -0.1, 1e-3);
	EXPECT_DOUBLE_EQ(brx::Easing::Quart(0.5), 0.0625);
	// Inputs are not clamped, so Circ past 1 gives NaN.
	EXPECT_TRUE(std::isnan(brx::Easing::Circ(1.5)));
}

TEST(EasingTest, Wrappers)
{
	EXPECT_DOUBLE_EQ(brx::EaseIn(brx::Easing::Quad, 0.5), 0.25);
	// EaseOut mirrors the curve: 1 − (1 − 0.5)² = 0.75.
	EXPECT_DOUBLE_EQ(brx::EaseOut(brx::Easing::Quad, 0.5), 0.75);
	// The first half is the curve squeezed into half the time: Quad(0.5)/2 = 0.125, and 0.75
	// mirrors it to 0.875.
	EXPECT_DOUBLE_EQ(brx::EaseInOut(brx::Easing::Quad, 0.25), 0.125);
	EXPECT_DOUBLE_EQ(brx::EaseInOut(brx::Easing::Quad, 0.75), 0.875);
	// No clamping here either: 1 − (1 − 2)² = 0.
	EXPECT_DOUBLE_EQ(brx::EaseOut(brx::Easing::Quad, 2.0), 0.0);

	for (const Curve& c : Curves)
	{
		EXPECT_NEAR(brx::EaseInOut(c.f, 0.5), 0.5, 1e-12) << c.name;
		for (const double t : { 0.0, 0.1, 0.3, 0.45 })
		{
			// f(t) + f(1 − t) = 1 shows the two halves mirror each other for each curve.
			EXPECT_NEAR(brx::EaseInOut(c.f, t) + brx::EaseInOut(c.f, 1.0 - t), 1.0, 1e-12) << c.name << " at " << t;
		}
	}

	EXPECT_THROW((void)brx::EaseIn(std::function<double(double)>(), 0.5), std::bad_function_call);
	EXPECT_THROW((void)brx::EaseInOut(std::function<double(double)>(), 0.7), std::bad_function_call);
}

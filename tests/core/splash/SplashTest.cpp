/*
 * Tests the splash screen's pixel conversion, centring, image resource and close behaviour.
 */
#include <gtest/gtest.h>
#include <chrono>
#include "engine/core/splash/CSplash.h"
#include "engine/core/splash/SplashImage.h"
#include "engine/data/image/Image.h"

namespace brx
{
	TEST(Splash, PixelsArePremultipliedIntoBGRA)
	{
		// Each channel is scaled by alpha / 255 and red and blue swap places: 100 · 100 / 255 ≈
		// 39.2 gives 39.
		const struct
		{
			uint8 rgba[4];

			uint8 bgra[4];
		} cases[] = {
			{ { 255, 255, 255, 0 }, { 0, 0, 0, 0 } },
			{ { 255, 255, 255, 128 }, { 128, 128, 128, 128 } },
			{ { 255, 0, 0, 64 }, { 0, 0, 64, 64 } },
			{ { 10, 200, 30, 255 }, { 30, 200, 10, 255 } },
			{ { 100, 100, 100, 100 }, { 39, 39, 39, 100 } },
		};
		for (const auto& c : cases)
		{
			uint8 out[4] = {};
			detail::PremultiplyToBGRA(c.rgba, out, 1);
			EXPECT_EQ(std::vector<uint8>(out, out + 4), std::vector<uint8>(c.bgra, c.bgra + 4));
		}
	}

	TEST(Splash, CentredOnTheScreen)
	{
		// (1920 − 600) / 2 = 660 and (1080 − 150) / 2 = 465; odd leftovers round down, so 639 / 2
		// gives 319.
		EXPECT_EQ(detail::SplashPosition(Size(1920, 1080), Size(600, 150)), Point(660, 465));
		EXPECT_EQ(detail::SplashPosition(Size(1280, 1024), Size(641, 241)), Point(319, 391));
	}

	TEST(Splash, TheImageResourceDecodes)
	{
		const Image image(L"/101");
		ASSERT_FALSE(image.isEmpty());
		EXPECT_EQ(image.width(), 640);
		EXPECT_EQ(image.height(), 240);
		// Rounded corners: the very corner is transparent, the middle opaque.
		EXPECT_EQ(image(0, 0).a, 0);
		EXPECT_EQ(image(320, 120).a, 255);
	}

	TEST(Splash, CloseReturnsWhenNothingWasShownAndStopsARunningSplash)
	{
		// Closing a splash that was never shown returns at once, even twice.
		CSplash idle;
		idle.close(0);
		idle.close(0);

		CSplash splash;
		splash.show();
		const auto begin = std::chrono::steady_clock::now();
		// A shown splash stops within five seconds, and the second close returns too.
		splash.close(0);
		splash.close(0);
		EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(5));
	}
}

/*
 * Opens the packaged texture archive with FileArchive and loads each listed PNG by name, expecting
 * the listed square size and white RGB in every pixel. A second test calls the tool's
 * MakeCircleImage and MakeBoxShadowImage directly and checks alpha values that pin down the
 * circle's rim and the box shadow's falloff.
 */
#include <gtest/gtest.h>
#include "engine/data/archive/FileArchive.h"
#include "engine/data/image/Image.h"
#include "tools/engine_textures/EngineTextureImages.h"

namespace brx
{
	// The archive the 2D renderer starts from: twelve white squares whose alpha carries the shape.
	TEST(EngineTextureArchive, HoldsTheCirclesAndShadowsAtTheirSizes)
	{
		const FileArchive archive(L"/64080");
		// ASSERT ends the test here, because every later load depends on the archive being open.
		ASSERT_TRUE(archive.isOpened());
		const std::pair<const wchar_t*, int32> entries[] = {
			{ L"engine_textures/circle128.png", 128 }, { L"engine_textures/circle64.png", 64 }, { L"engine_textures/circle32.png", 32 },
			{ L"engine_textures/circle16.png", 16 }, { L"engine_textures/circle8.png", 8 }, { L"engine_textures/circle4.png", 4 },
			{ L"engine_textures/box-shadow256.png", 256 }, { L"engine_textures/box-shadow128.png", 128 }, { L"engine_textures/box-shadow64.png", 64 },
			{ L"engine_textures/box-shadow32.png", 32 }, { L"engine_textures/box-shadow16.png", 16 }, { L"engine_textures/box-shadow8.png", 8 },
		};
		for (const auto& [name, side] : entries)
		{
			ArchivedFileReader reader = archive.load(name);
			const Image image(reader);
			// The entry name is streamed into the failure message so a wrong size points at the
			// file.
			EXPECT_EQ(image.size(), Size(side, side)) << String(name).narrow();
			for (const Color& pixel : image)
			{
				// Only RGB is compared, because alpha carries the shape. ASSERT stops at the first
				// bad pixel instead of reporting up to side × side failures.
				ASSERT_EQ(Color(pixel.r, pixel.g, pixel.b), Color(255, 255, 255)) << String(name).narrow();
			}
		}
	}

	TEST(EngineTextureArchive, CircleRimAndShadowProfile)
	{
		const Image circle = tools::MakeCircleImage(4);
		// The exact coverage of a disc of diameter 4: about a third in the corners, nearly all on the edges.
		EXPECT_NEAR(circle(0, 0).a, 85, 10);
		EXPECT_NEAR(circle(1, 0).a, 230, 10);
		// Pixel (1, 1) lies wholly inside a diameter-4 disc, so its coverage is exact rather than
		// approximate.
		EXPECT_EQ(circle(1, 1).a, 255);

		const Image shadow = tools::MakeBoxShadowImage(256);
		// For side 256 the two centre columns 127 and 128 are both fully opaque, and one step out
		// at 126 is already below 255.
		EXPECT_EQ(shadow(127, 127).a, 255);
		EXPECT_EQ(shadow(128, 128).a, 255);
		EXPECT_LT(shadow(126, 127).a, 255);
		// Row 0 is checked from column 0 to 254 and must be fully transparent.
		for (int32 x = 0; x < 255; ++x)
		{
			EXPECT_EQ(shadow(x, 0).a, 0) << "outermost ring";
		}
		// Along the middle row 128, each step from the left edge to the centre must keep or raise
		// alpha.
		for (int32 x = 1; x <= 127; ++x)
		{
			EXPECT_LE(shadow(x - 1, 128).a, shadow(x, 128).a) << "rises toward the centre";
		}
		// A quarter of the way across the middle row, alpha sits near 74, within 6.
		EXPECT_NEAR(shadow(64, 128).a, 74, 6);
	}
}

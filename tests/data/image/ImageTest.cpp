/*
 * Checks Image's in-memory operations: size limits, copy and move, resizing, scaling and its
 * automatic interpolation, half-size downsampling, overwriting, cutting rectangles, the multiply
 * paths, swapping channels, and refusing to save an empty image. Numbered gives every pixel a
 * distinct value, so array comparisons show where each pixel went.
 */
#include <gtest/gtest.h>
#include "engine/data/image/Image.h"
#include "engine/data/image/PixelMultiply.h"
#include "tests/data/image/ImageFixtures.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

using namespace brx;
using brx::test::Numbered;

TEST(ImageTest, ConstructionKeepsSidesUpTo8192)
{
	struct Case
	{
		int32 width, height;

		size_t pixels;

		int32 reportedWidth, reportedHeight;
	};
	// Each side may be at most 8192: 8192 × 8192 keeps all 67108864 pixels, while 8193 or a
	// negative side leaves no pixels and a 0 × 0 size. A zero width also holds no pixels but still
	// reports its height of 5.
	const Case cases[] = {
		{ 8192, 8192, 67108864, 8192, 8192 },
		{ 8193, 1, 0, 0, 0 },
		{ -1, 10, 0, 0, 0 },
		{ 0, 5, 0, 0, 5 },
		{ 3, 2, 6, 3, 2 },
	};
	for (const Case& c : cases)
	{
		const Image image(c.width, c.height);
		EXPECT_EQ(image.num_pixels(), c.pixels) << c.width << "x" << c.height;
		EXPECT_EQ(image.width(), c.reportedWidth);
		EXPECT_EQ(image.height(), c.reportedHeight);
	}
	const Image filled(2, 2, Color(1, 2, 3, 4));
	EXPECT_EQ(filled(1, 1), Color(1, 2, 3, 4));
	EXPECT_TRUE(Image(9000, 1, Color(1, 2, 3)).isEmpty());
}

TEST(ImageTest, CopyAndMoveSemantics)
{
	Image image = Numbered(3, 2);
	Image copy = image;
	EXPECT_EQ(copy.asArray(), image.asArray());
	copy = copy;
	EXPECT_EQ(copy.asArray(), image.asArray());

	Image moved = std::move(copy);
	EXPECT_EQ(moved.size(), Size(3, 2));
	// The moved-from image is left empty with a 0 × 0 size.
	EXPECT_TRUE(copy.isEmpty());
	EXPECT_EQ(copy.size(), Size(0, 0));
}

TEST(ImageTest, ResizeKeepsMemoryOrderAndZeroFillsGrowth)
{
	const Image original = Numbered(2, 3);
	Image image = original;
	// Resizing keeps pixels in memory order, not by position: the six pixels of 2 × 3 become 3 × 2
	// unchanged, and growing to 16 fills the ten new ones with transparent black.
	image.resize(3, 2);
	EXPECT_EQ(image.asArray(), original.asArray());
	image.resize(4, 4);
	ASSERT_EQ(image.num_pixels(), 16u);
	for (size_t i = 0; i < 6; ++i)
	{
		EXPECT_EQ(image.data()[i], original.data()[i]);
	}
	for (size_t i = 6; i < 16; ++i)
	{
		EXPECT_EQ(image.data()[i], Color(0, 0, 0, 0));
	}

	// A fill colour applies only when the size changes, and then to every pixel: shrinking to 2 ×
	// 2 keeps none of the old ones.
	image.resize(4, 4, Color(9, 9, 9, 9));
	EXPECT_EQ(image(0, 0), Color(0, 1, 2, 255)) << "the same size fills nothing";
	image.resize(2, 2, Color(9, 9, 9, 9));
	EXPECT_EQ(image.asArray(), Image(2, 2, Color(9, 9, 9, 9)).asArray());

	image.resize(-1, 2);
	EXPECT_TRUE(image.isEmpty());
	EXPECT_EQ(image.size(), Size(0, 0));
}

TEST(ImageTest, ScalingClampsSidesAndKeepsTheSource)
{
	Image image(10, 10, Color(10, 20, 30, 40));
	// Sides are clamped to at least 1 and at most 8192, so 0 × 0 gives one pixel of the flat
	// colour.
	image.scale(0, 0);
	EXPECT_EQ(image.size(), Size(1, 1));
	EXPECT_EQ(image(0, 0), Color(10, 20, 30, 40));

	const Image source = Numbered(10, 10);
	EXPECT_EQ(source.scaled(20000, 5).size(), Size(8192, 5));
	EXPECT_EQ(source.scaled(10, 10).asArray(), source.asArray());
	EXPECT_EQ(source.size(), Size(10, 10));

	Image factor = source;
	// A factor scales both sides: 10 × 0.55 = 5.5 becomes 5.
	factor.scale(0.55);
	EXPECT_EQ(factor.size(), Size(5, 5));

	Image target(3, 3);
	// An empty source empties the target instead of scaling it to 4 × 4.
	Image().scaleTo(target, 4, 4);
	EXPECT_TRUE(target.isEmpty());
	EXPECT_EQ(target.size(), Size(0, 0));
	source.scaleTo(target, Size(5, 4), Interpolation::Nearest);
	EXPECT_EQ(target.asArray(), source.scaled(5, 4, Interpolation::Nearest).asArray());
	target.scaleTo(target, 2, 2, Interpolation::Nearest);
	EXPECT_EQ(target.size(), Size(2, 2));
}

// Auto takes Area only when a side falls below half; otherwise Lanczos.
TEST(ImageTest, AutoInterpolationChoosesByShrinkage)
{
	const Image source = Numbered(100, 100);
	struct Case
	{
		int32 width, height;

		Interpolation expected;
	};
	// From 100 × 100, a height of 40 is below half and picks Area, even though the width of 60 is
	// not; 60 × 60 and 200 × 100 stay Lanczos.
	const Case cases[] = {
		{ 60, 40, Interpolation::Area },
		{ 60, 60, Interpolation::Lanczos },
		{ 200, 100, Interpolation::Lanczos },
	};
	for (const Case& c : cases)
	{
		EXPECT_EQ(source.scaled(c.width, c.height, Interpolation::Auto).asArray(), source.scaled(c.width, c.height, c.expected).asArray())
			<< c.width << "x" << c.height;
	}
}

TEST(ImageTest, FittedKeepsAspectRatio)
{
	const Image image(50, 20, Color(1, 1, 1));
	// With false, an image that already fits stays 50 × 20. With true, it is scaled by the smaller
	// side ratio: 100 / 50 = 2 gives 100 × 40, and 10 / 50 = 0.2 gives 10 × 4.
	EXPECT_EQ(image.fitted(100, 100, false).size(), Size(50, 20));
	EXPECT_EQ(image.fitted(100, 100, true).size(), Size(100, 40));
	EXPECT_EQ(image.fitted(10, 100, true).size(), Size(10, 4));
}

TEST(ImageTest, DownsampleHalfSpansTheWholeSource)
{
	EXPECT_TRUE(detail::downsampleHalf(Image()).isEmpty());
	EXPECT_EQ(detail::downsampleHalf(Image(1, 1, Color(5, 6, 7, 8))).asArray(), Image(1, 1, Color(5, 6, 7, 8)).asArray());

	const Image square = Numbered(3, 3);
	// Odd sides round down: 3 × 3 gives one pixel, the top-left.
	const Image half = detail::downsampleHalf(square);
	ASSERT_EQ(half.size(), Size(1, 1));
	EXPECT_EQ(half(0, 0), square(0, 0));

	const Image row = Numbered(5, 1);
	const Image halfRow = detail::downsampleHalf(row);
	ASSERT_EQ(halfRow.size(), Size(2, 1));
	// The output's first and last columns sit on the source's: from 5 columns, output column 1
	// reads column 4, and from 4 columns, below, it reads column 3.
	EXPECT_EQ(halfRow(0, 0), row(0, 0));
	EXPECT_EQ(halfRow(1, 0), row(4, 0));

	// Between two columns the value is interpolated and truncated.
	Image two(4, 2);
	two(0, 0) = two(0, 1) = Color(0, 0, 0, 0);
	two(1, 0) = two(1, 1) = Color(10, 10, 10, 10);
	two(2, 0) = two(2, 1) = Color(20, 20, 20, 20);
	two(3, 0) = two(3, 1) = Color(255, 255, 255, 255);
	const Image halfTwo = detail::downsampleHalf(two);
	ASSERT_EQ(halfTwo.size(), Size(2, 1));
	EXPECT_EQ(halfTwo(1, 0), Color(255, 255, 255, 255));
}

TEST(ImageTest, OverwriteClipsToBothImages)
{
	const Image source = Numbered(10, 10);
	Image target(5, 5);
	// A negative position clips the source's top-left: target (x, y) receives source (x + 3, y +
	// 3).
	source.overwrite(target, Point(-3, -3));
	for (int32 y = 0; y < 5; ++y)
	{
		for (int32 x = 0; x < 5; ++x)
		{
			EXPECT_EQ(target(x, y), source(x + 3, y + 3));
		}
	}

	Image untouched(4, 4, Color(7, 7, 7, 7));
	// Starting at the right edge, or ending at the left (-10 + 10 = 0), overlaps nothing and
	// writes nothing.
	source.overwrite(untouched, Point(4, 0));
	source.overwrite(untouched, Point(-10, 0));
	EXPECT_EQ(untouched.asArray(), Image(4, 4, Color(7, 7, 7, 7)).asArray());

	Image self = source;
	self.overwrite(self, Point(1, 1), Color(0, 0, 0, 0));
	EXPECT_EQ(self.asArray(), source.asArray());

	// Not blended: the target's pixels are replaced.
	Image partial(3, 3, Color(50, 50, 50, 50));
	Image(1, 1, Color(0, 0, 0, 0)).overwrite(partial, Point(1, 1), Color(255, 255, 255, 255));
	EXPECT_EQ(partial(1, 1), Color(0, 0, 0, 0));
	EXPECT_EQ(partial(0, 0), Color(50, 50, 50, 50));
}

// What a thumbnail cut relies on: the part inside, transparent black past the source's edges.
TEST(ImageTest, SubImageCutsARectangleAndPadsOutside)
{
	const Image source = Numbered(10, 10);
	const struct
	{
		const char* what;

		Rect rect;
	} cases[] = {
		{ "inside", Rect(2, 3, 4, 5) },
		{ "over the bottom-right edge", Rect(8, 7, 5, 6) },
		{ "over the top-left edge", Rect(-2, -1, 4, 4) },
		{ "wholly outside", Rect(20, 0, 3, 3) },
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.what);
		// The result always has the rectangle's size, wherever the rectangle lies.
		const Image part = source.subImage(c.rect);
		ASSERT_EQ(part.size(), Size(c.rect.w, c.rect.h));
		for (int32 y = 0; y < c.rect.h; ++y)
		{
			for (int32 x = 0; x < c.rect.w; ++x)
			{
				const int32 sx = c.rect.x + x;
				const int32 sy = c.rect.y + y;
				const bool inside = 0 <= sx && sx < 10 && 0 <= sy && sy < 10;
				EXPECT_EQ(part(x, y), inside ? source(sx, sy) : Color(0, 0, 0, 0));
			}
		}
	}
	// A side above 8192 or below zero gives the empty image.
	EXPECT_TRUE(source.subImage(Rect(0, 0, 8193, 1)).isEmpty());
	EXPECT_TRUE(source.subImage(Rect(0, 0, -1, 4)).isEmpty());
}

// The scalar path rounds down, the two vector paths to nearest; the scalar shortcuts
// (opaque white colour channels, opaque alpha) agree with the full product.
TEST(ImageTest, MultiplyPathsRoundAsTheirLevelSays)
{
	const Color source[] = { Color(255, 3, 128, 255), Color(1, 254, 77, 3) };
	struct Case
	{
		Color color;

		int32 level;

		Color expected0, expected1;
	};
	// Take the second source channel: 3 × 128 / 255 ≈ 1.51, which level 20 truncates to 1 and
	// levels 30 and 42 round to 2. Likewise, 3 × 60 / 255 ≈ 0.71 gives 0 at level 0 and 1 at level
	// 35. White colour channels pass the source through, and alpha 3 × 100 / 255 ≈ 1.18 gives 1 at
	// both levels.
	const Case cases[] = {
		{ Color(128, 128, 128, 255), 20, Color(128, 1, 64, 255), Color(0, 127, 38, 3) },
		{ Color(128, 128, 128, 255), 30, Color(128, 2, 64, 255), Color(1, 127, 39, 3) },
		{ Color(128, 128, 128, 255), 42, Color(128, 2, 64, 255), Color(1, 127, 39, 3) },
		{ Color(255, 255, 255, 100), 20, Color(255, 3, 128, 100), Color(1, 254, 77, 1) },
		{ Color(255, 255, 255, 100), 41, Color(255, 3, 128, 100), Color(1, 254, 77, 1) },
		{ Color(100, 50, 200, 60), 0, Color(100, 0, 100, 60), Color(0, 49, 60, 0) },
		{ Color(100, 50, 200, 60), 35, Color(100, 1, 100, 60), Color(0, 50, 60, 1) },
	};
	for (const Case& c : cases)
	{
		Color out[2];
		detail::MultiplyPixels(out, source, 2, c.color, c.level);
		EXPECT_EQ(out[0], c.expected0) << "level " << c.level;
		EXPECT_EQ(out[1], c.expected1) << "level " << c.level;
	}
}

TEST(ImageTest, SwapRBExchangesFirstAndThirdBytes)
{
	Image image(1, 1, Color(1, 2, 3, 4));
	image.swapRB();
	EXPECT_EQ(image(0, 0), Color(3, 2, 1, 4));
}

TEST(ImageTest, EmptyImagesAreNotSavedOrEncoded)
{
	test::LogCapture log;
	log.setMessageText(85, L"{}: \"{}\" empty");
	test::TempFolder folder;
	EXPECT_FALSE(Image().save(folder / L"a.png"));
	EXPECT_FALSE(Image().saveDDS(folder / L"a.dds", static_cast<DDSFormat>(0)));
	// Each refused save logs one Fail line naming the method and the path.
	ASSERT_EQ(log.lines().size(), 2u);
	EXPECT_EQ(log.lines()[0].level, LogLevel::Fail);
	EXPECT_EQ(log.lines()[0].text, L"Image::save: \"" + (folder / L"a.png") + L"\" empty");
	EXPECT_EQ(log.lines()[1].text, L"Image::saveDDS: \"" + (folder / L"a.dds") + L"\" empty");

	// Encoding to memory returns an unopened ByteArray and logs nothing.
	EXPECT_FALSE(Image().encodePNG().isOpened());
	EXPECT_FALSE(Image().encodeJPEG().isOpened());
	EXPECT_EQ(log.lines().size(), 2u) << "encoding to memory logs nothing";
	EXPECT_FALSE(test::FileExists(folder / L"a.png"));
}

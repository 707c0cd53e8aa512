/*
 * Exercises the font component through the engine's CFont instance and through Font handles:
 * creation limits, the null font used for id 0 and unknown ids, the shared release of copies,
 * measuring lines, tabs and fits, caching glyphs into a per-font atlas, writing text into images,
 * outline fonts and registering font files. Most tests need the started engine, while
 * AtlasHeightFor is checked on its own. Tests that reach into fontData read or change the cached
 * glyph table directly, so in them the order of setup and first draw matters.
 */
#include <gtest/gtest.h>
#include "engine/core/engine/BrixEngine.h"
#include "engine/data/binary/BinaryReader.h"
#include "engine/text_gui/font/CFont.h"
#include "engine/text_gui/font/Font.h"
#include "tests/graphics2d/StartedEngine.h"
#include "tests/support/LogCapture.h"

namespace brx
{
	namespace
	{
		class FontComponent : public test::StartedEngine
		{
		protected:
			void SetUp() override
			{
				StartedEngine::SetUp();
				if (!IsSkipped() && !HasFatalFailure())
				{
					// When the engine was not started, fonts stays null and gtest does not run the
					// test body.
					fonts = static_cast<CFont*>(BrixEngine::GetFont());
				}
			}

			CFont* fonts = nullptr;
		};

		// Counts the pixels of area whose alpha equals the given value. The area must lie inside
		// the image.
		[[nodiscard]] int32 CountAlpha(const Image& image, const Rect& area, const uint8 alpha)
		{
			int32 count = 0;
			for (int32 y = area.y; y < area.y + area.h; ++y)
			{
				for (int32 x = area.x; x < area.x + area.w; ++x)
				{
					count += image(x, y).a == alpha ? 1 : 0;
				}
			}
			return count;
		}
	}

	TEST_F(FontComponent, CreationChecksNameAndSize)
	{
		struct Case
		{
			String name;
			int32 size;
			bool made;
			const wchar_t* message;
		};
		// Names of up to 31 characters and sizes from 1 to 128 are accepted. For each rejected
		// case, the first captured log line must carry the listed message.
		const Case cases[] = {
			{ String(31, L'x'), 12, true, nullptr },
			{ String(32, L'x'), 12, false, L"フォントの名前が長すぎるため、Font の作成に失敗しました。" },
			{ L"Tahoma", 1, true, nullptr },
			{ L"Tahoma", 128, true, nullptr },
			{ L"Tahoma", 0, false, L"Font のサイズは 1 以上 128 以下にしてください。" },
			{ L"Tahoma", 129, false, L"Font のサイズは 1 以上 128 以下にしてください。" },
			{ L"", 12, false, L"CFont: 空のフォント名です。" },
		};
		for (const Case& c : cases)
		{
			test::LogCapture log;
			const uint32 id = fonts->create(c.name, c.size, FontStyle::Regular);
			EXPECT_EQ(id != 0, c.made) << c.size;
			if (c.message)
			{
				ASSERT_FALSE(log.lines().empty());
				EXPECT_EQ(log.lines().front().text, String(c.message));
			}
			// The id is released in every case, including the 0 returned by a failed creation.
			fonts->release(id);
		}
	}

	TEST(FontData, AtlasHeightFollowsTheSize)
	{
		// Each pair is a font size and its starting atlas height: sizes 1 to 16 give 160, 17 to 32
		// give 256, 33 gives 384, and 65 to 128 give 512.
		const std::pair<int32, int32> cases[] = { { 1, 160 }, { 16, 160 }, { 17, 256 }, { 32, 256 }, { 33, 384 }, { 65, 512 }, { 128, 512 } };
		for (const auto& [size, height] : cases)
		{
			EXPECT_EQ(FontData::AtlasHeightFor(size), height) << size;
		}
	}

	TEST_F(FontComponent, FailedFontAndUnknownIdsUseTheNullFont)
	{
		const Font failed(12, L"");
		EXPECT_EQ(failed.id(), 0u);
		// A failed font falls back to the null font, so its height equals a default Font's height.
		EXPECT_EQ(failed.height(), Font().height());
		EXPECT_GT(failed.height(), 0);
		// Looking up an id that is not stored must not add an entry to the table.
		const size_t before = fonts->fontCount();
		EXPECT_EQ(fonts->getSize(987654), 24);
		EXPECT_EQ(fonts->getName(987654), String(L"Meiryo"));
		EXPECT_EQ(fonts->region(987654, L"A", 1.0), fonts->region(0, L"A", 1.0));
		EXPECT_EQ(fonts->fontCount(), before);
		// Releasing id 0 must not remove the null font's entry.
		fonts->release(0);
		EXPECT_EQ(fonts->fontCount(), before);
	}

	TEST_F(FontComponent, LastCopyReleasesTheFontOnce)
	{
		const size_t before = fonts->fontCount();
		{
			// The optional lets the original be destroyed while its copy still holds the id.
			std::optional<Font> first(Font(20, L"Tahoma"));
			ASSERT_NE(first->id(), 0u);
			const Font copy = *first;
			first.reset();
			// The copy keeps the one shared entry alive, and copying added no second entry.
			EXPECT_EQ(fonts->fontCount(), before + 1);
			EXPECT_GT(copy.region(L"Ab").w, 0);
		}
		EXPECT_EQ(fonts->fontCount(), before);
	}

	TEST_F(FontComponent, MeasuresLinesTabsAndFits)
	{
		const Font font(20, L"Tahoma");
		const int32 lineHeight = font.height();
		EXPECT_EQ(font.region(L""), Rect(0, 0, 0, lineHeight));
		EXPECT_EQ(font.region(L"A\n").h, lineHeight);
		// A trailing break adds no line, but an empty line between two others does, so "A\n\nB" is
		// three lines high.
		EXPECT_EQ(font.region(L"A\n\nB").h, 3 * lineHeight);
		EXPECT_EQ(font.region(L"\n").h, lineHeight);
		const int32 space = font.region(L" ").w;
		ASSERT_GT(space, 0);
		// A tab measures as eight space widths, and a second tab adds another eight.
		EXPECT_EQ(font.region(L"\t").w, 8 * space);
		EXPECT_EQ(font.region(L"\t\t").w, 16 * space);
		EXPECT_EQ(font.region(L"x", Point(5, 7)).pos(), Point(5, 7));

		EXPECT_EQ(font.fitCount(L"abc", 0), 0);
		EXPECT_EQ(font.fitCount(L"abc", 1e6), 3);
		// Counting stops at the line break and includes it, so "ab\ncd" fits 3 characters, not 5.
		EXPECT_EQ(font.fitCount(L"ab\ncd", 1e6), 3);
		// Drawing caches the glyphs; measuring must give the same answer either way.
		const Rect measured = font.region(L"Wave\tya");
		const RectF drawn = font.draw(L"Wave\tya", Vec2(3, 4));
		// The drawn rectangle is placed at the pen position with the measured size.
		EXPECT_EQ(RectF(3, 4, measured.w, measured.h), drawn);
		EXPECT_EQ(font.region(L"Wave\tya"), measured);
		EXPECT_EQ(font.draw(L"", Vec2(1, 2)), RectF(1, 2, 0, lineHeight));
	}

	TEST_F(FontComponent, DrawAtCentresOnTheRegion)
	{
		const Font font(20, L"Tahoma");
		const Rect size = font.region(L"Hi");
		const RectF drawn = font(L"Hi").drawAt(Vec2(100, 50));
		// The halves use integer division, so a region 15 wide puts x at 100 - 7 = 93.
		EXPECT_EQ(drawn.x, 100 - size.w / 2);
		EXPECT_EQ(drawn.y, 50 - size.h / 2);
	}

	TEST_F(FontComponent, GlyphRegions)
	{
		const Font font(20, L"Tahoma");
		const TextureRegion space = fonts->getGlyph(font.id(), L' ');
		// A space has an advance but no bitmap height.
		EXPECT_EQ(space.size.y, 0);
		EXPECT_EQ(space.size.x, font.region(L" ").w);
		EXPECT_EQ(fonts->getGlyph(font.id(), L'\n').size, Vec2(0, 0));
		const TextureRegion a = fonts->getGlyph(font.id(), L'A');
		EXPECT_GT(a.size.x, 0);
		EXPECT_GT(a.size.y, 0);
		EXPECT_FALSE(a.texture.isEmpty());
	}

	TEST_F(FontComponent, GlyphWiderThanTheAtlasIsLeftOut)
	{
		const Font font(60, L"Tahoma");
		const auto data = fonts->fontData(font.id());
		// This has to come before the first draw, since drawing is what caches the glyphs.
		data->atlasWidth = 16;
		font.draw(L".W");
		const GlyphInfo& wide = data->glyphs.at(L'W');
		// The 60-pixel W cannot fit a 16-wide atlas. It keeps its advance but gets no bitmap,
		// while the small period is still stored.
		EXPECT_EQ(wide.bitmapSize, 0);
		EXPECT_GT(wide.advanceX, 16);
		EXPECT_NE(data->glyphs.at(L'.').bitmapSize, 0);
	}

	TEST_F(FontComponent, AtlasGrowsAndKeepsDrawing)
	{
		const Font font(16, L"Tahoma");
		const auto data = fonts->fontData(font.id());
		String text;
		// Six hundred consecutive ideographs from U+4E00, enough glyphs to push the atlas past its
		// starting height.
		for (wchar_t ch = 0x4E00; ch < 0x4E00 + 600; ++ch)
		{
			text.push_back(ch);
		}
		font.draw(text);
		// AtlasHeightFor(16) is 160, so a height of 240 or more shows that the atlas grew. The
		// texture must follow the new height.
		EXPECT_GE(data->atlasHeight, 240);
		EXPECT_EQ(data->atlas.height(), data->atlasHeight);
		EXPECT_EQ(data->glyphs.count(L'\x4E00'), 1u);
	}

	TEST_F(FontComponent, OverwriteAndPaintIntoAnImage)
	{
		const Font font(30, L"Tahoma");
		const Rect box(0, 0, 60, 60);
		Image replaced(60, 60, Color(0, 0, 255, 255));
		const Rect written = fonts->overwrite(font.id(), replaced, L"I", Point(10, 0), 1.0, Color(255, 0, 0, 255));
		EXPECT_EQ(written.pos(), Point(10, 0));
		// overwrite replaces the pixels of the glyph box, alpha included.
		EXPECT_GT(CountAlpha(replaced, box, 255), 0);
		EXPECT_GT(CountAlpha(replaced, box, 0), 0) << "the glyph box is transparent where the glyph has no coverage";
		EXPECT_EQ(replaced(0, 59), Color(0, 0, 255, 255)) << "outside the glyph box nothing changes";

		Image painted(60, 60, Color(0, 0, 255, 255));
		fonts->paint(font.id(), painted, L"I", Point(10, 0), 1.0, Color(255, 0, 0, 255));
		// paint blends onto the image instead.
		EXPECT_EQ(CountAlpha(painted, box, 255), 60 * 60) << "painting keeps the image's alpha";
		int32 red = 0;
		for (int32 y = 0; y < 60; ++y)
		{
			for (int32 x = 0; x < 60; ++x)
			{
				red += painted(x, y) == Color(255, 0, 0, 255) ? 1 : 0;
				// Red and blue both have zero green, so any blend of the two must have zero green
				// too.
				EXPECT_EQ(painted(x, y).g, 0);
			}
		}
		EXPECT_GT(red, 0);
		// Text far off the image is clipped, not written outside it.
		fonts->paint(font.id(), painted, L"Clip", Point(50, 40), 1.0, Color(255, 0, 0, 255));
		// The negative origin covers the left and top edges, and the call before it covers the
		// right and bottom. No expectation follows; the calls only have to return.
		fonts->overwrite(font.id(), painted, L"Clip", Point(-20, -20), 1.0, Color(255, 0, 0, 255));
	}

	TEST_F(FontComponent, OutlineFonts)
	{
		const Font font(20, L"Tahoma", FontStyle::Outline);
		ASSERT_NE(font.id(), 0u);
		FontOutlineParameters parameters;
		parameters.outlineColor = Color(0, 255, 0, 255);
		parameters.innerColor = Color(255, 0, 0, 255);
		parameters.thickness = 2.0;
		// The parameters can be set while no glyph of this font has been drawn.
		EXPECT_TRUE(fonts->setOutlineParameters(font.id(), parameters));
		EXPECT_EQ(font.region(L"A").h, fonts->getMetrics(font.id()).tmHeight / 4);

		Image image(60, 60, Color(0, 0, 0, 0));
		fonts->overwrite(font.id(), image, L"O", Point(5, 5), 1.0, Color(255, 255, 255, 255));
		int32 outline = 0;
		for (int32 y = 0; y < 60; ++y)
		{
			for (int32 x = 0; x < 60; ++x)
			{
				outline += image(x, y).g > 200 ? 1 : 0;
			}
		}
		EXPECT_GT(outline, 0);

		font.draw(L"Oa");
		// Once glyphs have been drawn, the call fails, the thickness stays 2.0 and the cached
		// glyphs are kept.
		EXPECT_FALSE(fonts->setOutlineParameters(font.id(), FontOutlineParameters()));
		EXPECT_EQ(fonts->getOutlineParameters(font.id()).thickness, 2.0);
		EXPECT_NE(fonts->fontData(font.id())->glyphs.at(L'O').bitmapSize, 0);
	}

	TEST_F(FontComponent, RegistersFontFiles)
	{
		BinaryReader reader(L"Z:/usr/share/fonts/truetype/umeplus/umeplus-p-gothic.ttf");
		if (!reader.isOpened())
		{
			// The test depends on that package file, so it is skipped before anything is
			// registered.
			GTEST_SKIP() << "the font package is not installed";
		}
		EXPECT_TRUE(Font::Register(reader));
		BinaryReader missing(L"Z:/no/such/font.ttf");
		{
			test::LogCapture log;
			EXPECT_FALSE(Font::Register(missing));
			ASSERT_FALSE(log.lines().empty());
			EXPECT_EQ(log.lines().back().text, String(L"IReader からのフォントのシステム登録に失敗しました。"));
		}
		const String path = L"Z:/usr/share/fonts/truetype/umeplus/umeplus-gothic.ttf";
		EXPECT_TRUE(fonts->registerFont(path));
		test::LogCapture log;
		// Registering a path that is already registered still succeeds, but it logs exactly one
		// warning.
		EXPECT_TRUE(fonts->registerFont(path));
		ASSERT_EQ(log.lines().size(), 1u);
		EXPECT_EQ(log.lines()[0].level, LogLevel::Warning);
		// A path with no file behind it fails.
		EXPECT_FALSE(fonts->registerFont(L"Z:/no/such/font.ttf"));
	}
}

/*
 * Tests the GDI+ component: saving GIF and TIFF to files and encoding them to memory with
 * identical bytes, decoding back to the same pixels, reporting failures, and decoding GIFs as a
 * first frame or as every frame. Most tests hold a GDIPlusStandIn for their length, so a started
 * component is registered while they run. GIF input is built byte by byte by TinyGIF, so each
 * frame's indices and colours are known exactly and oversized screens cost only a few bytes.
 */
#include <gtest/gtest.h>
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>
#include "engine/core/engine/BrixEngine.h"
#include "engine/data/gdiplus/CGDIPlus.h"
#include "engine/data/image/CodecIO.h"
#include "engine/data/image/Image.h"
#include "engine/data/image/gif/GIFCodec.h"
#include "engine/data/memory/ByteArray.h"
#include "engine/data/memory/MemoryWriter.h"
#include "tests/data/gdiplus/GDIPlusFixture.h"
#include "tests/data/image/ImageFixtures.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

using namespace brx;

namespace
{
	// Copies the writer's bytes into a string so they can be compared with a file's contents and
	// passed to the decoder.
	std::string Bytes(const MemoryWriter& writer)
	{
		return std::string(reinterpret_cast<const char*>(writer.data()), static_cast<size_t>(writer.size()));
	}

	// Colours every GIF palette holds, so GIF round trips can be exact.
	Image WebColours(const int32 width, const int32 height)
	{
		Image image(width, height);
		for (int32 y = 0; y < height; ++y)
		{
			for (int32 x = 0; x < width; ++x)
			{
				// Each channel takes one of six levels 0, 51, ..., 255; at (7, 2) red is 51, green
				// 102 and blue is level (9 / 3) % 6 = 3, that is 153.
				image(x, y) = Color(static_cast<uint8>(0x33 * (x % 6)), static_cast<uint8>(0x33 * (y % 6)), static_cast<uint8>(0x33 * ((x + y) / 3 % 6)), 255);
			}
		}
		return image;
	}

	// One image for TinyGIF: its place and size on the logical screen and its pixels as indices
	// into the four-entry local table.
	struct TinyFrame
	{
		uint32 left, top, width, height;

		std::vector<uint8> indices;

		// -1: no transparent index.
		int32 transparent;
	};

	// A GIF with four-colour frames, written by hand: each pair of pixels follows a clear
	// code, so every code stays 3 bits wide.
	std::string TinyGIF(const uint32 width, const uint32 height, const std::vector<TinyFrame>& frames)
	{
		// GIF stores its numbers little-endian in 16 bits: 300 becomes the bytes 0x2C, 0x01.
		const auto u16 = [](const uint32 v) { return std::string{ static_cast<char>(v & 0xFF), static_cast<char>(v >> 8) }; };
		std::string bytes = "GIF89a" + u16(width) + u16(height) + std::string("\x00\x00\x00", 3);
		for (const TinyFrame& frame : frames)
		{
			const char transparentFlag = frame.transparent >= 0 ? 1 : 0;
			// Graphic control extension before each image: only the transparency flag may be set,
			// the delay is zero, and with no transparent index the index byte is 0 and goes
			// unused.
			bytes += std::string("\x21\xF9\x04", 3) + transparentFlag + u16(0) + static_cast<char>(std::max(frame.transparent, 0)) + '\0';
			// Image descriptor asking for a local table of four entries; TinyColours repeats those
			// colours in the same order.
			bytes += "\x2C" + u16(frame.left) + u16(frame.top) + u16(frame.width) + u16(frame.height) + "\x81";
			bytes += std::string("\x00\x00\x00\xFF\x00\x00\x00\xFF\x00\x00\x00\xFF", 12);

			std::vector<uint32> codes;
			for (size_t i = 0; i < frame.indices.size(); ++i)
			{
				// A clear code (4, as the minimum code size is 2) before every pair: after a clear
				// the first code adds no entry and the second adds entry 6, so the table stays at
				// 7 entries and never reaches 8, where readers widen codes to 4 bits.
				if (i % 2 == 0)
				{
					codes.push_back(4);
				}
				codes.push_back(frame.indices[i]);
			}
			codes.push_back(5);
			std::string data;
			uint32 bits = 0;
			int32 count = 0;
			for (const uint32 code : codes)
			{
				// Codes are packed least significant bit first; each full byte goes out at once,
				// and a last partial byte is padded with zeros.
				bits |= code << count;
				count += 3;
				while (count >= 8)
				{
					data += static_cast<char>(bits & 0xFF);
					bits >>= 8;
					count -= 8;
				}
			}
			if (count > 0)
			{
				data += static_cast<char>(bits);
			}
			// Minimum code size 2, then the data in sub-blocks of at most 255 bytes, each prefixed
			// by its length, and a zero-length block to close the image.
			bytes += '\x02';
			for (size_t i = 0; i < data.size(); i += 255)
			{
				const std::string block = data.substr(i, 255);
				bytes += static_cast<char>(block.size()) + block;
			}
			bytes += '\0';
		}
		return bytes + "\x3B";
	}

	// Colours by palette index; index 0 is transparent in frames that set a transparent index of
	// 0.
	const Color TinyColours[4] = { Color(0, 0, 0), Color(255, 0, 0), Color(0, 255, 0), Color(0, 0, 255) };
}

TEST(GDIPlusTest, StartsWithBothEncoders)
{
	test::LogCapture log;
	test::GDIPlusStandIn gdiplus;
	ASSERT_TRUE(gdiplus.started());
	EXPECT_TRUE(log.lines().empty());
}

TEST(GDIPlusTest, ComponentWithoutEncodersRefusesToEncode)
{
	// Never initialised, so every save and encode is refused without writing a byte or creating
	// the file.
	CGDIPlus unstarted;
	const Image image = WebColours(4, 4);
	test::TempFolder folder;
	MemoryWriter writer;
	EXPECT_FALSE(unstarted.saveGIF(folder / L"a.gif", image));
	EXPECT_FALSE(unstarted.saveTIFF(folder / L"a.tif", image));
	EXPECT_FALSE(unstarted.encodeGIF(writer, image));
	EXPECT_FALSE(unstarted.encodeTIFF(writer, image));
	EXPECT_EQ(writer.size(), 0);
	EXPECT_FALSE(test::FileExists(folder / L"a.gif"));
}

TEST(GDIPlusTest, EncodesAndDecodesBothFormats)
{
	test::GDIPlusStandIn gdiplus;
	ASSERT_TRUE(gdiplus.started());
	CGDIPlus& component = gdiplus.component();
	test::TempFolder folder;

	Image translucent = test::Gradient(13, 7);
	struct Case
	{
		const char* name;

		// Member pointers let one loop drive both the file path and the memory path of each
		// format.
		bool (CGDIPlus::*save)(const String&, const Image&);

		bool (CGDIPlus::*encode)(IWriter&, const Image&);

		Image image;

		const char* signature;
	};
	// GIF gets opaque web colours so its palette loses nothing; TIFF gets a translucent gradient
	// so alpha is checked too.
	const Case cases[] = {
		{ "GIF", &CGDIPlus::saveGIF, &CGDIPlus::encodeGIF, WebColours(17, 9), "GIF8" },
		{ "TIFF", &CGDIPlus::saveTIFF, &CGDIPlus::encodeTIFF, translucent, "II*" },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		// Missing folders on the way are made.
		const String path = folder / (String(L"a/b/") + (c.name[0] == 'G' ? L"x.gif" : L"x.tif"));
		ASSERT_TRUE((component.*c.save)(path, c.image));
		MemoryWriter writer;
		ASSERT_TRUE((component.*c.encode)(writer, c.image));
		const std::string bytes = Bytes(writer);
		EXPECT_EQ(bytes.substr(0, std::strlen(c.signature)), c.signature);
		EXPECT_EQ(test::ReadFileBytes(path), bytes);

		// Decoding through the platform must give back exactly the pixels encoded, alpha included.
		const Image decoded = gdiplus.decode(bytes);
		ASSERT_EQ(decoded.size(), c.image.size());
		EXPECT_EQ(decoded.asArray(), c.image.asArray());
	}

	// The library decoder reads what the platform wrote.
	EXPECT_EQ(Image(folder / L"a/b/x.tif").asArray(), translucent.asArray());
}

TEST(GDIPlusTest, FailedSavesAndEncodesAreReported)
{
	test::GDIPlusStandIn gdiplus;
	ASSERT_TRUE(gdiplus.started());
	CGDIPlus& component = gdiplus.component();
	test::TempFolder folder;
	// A regular file where a folder would have to be, so no save below it can make its path.
	const String blocked = folder / L"file";
	ASSERT_TRUE(test::WriteFileBytes(blocked, "x"));
	const Image image = WebColours(8, 8);

	EXPECT_FALSE(component.saveGIF(blocked + L"/a.gif", image));
	EXPECT_FALSE(component.saveTIFF(blocked + L"/a.tif", image));
	EXPECT_FALSE(component.saveTIFF(folder / L"empty.tif", Image()));
	// Writers given capacities of 0 and of 10 bytes; each encode must report failure.
	for (const size_t capacity : { size_t(0), size_t(10) })
	{
		test::FailingWriter writer(capacity);
		EXPECT_FALSE(component.encodeGIF(writer, image));
		test::FailingWriter tiffWriter(capacity);
		EXPECT_FALSE(component.encodeTIFF(tiffWriter, image));
	}
}

TEST(GDIPlusTest, DecodesFirstFrameOrEveryFrame)
{
	test::GDIPlusStandIn gdiplus;
	ASSERT_TRUE(gdiplus.started());
	// A full 4 x 3 frame whose index 0 is transparent, then an opaque 2 x 1 frame at (1, 1).
	const std::string bytes = TinyGIF(4, 3, {
		{ 0, 0, 4, 3, { 1, 2, 3, 0, 0, 1, 2, 3, 3, 2, 1, 0 }, 0 },
		{ 1, 1, 2, 1, { 2, 3 }, -1 },
	});
	test::TempFolder folder;
	const String path = folder / L"tiny.gif";
	ASSERT_TRUE(test::WriteFileBytes(path, bytes));

	ByteArray reader = test::BytesOf(bytes);
	const Image first = gifIO::Decode(reader);
	ASSERT_EQ(first.size(), Size(4, 3));
	const std::vector<uint8> indices = { 1, 2, 3, 0, 0, 1, 2, 3, 3, 2, 1, 0 };
	for (size_t i = 0; i < indices.size(); ++i)
	{
		if (indices[i] == 0)
		{
			EXPECT_EQ(first.data()[i].a, 0) << "pixel " << i;
		}
		else
		{
			EXPECT_EQ(first.data()[i], TinyColours[indices[i]]) << "pixel " << i;
		}
	}

	// The platform decoder reads the file and returns both frames; its first must equal the
	// single-frame decode above.
	const Array<Image> frames = gdiplus.component().decodeAnimatedGIF(path);
	ASSERT_EQ(frames.size(), 2u);
	EXPECT_EQ(frames[0].asArray(), first.asArray());
	// The platform gives each frame at the size it reports for it (Wine: composed onto the screen).
	EXPECT_FALSE(frames[1].isEmpty());
}

TEST(GDIPlusTest, UnreadableInputGivesEmptyResults)
{
	test::GDIPlusStandIn gdiplus;
	ASSERT_TRUE(gdiplus.started());
	EXPECT_TRUE(gdiplus.decode("GIF89a but not really").isEmpty());
	EXPECT_TRUE(gdiplus.decode("").isEmpty());
	test::TempFolder folder;
	EXPECT_TRUE(gdiplus.component().decodeAnimatedGIF(folder / L"missing.gif").isEmpty());
}

// A logical screen larger than an image can be is refused before the platform decodes
// it, and an animation's frames together must fit a budget: three frames of a
// 8192 x 8192 screen take 768 MiB from a file of a hundred bytes.
TEST(GDIPlusTest, OversizedScreensAndAnimationsAreRefused)
{
	test::GDIPlusStandIn gdiplus;
	ASSERT_TRUE(gdiplus.started());
	test::TempFolder folder;
	const TinyFrame frame{ 0, 0, 2, 1, { 1, 2 }, -1 };

	// A screen, or a frame on a small screen, wider than an image can be.
	for (const std::string& wide : { TinyGIF(65535, 2, { frame }), TinyGIF(2, 1, { frame, TinyFrame{ 0, 0, 9000, 1, { 1, 2 }, -1 } }) })
	{
		ByteArray reader = test::BytesOf(wide);
		// Refused before any pixels are made, and the animated path below refuses it as well.
		EXPECT_TRUE(gifIO::Decode(reader).isEmpty());
		ASSERT_TRUE(test::WriteFileBytes(folder / L"wide.gif", wide));
		EXPECT_TRUE(gdiplus.component().decodeAnimatedGIF(folder / L"wide.gif").isEmpty());
	}

	// Each 2 x 1 frame counts at the full screen size, 8192 x 8192 x 4 bytes, that is 256 MiB, so
	// three of them exceed the budget.
	ASSERT_TRUE(test::WriteFileBytes(folder / L"many.gif", TinyGIF(8192, 8192, { frame, frame, frame })));
	test::LogCapture log;
	EXPECT_TRUE(gdiplus.component().decodeAnimatedGIF(folder / L"many.gif").isEmpty());
	// The refusal is recorded as Unsupported instead of being logged.
	EXPECT_EQ(detail::LastImageRefusal(), detail::ImageRefusal::Unsupported);
	EXPECT_TRUE(log.lines().empty()) << "a refusal says nothing";
}

TEST(GDIPlusTest, EngineHoldsTheComponent)
{
	::SetEnvironmentVariableW(L"BRX_TEST_MODE", L"1");
	BrixEngine engine;
	// The engine's GDI+ component must be a CGDIPlus that starts; the GIF decode below then runs
	// with it in place.
	auto* component = dynamic_cast<CGDIPlus*>(BrixEngine::GetGDIPlus());
	ASSERT_NE(component, nullptr);
	ASSERT_TRUE(component->init());
	const std::string bytes = TinyGIF(2, 1, { { 0, 0, 2, 1, { 1, 3 }, -1 } });
	ByteArray reader = test::BytesOf(bytes);
	const Image image = gifIO::Decode(reader);
	ASSERT_EQ(image.size(), Size(2, 1));
	EXPECT_EQ(image(1, 0), TinyColours[3]);
}

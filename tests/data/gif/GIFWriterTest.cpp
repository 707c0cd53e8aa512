/*
 * Tests the GIF encoder at two levels: the step functions BeginFile, WriteFrame and EndFile,
 * driven over a GIFWriterState whose output is a memory writer or a failing writer, and the Save
 * and AnimatedGIFWriter entry points that write files. An independent reader (ReadGIF) parses the
 * bytes written, for structure, indices, sub-blocks and dictionary resets. The bytes are also
 * decoded by GDI+ or by the engine's Image loader so that pixels can be compared. BeginFile must
 * come before any WriteFrame and EndFile must come last, and a state with no output refuses each
 * step. The helpers build deterministic images: seeded random colours, and flat bands with a
 * transparent corner.
 */
#include <gtest/gtest.h>
#include <algorithm>
#include <random>
#include <string>
#include "engine/data/image/Image.h"
#include "engine/data/image/gif/AnimatedGIFWriter.h"
#include "engine/data/image/gif/GIFCodec.h"
#include "engine/data/image/gif/GIFWriter.h"
#include "engine/data/memory/MemoryWriter.h"
#include "tests/data/gdiplus/GDIPlusFixture.h"
#include "tests/data/gif/GIFReader.h"
#include "tests/data/image/ImageFixtures.h"
#include "tests/support/TempFolder.h"

using namespace brx;
using test::GIFFile;
using test::ReadGIF;

namespace
{
	// Copies exactly writer.size() bytes into a std::string, so embedded zero bytes are kept and
	// the result can be compared with byte literals or passed to ReadGIF.
	std::string Bytes(const MemoryWriter& writer)
	{
		return std::string(reinterpret_cast<const char*>(writer.data()), static_cast<size_t>(writer.size()));
	}

	struct FrameInput
	{
		const Image* image;

		// Passed to WriteFrame unchanged; KeptFramesWriteOnlyChangedPixels shows how values 2 and
		// 3 differ for a second frame.
		int32 mode;

		bool dither = false;
	};

	// A whole file through the encoder's own steps, into memory.
	std::string WriteFrames(const std::vector<FrameInput>& frames, const uint32 delay = 0)
	{
		// Every frame is encoded at the first frame's width and height, so the list must not be
		// empty. Each step is checked with EXPECT, so a failed step is reported but the bytes
		// written so far are still returned.
		MemoryWriter writer;
		gifIO::GIFWriterState state;
		state.output = &writer;
		const Image& first = *frames.front().image;
		EXPECT_TRUE(gifIO::BeginFile(state, first.width(), first.height(), delay));
		for (const FrameInput& frame : frames)
		{
			EXPECT_TRUE(gifIO::WriteFrame(state, frame.image->dataAsUint8(), first.width(), first.height(), delay, frame.mode, 8, frame.dither));
		}
		EXPECT_TRUE(gifIO::EndFile(state));
		return Bytes(writer);
	}

	Image RandomColours(const int32 width, const int32 height, const uint32 seed)
	{
		// The generator is seeded, so a given seed always gives the same image. Each pixel takes
		// three draws truncated to their low byte and is fully opaque.
		std::mt19937 random(seed);
		Image image(width, height);
		for (Color& pixel : image)
		{
			pixel = Color(static_cast<uint8>(random()), static_cast<uint8>(random()), static_cast<uint8>(random()), 255);
		}
		return image;
	}

	// Six flat colours in bands, and a transparent corner.
	Image Bands(const int32 width, const int32 height)
	{
		const Color colours[] = { Color(255, 0, 0), Color(0, 128, 0), Color(0, 0, 255), Color(255, 255, 0), Color(17, 34, 51), Color(255, 255, 255) };
		Image image(width, height);
		for (int32 y = 0; y < height; ++y)
		{
			for (int32 x = 0; x < width; ++x)
			{
				// The 3 x 3 top-left corner has alpha 0. Elsewhere the band is (x + 2y) / 5 mod 6;
				// for example x = 7, y = 4 gives 15 / 5 = 3, the yellow entry.
				image(x, y) = (x < 3 && y < 3) ? Color(90, 90, 90, 0) : colours[(x + 2 * y) / 5 % 6];
			}
		}
		return image;
	}

	// Opaque pixels keep their colour; the others come back transparent when the encoder keeps transparency.
	void ExpectSameVisible(const Image& decoded, const Image& source, const bool keepsTransparency = true)
	{
		ASSERT_EQ(decoded.size(), source.size());
		for (size_t i = 0; i < source.num_pixels(); ++i)
		{
			const Color& s = source.data()[i];
			const Color& d = decoded.data()[i];
			// Only fully opaque source pixels must come back unchanged. Any alpha below 255 counts
			// as not opaque, and such pixels go unchecked when keepsTransparency is false.
			if (s.a == 255)
			{
				ASSERT_EQ(d, s) << "pixel " << i;
			}
			else if (keepsTransparency)
			{
				ASSERT_EQ(d.a, 0) << "pixel " << i;
			}
		}
	}
}

TEST(GIFWriterTest, OneRedPixelFile)
{
	test::TempFolder folder;
	const String path = folder / L"red.gif";
	// The last argument, false, selects the engine's own encoder rather than GDI+, as the
	// useGDIPlus loop below shows.
	ASSERT_TRUE(gifIO::Save(Image(1, 1, Color(255, 0, 0)), path, false));

	// The expected file is built in pieces and compared byte for byte with the saved one, so any
	// change to block order, table size or code widths fails here.
	std::string expected = std::string("GIF89a\x01\x00\x01\x00\xF0\x00\x00", 13) + std::string(6, '\0');
	expected += std::string("\x21\xF9\x04\x05\x00\x00\x00\x00", 8);
	expected += std::string("\x2C\x00\x00\x00\x00\x01\x00\x01\x00\x87", 10);
	// The 768 bytes are 256 entries of three bytes each. Byte 765 = 255 * 3 is the first byte of
	// entry 255 and the only non-zero byte, which matches the single index 255 found below.
	std::string table(768, '\0');
	table[765] = '\xFF';
	expected += table;
	// Codes clear, 255, clear, end at 9 bits each.
	expected += std::string("\x08\x05\x00\xFF\x01\x0C\x08\x00\x3B", 9);
	EXPECT_EQ(test::ReadFileBytes(path), expected);

	// The same bytes go through the independent reader: one frame, no looping for a single-image
	// save, and the red pixel stored as index 255.
	const GIFFile file = ReadGIF(expected);
	EXPECT_FALSE(file.looping);
	ASSERT_EQ(file.frames.size(), 1u);
	EXPECT_EQ(file.frames[0].indices, std::vector<uint8>{ 255 });
}

TEST(GIFWriterTest, PixelsNotOpaqueAreTransparent)
{
	test::GDIPlusStandIn gdiplus;
	ASSERT_TRUE(gdiplus.started());
	Image image(2, 1);
	image(0, 0) = Color(255, 0, 0, 255);
	image(1, 0) = Color(0, 255, 0, 128);
	const std::string bytes = WriteFrames({ { &image, 1 } });
	const GIFFile file = ReadGIF(bytes);
	ASSERT_EQ(file.frames.size(), 1u);
	ASSERT_TRUE(file.frames[0].decoded);
	// Alpha 128 is not opaque, so the second pixel takes index 0, which is also the frame's
	// transparent index. The opaque red pixel must use some other index.
	EXPECT_NE(file.frames[0].indices[0], 0);
	EXPECT_EQ(file.frames[0].indices[1], 0);
	EXPECT_EQ(file.frames[0].transparentIndex, 0);

	const Image decoded = gdiplus.decode(bytes);
	ASSERT_EQ(decoded.size(), Size(2, 1));
	EXPECT_EQ(decoded(0, 0), Color(255, 0, 0, 255));
	EXPECT_EQ(decoded(1, 0).a, 0);
}

TEST(GIFWriterTest, KeptFramesWriteOnlyChangedPixels)
{
	// Every case starts from the same flat 4 x 4 frame, and changed differs from it at exactly one
	// pixel.
	const Image flat(4, 4, Color(10, 200, 30));
	Image changed = flat;
	changed(2, 1) = Color(250, 0, 0);
	struct Case
	{
		int32 mode;

		const Image* second;

		uint8 packed;

		// Pixels of the second frame written with an index other than 0.
		size_t written;
	};
	// With mode 2, an identical second frame writes no pixel and one changed pixel writes one.
	// Mode 3 writes all 16 pixels even when nothing changed. packed is the control byte the reader
	// must find for that mode.
	const Case cases[] = {
		{ 2, &flat, 5, 0 },
		{ 2, &changed, 5, 1 },
		{ 3, &flat, 9, 16 },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.mode);
		// The delay of 10 goes to BeginFile and to each WriteFrame; the reader must find it on the
		// second frame and report the file as looping.
		const GIFFile file = ReadGIF(WriteFrames({ { &flat, c.mode }, { c.second, c.mode } }, 10));
		EXPECT_TRUE(file.looping);
		ASSERT_EQ(file.frames.size(), 2u);
		const test::GIFFrame& second = file.frames[1];
		ASSERT_TRUE(second.decoded);
		EXPECT_EQ(second.controlPacked, c.packed);
		EXPECT_EQ(second.delay, 10u);
		// A 4 x 4 frame has 16 indices, so subtracting the count of zero indices gives the number
		// of pixels actually written.
		EXPECT_EQ(static_cast<size_t>(16 - std::count(second.indices.begin(), second.indices.end(), uint8(0))), c.written);
		// The colour table must hold a non-black entry exactly when some pixel was written.
		size_t colours = 0;
		for (const auto& entry : second.colourTable)
		{
			colours += entry != std::array<uint8, 3>{ 0, 0, 0 };
		}
		EXPECT_EQ(colours > 0, c.written > 0);
	}
}

TEST(GIFWriterTest, LongDataResetsTheDictionaryAndStillDecodes)
{
	test::GDIPlusStandIn gdiplus;
	ASSERT_TRUE(gdiplus.started());
	// 350 x 200 = 70000 random pixels give enough distinct strings to fill the LZW code table, so
	// at least one reset must appear and encoding must carry on after it.
	const Image source = RandomColours(350, 200, 7);
	const std::string bytes = WriteFrames({ { &source, 1 } });
	const GIFFile file = ReadGIF(bytes);
	ASSERT_EQ(file.frames.size(), 1u);
	const test::GIFFrame& frame = file.frames[0];
	ASSERT_TRUE(frame.decoded);
	EXPECT_GE(frame.resets, 1);
	EXPECT_TRUE(file.trailer);

	// The platform's decoder agrees with the independent one, pixel for pixel.
	const Image decoded = gdiplus.decode(bytes);
	ASSERT_EQ(decoded.size(), source.size());
	// Each platform-decoded pixel must equal the colour-table entry for the index the reader found
	// at the same position.
	for (size_t i = 0; i < decoded.num_pixels(); ++i)
	{
		const auto& entry = frame.colourTable[frame.indices[i]];
		ASSERT_EQ(decoded.data()[i], Color(entry[0], entry[1], entry[2], 255)) << "pixel " << i;
	}
}

TEST(GIFWriterTest, DataIsCutIntoSubBlocksOfAtMost255Bytes)
{
	bool sawExactly255 = false;
	bool sawLonger = false;
	// Widths from 190 to 290 in one row of random colours, seeded by the width, give compressed
	// lengths on both sides of 255 bytes, the same on every run.
	for (int32 n = 190; n <= 290; ++n)
	{
		const Image source = RandomColours(n, 1, n);
		const std::string bytes = WriteFrames({ { &source, 1 } });
		const GIFFile file = ReadGIF(bytes);
		ASSERT_EQ(file.frames.size(), 1u);
		const std::vector<uint32>& lengths = file.frames[0].subBlockLengths;
		ASSERT_FALSE(lengths.empty());
		// Every sub-block but the last must be full. The last holds 1 to 255 bytes, never zero,
		// since a zero length reads as the terminator.
		for (size_t i = 0; i + 1 < lengths.size(); ++i)
		{
			ASSERT_EQ(lengths[i], 255u) << n;
		}
		ASSERT_GE(lengths.back(), 1u);
		ASSERT_LE(lengths.back(), 255u);
		ASSERT_TRUE(file.frames[0].decoded) << n;
		ASSERT_TRUE(file.trailer) << n;
		if (file.frames[0].data.size() == 255)
		{
			// One full sub-block, the terminator, then the trailer.
			sawExactly255 = true;
			EXPECT_EQ(lengths.size(), 1u);
			// The last 258 bytes are the length byte, 255 data bytes, the zero terminator and the
			// trailer: 1 + 255 + 1 + 1 = 258.
			EXPECT_EQ(bytes.substr(bytes.size() - 258, 1), "\xFF");
			EXPECT_EQ(bytes.substr(bytes.size() - 2), std::string("\x00\x3B", 2));
		}
		sawLonger = sawLonger || lengths.size() > 1;
	}
	// Both edges must occur somewhere in the range; if output sizes shift, these checks show that
	// the range no longer covers them.
	EXPECT_TRUE(sawExactly255);
	EXPECT_TRUE(sawLonger);
}

TEST(GIFWriterTest, SavedFilesDecodeThroughThePlatform)
{
	test::GDIPlusStandIn gdiplus;
	ASSERT_TRUE(gdiplus.started());
	test::TempFolder folder;
	const Image source = Bands(23, 11);
	// The same image is saved once by the engine's encoder and once through GDI+, each in its own
	// subfolder, and each file is decoded both by GDI+ and by Image.
	for (const bool useGDIPlus : { false, true })
	{
		SCOPED_TRACE(useGDIPlus);
		const String path = folder / (useGDIPlus ? L"platform/bands.gif" : L"own/bands.gif");
		ASSERT_TRUE(gifIO::Save(source, path, useGDIPlus));
		const std::string bytes = test::ReadFileBytes(path);
		// The platform's encoder writes no transparent index.
		ExpectSameVisible(gdiplus.decode(bytes), source, !useGDIPlus);
		ExpectSameVisible(Image(path), source, !useGDIPlus);
	}
}

TEST(GIFWriterTest, FailuresAreReported)
{
	test::TempFolder folder;
	// A regular file named "file" blocks any path beneath it, so a save there must report failure.
	const String blocked = folder / L"file";
	ASSERT_TRUE(test::WriteFileBytes(blocked, "x"));
	const Image image = Bands(8, 8);
	EXPECT_FALSE(gifIO::Save(Image(), folder / L"empty.gif", false));
	EXPECT_FALSE(gifIO::Save(image, blocked + L"/a.gif", false));
	// No GDI+ component to ask.
	EXPECT_FALSE(gifIO::Save(image, folder / L"a.gif", true));

	// A state whose output was never set refuses every step.
	gifIO::GIFWriterState closed;
	EXPECT_FALSE(gifIO::WriteFrame(closed, image.dataAsUint8(), 8, 8, 0, 1, 8, false));
	EXPECT_FALSE(gifIO::EndFile(closed));

	// Every step whose bytes do not all arrive says so.
	for (const size_t capacity : { size_t(0), size_t(100), size_t(800) })
	{
		SCOPED_TRACE(capacity);
		// Each capacity cuts the output at a different point. Wherever the cut falls, the chain of
		// steps must not report a whole file.
		test::FailingWriter writer(capacity);
		gifIO::GIFWriterState state;
		state.output = &writer;
		const bool begun = gifIO::BeginFile(state, 8, 8, 0);
		const bool written = gifIO::WriteFrame(state, image.dataAsUint8(), 8, 8, 0, 1, 8, false);
		// && stops at the first failed step, so this EndFile runs only if both earlier steps
		// succeeded. The next EndFile must fail either way.
		EXPECT_FALSE(begun && written && gifIO::EndFile(state));
		EXPECT_FALSE(gifIO::EndFile(state));
	}

	// A frame larger than the file would run past the previous-frame buffer.
	MemoryWriter writer;
	gifIO::GIFWriterState state;
	state.output = &writer;
	ASSERT_TRUE(gifIO::BeginFile(state, 4, 4, 0));
	// BeginFile fixed a 4 x 4 file, so the 8 x 8 frame is refused.
	EXPECT_FALSE(gifIO::WriteFrame(state, image.dataAsUint8(), 8, 8, 0, 1, 8, false));
}

TEST(AnimatedGIFWriterTest, ClosedWriterRefusesFramesAndClose)
{
	AnimatedGIFWriter writer;
	EXPECT_FALSE(writer.isOpened());
	EXPECT_EQ(writer.imageSize(), Size(0, 0));
	EXPECT_FALSE(writer.writeFrame(Bands(4, 4), 10));
	EXPECT_FALSE(writer.close());

	test::TempFolder folder;
	const String blocked = folder / L"file";
	ASSERT_TRUE(test::WriteFileBytes(blocked, "x"));
	// Opening fails for a path that cannot be created and for a zero width, and a failed open
	// leaves the writer closed.
	EXPECT_FALSE(writer.open(blocked + L"/a.gif", Size(4, 4)));
	EXPECT_FALSE(writer.isOpened());
	EXPECT_FALSE(writer.open(folder / L"a.gif", Size(0, 4)));
	EXPECT_FALSE(writer.isOpened());
}

TEST(AnimatedGIFWriterTest, WritesLoopingFramesAtTheOpenedSize)
{
	test::GDIPlusStandIn gdiplus;
	ASSERT_TRUE(gdiplus.started());
	test::TempFolder folder;
	const String path = folder / L"anim/a.gif";
	// The second frame differs from the first at one pixel and the third is flat blue, so both
	// small and full changes between frames are covered.
	Image frames[3] = { Bands(20, 10), Bands(20, 10), Image(20, 10, Color(0, 0, 255)) };
	frames[1](10, 5) = Color(0, 0, 0);
	{
		AnimatedGIFWriter writer;
		ASSERT_TRUE(writer.open(path, Size(20, 10)));
		EXPECT_EQ(writer.imageSize(), Size(20, 10));
		EXPECT_TRUE(writer.writeFrame(frames[0], 5));
		// A frame of another size is refused without ending the file, and only the three accepted
		// frames appear below.
		EXPECT_FALSE(writer.writeFrame(Bands(10, 20), 5));
		EXPECT_TRUE(writer.writeFrame(frames[1], 6));
		EXPECT_TRUE(writer.writeFrame(frames[2], 7));
		// Destroying the last copy finishes the file.
	}

	const std::string bytes = test::ReadFileBytes(path);
	const GIFFile file = ReadGIF(bytes);
	EXPECT_TRUE(file.looping);
	EXPECT_TRUE(file.trailer);
	// end equal to the byte count means that nothing follows the trailer.
	EXPECT_EQ(file.end, bytes.size());
	ASSERT_EQ(file.frames.size(), 3u);
	for (uint32 i = 0; i < 3; ++i)
	{
		// Each frame carries the same control byte as mode 3 in KeptFramesWriteOnlyChangedPixels,
		// with its own delay of 5, 6 and 7.
		EXPECT_EQ(file.frames[i].controlPacked, 9);
		EXPECT_EQ(file.frames[i].delay, 5 + i);
		EXPECT_TRUE(file.frames[i].decoded);
	}

	const Array<Image> decoded = gdiplus.component().decodeAnimatedGIF(path);
	ASSERT_EQ(decoded.size(), 3u);
	for (size_t i = 0; i < 3; ++i)
	{
		SCOPED_TRACE(i);
		ExpectSameVisible(decoded[i], frames[i]);
	}
}

TEST(AnimatedGIFWriterTest, CopiesShareOneFileAndReopeningFinishesTheFirst)
{
	test::TempFolder folder;
	AnimatedGIFWriter writer;
	ASSERT_TRUE(writer.open(folder / L"first.gif", Size(4, 4)));
	// The copy shares the open file with writer, so its frame goes into first.gif.
	AnimatedGIFWriter copy = writer;
	EXPECT_TRUE(copy.writeFrame(Bands(4, 4), 1));
	// Reopening through writer finishes first.gif with its one frame, and the copy now reports the
	// new 8 x 8 size.
	ASSERT_TRUE(writer.open(folder / L"second.gif", Size(8, 8)));
	EXPECT_EQ(copy.imageSize(), Size(8, 8));
	const GIFFile first = ReadGIF(test::ReadFileBytes(folder / L"first.gif"));
	EXPECT_TRUE(first.trailer);
	EXPECT_EQ(first.frames.size(), 1u);

	// Closing through the copy closes the shared file, so writer is closed too and a second close
	// fails.
	EXPECT_TRUE(copy.close());
	EXPECT_FALSE(writer.isOpened());
	EXPECT_FALSE(writer.close());
	EXPECT_TRUE(ReadGIF(test::ReadFileBytes(folder / L"second.gif")).trailer);
}

TEST(AnimatedGIFWriterTest, DitheredGradientStaysClose)
{
	test::GDIPlusStandIn gdiplus;
	ASSERT_TRUE(gdiplus.started());
	test::TempFolder folder;
	const String path = folder / L"gradient.gif";
	// The gradient is made fully opaque so that no pixel turns transparent and every pixel counts
	// in the error.
	Image source = test::Gradient(64, 48);
	for (Color& pixel : source)
	{
		pixel.a = 255;
	}
	AnimatedGIFWriter writer;
	ASSERT_TRUE(writer.open(path, source.size()));
	ASSERT_TRUE(writer.writeFrame(source, 4));
	ASSERT_TRUE(writer.close());

	const Array<Image> decoded = gdiplus.component().decodeAnimatedGIF(path);
	ASSERT_EQ(decoded.size(), 1u);
	ASSERT_EQ(decoded[0].size(), source.size());
	double error = 0;
	for (size_t i = 0; i < source.num_pixels(); ++i)
	{
		const Color& s = source.data()[i];
		const Color& d = decoded[0].data()[i];
		EXPECT_EQ(d.a, 255);
		error += std::abs(s.r - d.r) + std::abs(s.g - d.g) + std::abs(s.b - d.b);
	}
	// error sums the absolute channel differences, and dividing by three channels per pixel gives
	// a per-channel mean below 6. For 64 x 48 = 3072 pixels, the total must stay under 55296.
	EXPECT_LT(error / (3.0 * source.num_pixels()), 6.0);
}

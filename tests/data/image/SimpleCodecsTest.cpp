#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include "engine/data/image/bmp/BMP.h"
#include "engine/data/image/ppm/PPM.h"
#include "engine/data/image/tga/TGA.h"
#include "engine/data/memory/MemoryWriter.h"
#include "tests/data/image/ImageFixtures.h"
#include "tests/support/TempFolder.h"

using namespace brx;
using brx::test::BytesOf;

namespace
{
	void PutLE(std::string& bytes, const size_t offset, const uint32 value, const size_t size)
	{
		for (size_t i = 0; i < size; ++i)
		{
			bytes[offset + i] = static_cast<char>(value >> (8 * i));
		}
	}

	// A 54-byte header with the fields the decoder reads.
	std::string BMPHeader(const int32 width, const int32 height, const uint16 bits, const uint32 infoSize = 40, const uint32 compression = 0)
	{
		std::string header(54, '\0');
		header[0] = 'B';
		header[1] = 'M';
		PutLE(header, 14, infoSize, 4);
		PutLE(header, 18, static_cast<uint32>(width), 4);
		PutLE(header, 22, static_cast<uint32>(height), 4);
		PutLE(header, 26, 1, 2);
		PutLE(header, 28, bits, 2);
		PutLE(header, 30, compression, 4);
		return header;
	}

	std::string TGAHeader(const uint16 width, const uint16 height, const uint8 bits, const uint8 descriptor, const uint8 idLength = 0)
	{
		std::string header(18, '\0');
		header[0] = static_cast<char>(idLength);
		header[2] = 2;
		PutLE(header, 12, width, 2);
		PutLE(header, 14, height, 2);
		header[16] = static_cast<char>(bits);
		header[17] = static_cast<char>(descriptor);
		return header;
	}

	template <class Encoder>
	std::string Encoded(const Image& image, Encoder encoder)
	{
		MemoryWriter writer;
		EXPECT_TRUE(encoder(image, writer));
		return std::string(reinterpret_cast<const char*>(writer.data()), static_cast<size_t>(writer.size()));
	}

	template <class Decoder>
	Image Decoded(const std::string& bytes, Decoder decoder)
	{
		ByteArray reader = BytesOf(bytes);
		return decoder(reader);
	}

	Image Opaque(Image image)
	{
		for (Color& pixel : image)
		{
			pixel.a = 255;
		}
		return image;
	}
}

TEST(BMPCodecTest, RoundTripKeepsColourAndPadsRows)
{
	struct Case
	{
		int32 width;

		size_t rowBytes;
	};
	for (const Case c : { Case{ 1, 4 }, Case{ 5, 16 }, Case{ 4, 12 } })
	{
		Image image = test::Numbered(c.width, 3);
		image(0, 0).a = 7;
		const std::string bytes = Encoded(image, bmpIO::Encode);
		ASSERT_EQ(bytes.size(), 54 + 3 * c.rowBytes) << c.width;
		EXPECT_EQ(Decoded(bytes, bmpIO::Decode).asArray(), Opaque(image).asArray()) << c.width;
	}
}

TEST(BMPCodecTest, DecodesDepthsAndRowOrders)
{
	// Top-down 24-bit: three rows stored in image order.
	std::string topDown = BMPHeader(1, -3, 24);
	topDown += std::string("\x01\x02\x03\x00\x04\x05\x06\x00\x07\x08\x09\x00", 12);
	const Image down = Decoded(topDown, bmpIO::Decode);
	ASSERT_EQ(down.size(), Size(1, 3));
	EXPECT_EQ(down(0, 0), Color(3, 2, 1, 255));
	EXPECT_EQ(down(0, 2), Color(9, 8, 7, 255));

	// 32-bit alpha bytes are ignored.
	std::string withAlpha = BMPHeader(1, 1, 32) + std::string("\x10\x20\x30\x40", 4);
	EXPECT_EQ(Decoded(withAlpha, bmpIO::Decode)(0, 0), Color(0x30, 0x20, 0x10, 255));

	// 8-bit: 256 palette entries are always read before the indices.
	std::string palette(1024, '\0');
	palette[4 * 5 + 0] = 10;
	palette[4 * 5 + 1] = 20;
	palette[4 * 5 + 2] = 30;
	const std::string indexed = BMPHeader(2, 1, 8) + palette + std::string("\x05\x00\x00\x00", 4);
	const Image fromPalette = Decoded(indexed, bmpIO::Decode);
	EXPECT_EQ(fromPalette(0, 0), Color(30, 20, 10, 255));
	EXPECT_EQ(fromPalette(1, 0), Color(0, 0, 0, 255));

	// The last row's padding may be cut.
	EXPECT_EQ(Decoded(BMPHeader(1, 2, 24) + std::string(7, '\x01'), bmpIO::Decode).size(), Size(1, 2));
}

TEST(BMPCodecTest, RefusesOtherHeadersAndSizes)
{
	const std::string pixels(64, '\0');
	const std::string refused[] = {
		BMPHeader(1, 1, 24, 108) + pixels,
		BMPHeader(1, 1, 24, 124) + pixels,
		BMPHeader(1, 1, 8, 40, 1) + pixels,
		BMPHeader(0, 1, 24) + pixels,
		BMPHeader(8193, 1, 24) + pixels,
		BMPHeader(1, -8193, 24) + pixels,
		BMPHeader(1, 0, 24) + pixels,
		BMPHeader(1, 1, 24).substr(0, 53),
		// A depth without a conversion is refused, not given as transparent black.
		BMPHeader(10, 10, 4) + std::string(80, '\x11'),
		BMPHeader(1, 1, 16) + pixels,
		// Pixel data shorter than the header says: none at all (54 bytes claiming 256 MiB),
		// one byte short, a missing palette.
		BMPHeader(8192, 8192, 32),
		BMPHeader(8192, 1, 24),
		BMPHeader(1, 2, 24) + std::string(6, '\x01'),
		BMPHeader(2, 1, 8) + std::string(1000, '\0'),
	};
	for (const std::string& bytes : refused)
	{
		EXPECT_TRUE(Decoded(bytes, bmpIO::Decode).isEmpty()) << (&bytes - refused);
	}
}

TEST(TGACodecTest, RoundTripKeepsAllFourChannels)
{
	Image image = test::Numbered(5, 3);
	image(2, 1).a = 9;
	const std::string bytes = Encoded(image, tgaIO::Encode);
	ASSERT_EQ(bytes.size(), 18u + 5 * 3 * 4);
	EXPECT_EQ(bytes.substr(0, 18), TGAHeader(5, 3, 32, 0x20));
	EXPECT_EQ(Decoded(bytes, tgaIO::Decode).asArray(), image.asArray());
}

TEST(TGACodecTest, DecodesIDFieldRowOrderAndDepths)
{
	// ID length 5: pixels start at offset 23; 24 bits, bottom-up.
	const std::string bottomUp = TGAHeader(1, 2, 24, 0, 5) + "idid!" + std::string("\x01\x02\x03\x04\x05\x06", 6);
	const Image image = Decoded(bottomUp, tgaIO::Decode);
	ASSERT_EQ(image.size(), Size(1, 2));
	EXPECT_EQ(image(0, 1), Color(3, 2, 1, 255));
	EXPECT_EQ(image(0, 0), Color(6, 5, 4, 255));

	EXPECT_TRUE(Decoded(TGAHeader(1, 1, 8, 0) + "xxxx", tgaIO::Decode).isEmpty());
	EXPECT_TRUE(Decoded(TGAHeader(1, 1, 16, 0) + "xxxx", tgaIO::Decode).isEmpty());
	EXPECT_TRUE(Decoded(TGAHeader(1, 1, 24, 0).substr(0, 17), tgaIO::Decode).isEmpty());

	// A colour map before true-colour pixels is skipped: 2 entries of 24 bits.
	std::string mapped = TGAHeader(1, 1, 24, 0x20) + "\x0A\x0B\x0C\x0D\x0E\x0F" + "\x01\x02\x03";
	mapped[1] = 1;
	mapped[5] = 2;
	mapped[7] = 24;
	EXPECT_EQ(Decoded(mapped, tgaIO::Decode)(0, 0), Color(3, 2, 1, 255));
}

// Headers that claim more than the file holds, or a form that is not read, are refused
// before anything of their size is allocated: 65535 x 65535 at 32 bits is 16 GiB.
TEST(TGACodecTest, DamagedOrUnreadHeadersAreRefusedBeforeAllocating)
{
	const std::string refused[] = {
		TGAHeader(65535, 65535, 32, 0x20) + "xxxx",
		TGAHeader(8193, 1, 32, 0x20) + "xxxx",
		TGAHeader(8192, 1, 32, 0x20),
		TGAHeader(2, 2, 32, 0x20) + std::string(15, 'x'),
		TGAHeader(0, 1, 32, 0x20) + "xxxx",
		// 8192 x 7937 at depth 216: 1.7 GB asked of an 18-byte file.
		std::string("\x00\x00\x02\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x20\x01\x1F\xD8\x00", 18),
		// Depths and types without a conversion.
		TGAHeader(2, 2, 15, 0) + "xxxxxxxx",
		TGAHeader(1, 1, 24, 0).replace(2, 1, 1, '\x0A') + "xxx",
		TGAHeader(1, 1, 24, 0).replace(2, 1, 1, '\x01') + "xxx",
	};
	for (const std::string& bytes : refused)
	{
		EXPECT_TRUE(Decoded(bytes, tgaIO::Decode).isEmpty()) << (&bytes - refused);
	}
	EXPECT_EQ(Decoded(TGAHeader(8192, 1, 32, 0x20) + std::string(8192 * 4, 'x'), tgaIO::Decode).size(), Size(8192, 1));
}

TEST(PPMCodecTest, RoundTripDropsAlpha)
{
	Image image = test::Numbered(3, 2);
	image(1, 1).a = 0;
	const std::string bytes = Encoded(image, ppmIO::Encode);
	EXPECT_EQ(bytes.substr(0, 17), "P3\n3 2\n255\n0 1 2\n");
	EXPECT_EQ(Decoded(bytes, ppmIO::Decode).asArray(), Opaque(image).asArray());
}

TEST(PPMCodecTest, ReadsHeaderLinesAndScalesSamples)
{
	struct Case
	{
		std::string text;

		Size size;

		Color first;
	};
	const Case cases[] = {
		{ "P3\n# comment\n1 1\n# another\n15\n15 8 0\n", Size(1, 1), Color(255, 136, 0, 255) },
		{ "P3\n1 1\n255\n300 256 1\n", Size(1, 1), Color(44, 0, 1, 255) },
		{ "anything\n2 1\n255\n1 2 3 4 5 6\n", Size(2, 1), Color(1, 2, 3, 255) },
		// Header on one line: the whole first line is skipped, so the size is never found.
		{ "P3 1 1 255\n1 2 3\n", Size(0, 0), Color() },
		{ "P3\n8193 1\n255\n1 2 3\n", Size(0, 0), Color() },
		{ "P3\n1 1\n256\n1 2 3\n", Size(0, 0), Color() },
		{ "P3\n1 1\n0\n1 2 3\n", Size(0, 0), Color() },
		{ "P3\r\n1 1\r\n255\r\n1 2 3\r\n", Size(1, 1), Color(1, 2, 3, 255) },
		// Samples missing or unreadable fail the decode: a header claiming 8192 x 8192
		// over one pixel, a last sample missing, a comment among the samples, binary samples.
		{ "P3\n8192 8192\n255\n1 2 3\n", Size(0, 0), Color() },
		{ "P3\n2 1\n255\n1 2 3 4 5\n", Size(0, 0), Color() },
		{ "P3\n1 1\n255\n# x\n1 2 3\n", Size(0, 0), Color() },
		{ "P6\n1 1\n255\n\x01\x02\x03", Size(0, 0), Color() },
		{ "P6\n1 1\n255\n\x01\x02\x03\x04\x05\x06", Size(0, 0), Color() },
	};
	for (const Case& c : cases)
	{
		const Image image = Decoded(c.text, ppmIO::Decode);
		EXPECT_EQ(image.size(), c.size) << c.text;
		if (!image.isEmpty())
		{
			EXPECT_EQ(image(0, 0), c.first) << c.text;
		}
	}
	test::TempFolder folder;
	EXPECT_TRUE(ppmIO::DecodeFile(folder / L"missing.ppm").isEmpty());
}

// A PPM embedded as a FILE resource decodes from the resource, not from a file at the drive's root.
TEST(PPMCodecTest, LoadsFromAFileResource)
{
	const Image image(String(L"/60037"));
	ASSERT_EQ(image.size(), Size(2, 1));
	EXPECT_EQ(image(0, 0), Color(255, 0, 0, 255));
	EXPECT_EQ(image(1, 0), Color(0, 0, 255, 255));
	EXPECT_EQ(ppmIO::DecodeFile(L"/60037").asArray(), image.asArray());
}

// Encoders whose output is refused part-way report failure instead of success.
TEST(SimpleCodecsTest, EncodersReportRefusedWrites)
{
	const Image image = test::Numbered(8, 8);
	for (const size_t capacity : { size_t{ 0 }, size_t{ 10 }, size_t{ 100 } })
	{
		test::FailingWriter bmp(capacity), tga(capacity), ppm(capacity);
		EXPECT_FALSE(bmpIO::Encode(image, bmp)) << capacity;
		EXPECT_FALSE(tgaIO::Encode(image, tga)) << capacity;
		EXPECT_FALSE(ppmIO::Encode(image, ppm)) << capacity;
	}
}

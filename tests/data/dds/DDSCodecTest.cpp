/*
 * Tests the DDS codec in ddsIO and Image::saveDDS. Inputs are built field by field with Header,
 * Extension and the block helpers rather than by the encoder, so the decoding checks stand on
 * their own. Encoder checks compare whole files or block bytes with hand-worked values. The tests
 * cover round trips in RGBA and three block formats, block palettes, partial edge blocks, and
 * header fields the decoder accepts or turns into an empty image. They also cover uncompressed and
 * floating-point conversion, the legacy pixel-format mapping, half-float conversion, and the float
 * writers.
 */
#include <gtest/gtest.h>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>
#include "engine/data/image/Image.h"
#include "engine/data/image/dds/DDSCodec.h"
#include "engine/data/memory/ByteArray.h"
#include "engine/data/memory/MemoryWriter.h"
#include "tests/data/image/ImageFixtures.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

using namespace brx;
using test::BytesOf;

namespace
{
	// Packs four characters little-endian, the first in the lowest byte. code[3] is widened to
	// uint32 before its shift, because a byte of 0x80 or more shifted left by 24 as an int would
	// overflow.
	constexpr uint32 FourCC(const char (&code)[5])
	{
		return static_cast<uint8>(code[0]) | (static_cast<uint8>(code[1]) << 8) | (static_cast<uint8>(code[2]) << 16)
			| (static_cast<uint32>(static_cast<uint8>(code[3])) << 24);
	}

	// A classic header, written field by field so the tests do not lean on the encoder.
	struct HeaderFields
	{
		// The defaults describe a 4 x 4 DXT1 image, which is one 8-byte block, so Header({})
		// followed by 8 bytes is a complete file.
		uint32 width = 4;

		uint32 height = 4;

		uint32 flags = 0x1007;

		uint32 mipCount = 0;

		uint32 pixelFlags = 0x4;

		uint32 fourCC = FourCC("DXT1");

		uint32 bitCount = 0;

		uint32 masks[4] = {};

		uint32 caps2 = 0;

		// Only the rejection tests set headerSize and pixelFormatSize to other values.
		uint32 headerSize = 124;

		uint32 pixelFormatSize = 32;
	};

	void PutU32(std::string& bytes, const size_t offset, const uint32 value)
	{
		// Writes the four bytes in host byte order; the string must already reach offset + 4.
		std::memcpy(bytes.data() + offset, &value, 4);
	}

	// The 4-byte magic "DDS " and a 124-byte header make 128 bytes. Fields not set here, such as
	// pitch, depth and caps, stay zero. Offsets 76 to 107 hold the pixel format: its size, flags,
	// code, bit count and four channel masks.
	std::string Header(const HeaderFields& fields)
	{
		std::string bytes(128, '\0');
		std::memcpy(bytes.data(), "DDS ", 4);
		PutU32(bytes, 4, fields.headerSize);
		PutU32(bytes, 8, fields.flags);
		PutU32(bytes, 12, fields.height);
		PutU32(bytes, 16, fields.width);
		PutU32(bytes, 28, fields.mipCount);
		PutU32(bytes, 76, fields.pixelFormatSize);
		PutU32(bytes, 80, fields.pixelFlags);
		PutU32(bytes, 84, fields.fourCC);
		PutU32(bytes, 88, fields.bitCount);
		for (int32 i = 0; i < 4; ++i)
		{
			PutU32(bytes, 92 + 4 * i, fields.masks[i]);
		}
		PutU32(bytes, 112, fields.caps2);
		return bytes;
	}

	// The 20-byte extension that follows a DX10 header: the format number, then the dimension,
	// with the rest zero.
	std::string Extension(const uint32 format, const uint32 dimension)
	{
		std::string bytes(20, '\0');
		PutU32(bytes, 0, format);
		PutU32(bytes, 4, dimension);
		return bytes;
	}

	// The classic header with the DX10 code, followed by the extension: 148 bytes before any
	// pixels.
	std::string Dx10Header(const uint32 width, const uint32 height, const uint32 format, const uint32 dimension = 3, const uint32 flags = 0x1007)
	{
		return Header({ .width = width, .height = height, .flags = flags, .fourCC = FourCC("DX10") }) + Extension(format, dimension);
	}

	template <class Value>
	std::string Raw(const std::vector<Value>& values)
	{
		// The values' bytes in host order; the helpers use it to spell out 16-bit colours, 32-bit
		// fields and floats.
		return std::string(reinterpret_cast<const char*>(values.data()), values.size() * sizeof(Value));
	}

	std::string U16(const uint16 value)
	{
		return Raw(std::vector<uint16>{ value });
	}

	std::string U32(const uint32 value)
	{
		return Raw(std::vector<uint32>{ value });
	}

	// BC3 alpha part: alpha0, alpha1 and the 3-bit index of each pixel.
	std::string AlphaBlock(const uint8 alpha0, const uint8 alpha1, const std::vector<int32>& indices)
	{
		// Index k takes bits 3k to 3k + 2, so 16 indices fill 48 bits. These are written lowest
		// byte first as six bytes after the two endpoints, 8 bytes in all. Example: indices 1, 0,
		// 0 and so on give a first index byte of 0x01.
		uint64 bits = 0;
		for (size_t k = 0; k < indices.size(); ++k)
		{
			bits |= static_cast<uint64>(indices[k]) << (3 * k);
		}
		std::string bytes{ static_cast<char>(alpha0), static_cast<char>(alpha1) };
		for (int32 i = 0; i < 6; ++i)
		{
			bytes += static_cast<char>(bits >> (8 * i));
		}
		return bytes;
	}

	Image DecodeBytes(const std::string& bytes)
	{
		ByteArray reader = BytesOf(bytes);
		return ddsIO::Decode(reader);
	}

	std::string Encoded(const Image& image, const DDSFormat format)
	{
		MemoryWriter writer;
		// EXPECT rather than ASSERT, since the function returns a value.
		EXPECT_TRUE(ddsIO::Encode(image, writer, format));
		return std::string(reinterpret_cast<const char*>(writer.data()), static_cast<size_t>(writer.size()));
	}

	// Two colours per 4 x 4 block in a checkerboard, each exact in 5:6:5 and with
	// alphas that both block alpha layouts keep exactly.
	Image TwoColourBlocks()
	{
		// The table's rows are the four 4 x 4 blocks in reading order, at (y / 4) * 2 + x / 4, and
		// each block alternates its two colours in a checkerboard by (x + y) % 2. Every alpha is a
		// multiple of 17 (17, 238, 136 and 51 are 1, 14, 8 and 3 times 17), so BC2's four-bit
		// alphas hold them. With only two alphas per block, BC3's two endpoints can hold both.
		const Color colours[4][2] = {
			{ Color(248, 0, 0, 255), Color(0, 0, 248, 0) },
			{ Color(200, 100, 8, 17), Color(16, 252, 240, 238) },
			{ Color(8, 4, 8, 255), Color(8, 4, 16, 255) },
			{ Color(120, 60, 200, 136), Color(120, 60, 200, 51) },
		};
		Image image(8, 8);
		for (int32 y = 0; y < 8; ++y)
		{
			for (int32 x = 0; x < 8; ++x)
			{
				image(x, y) = colours[(y / 4) * 2 + x / 4][(x + y) % 2];
			}
		}
		return image;
	}

	// Takes the image by value and returns a copy with every alpha set to 255, the result expected
	// from BC1.
	Image Opaque(Image image)
	{
		for (Color& pixel : image)
		{
			pixel.a = 255;
		}
		return image;
	}
}

TEST(DDSCodecTest, EveryFormatSavesAndLoadsBack)
{
	test::TempFolder folder;
	struct Case
	{
		DDSFormat format;

		Image source;

		Image expected;

		size_t fileSize;
	};
	const Image numbered = test::Gradient(5, 3);
	const Image blocks = TwoColourBlocks();
	// File sizes are the 128-byte header plus 4 bytes per pixel for RGBA. An 8 x 8 block image is
	// four blocks, of 8 bytes each in BC1 and 16 in BC2 and BC3.
	const Case cases[] = {
		{ DDSFormat::RGBA, numbered, numbered, 128 + 5 * 3 * 4 },
		{ DDSFormat::RGBA, blocks, blocks, 128 + 8 * 8 * 4 },
		{ DDSFormat::BC1, blocks, Opaque(blocks), 128 + 4 * 8 },
		{ DDSFormat::BC2, blocks, blocks, 128 + 4 * 16 },
		{ DDSFormat::BC3, blocks, blocks, 128 + 4 * 16 },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(static_cast<int32>(c.format));
		const String path = folder / L"out.dds";
		ASSERT_TRUE(c.source.saveDDS(path, c.format));
		EXPECT_EQ(test::ReadFileBytes(path).size(), c.fileSize);
		// The path constructor loads the saved file, so the comparison goes through the decoder.
		const Image loaded(path);
		EXPECT_EQ(loaded.size(), c.expected.size());
		EXPECT_EQ(loaded.asArray(), c.expected.asArray());
	}
}

// A misplaced index or a swapped endpoint costs a whole block's range (about 50 here).
TEST(DDSCodecTest, BlockFormatsStayCloseOnSmoothImages)
{
	const Image source = test::Gradient(16, 16);
	const std::pair<DDSFormat, int32> cases[] = { { DDSFormat::BC1, 32 }, { DDSFormat::BC2, 32 }, { DDSFormat::BC3, 32 } };
	for (const auto& [format, colourLimit] : cases)
	{
		// Encodes and decodes in memory, with no file involved.
		const Image decoded = DecodeBytes(Encoded(source, format));
		EXPECT_LE(test::MaxDifference(decoded, source), colourLimit) << static_cast<int32>(format);
		if (format != DDSFormat::BC1)
		{
			int32 alphaError = 0;
			for (size_t i = 0; i < source.num_pixels(); ++i)
			{
				// Alpha is measured on its own, and only for the formats that store it.
				alphaError = std::max(alphaError, std::abs(decoded.data()[i].a - source.data()[i].a));
			}
			EXPECT_LE(alphaError, 8) << static_cast<int32>(format);
		}
	}
}

TEST(DDSCodecTest, RGBAHeaderFields)
{
	// 6 wide and 4 high: 96 bytes of pixels after the header.
	const std::string bytes = Encoded(test::Numbered(6, 4), DDSFormat::RGBA);
	ASSERT_EQ(bytes.size(), 128u + 96u);
	const auto field = [&bytes](const size_t offset) {
		uint32 value;
		std::memcpy(&value, bytes.data() + offset, 4);
		return value;
	};
	EXPECT_EQ(bytes.substr(0, 4), "DDS ");
	// Height 4 at 12, width 6 at 16, and pitch 24 (6 pixels of 4 bytes) at 20. The masks put red
	// in the lowest byte and alpha in the highest.
	const std::pair<size_t, uint32> expected[] = {
		{ 4, 124 }, { 8, 0x1007 }, { 12, 4 }, { 16, 6 }, { 20, 24 }, { 28, 0 }, { 76, 32 }, { 80, 0x41 }, { 84, 0 },
		{ 88, 32 }, { 92, 0xFF }, { 96, 0xFF00 }, { 100, 0xFF0000 }, { 104, 0xFF000000 }, { 108, 0x1000 }, { 112, 0 },
	};
	for (const auto& [offset, value] : expected)
	{
		EXPECT_EQ(field(offset), value) << "offset " << offset;
	}
	const std::string bc3 = Encoded(test::Numbered(4, 4), DDSFormat::BC3);
	// BC3 writes its code next to the pixel-format flags at 80 and leaves the pitch field at 20
	// zero.
	EXPECT_EQ(bc3.substr(80, 8), U32(0x5) + "DXT5");
	EXPECT_EQ(bc3.substr(20, 4), U32(0));
}

// Expected palettes worked out by hand from the 5:6:5 and alpha block layouts.
TEST(DDSCodecTest, DecodesHandCheckedBlocks)
{
	const std::string colourIndices = U32(0xE4E4E4E4); // pixel k takes entry k % 4
	const std::string redGreen = U16(0xF800) + U16(0x07E0) + colourIndices;
	// Three-bit indices 0 to 7 twice over, so pixel k shows alpha entry k % 8.
	const std::vector<int32> alphaIndices = { 0, 1, 2, 3, 4, 5, 6, 7, 0, 1, 2, 3, 4, 5, 6, 7 };
	struct Case
	{
		const char* name;

		uint32 fourCC;

		std::string block;

		// The colours of entries 0 to 3, pixel k showing entry k % 4.
		Color colours[4];

		// The expected alpha of each pixel; BC2's four-bit values 0 to 15 are scaled by 17 to
		// cover 0 to 255.
		uint8 alphas[16];
	};
	// With endpoints 0xFFFF then 0x0000 the first is larger, which gives four colours; entries 2
	// and 3 lie at two-thirds and one-third of 248, that is 165 and 83. Reversed endpoints give
	// three colours: entry 2 is the midpoint 124 and entry 3 is black. With alpha0 200 above
	// alpha1 100, BC3 interpolates in sevenths: (6 * 200 + 100) / 7 = 185.7 is stored as 185. With
	// 100 below 200 it uses fifths, (4 * 100 + 200) / 5 = 120, and adds 0 and 255.
	const Case cases[] = {
		{ "BC1 four colours", FourCC("DXT1"), U16(0xFFFF) + U16(0x0000) + colourIndices,
			{ Color(248, 252, 248), Color(0, 0, 0), Color(165, 168, 165), Color(83, 84, 83) }, { 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255 } },
		{ "BC1 three colours", FourCC("DXT1"), U16(0x0000) + U16(0xFFFF) + colourIndices,
			{ Color(0, 0, 0), Color(248, 252, 248), Color(124, 126, 124), Color(0, 0, 0) }, { 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255 } },
		{ "BC2", FourCC("DXT3"), std::string("\x10\x32\x54\x76\x98\xBA\xDC\xFE", 8) + redGreen,
			{ Color(248, 0, 0), Color(0, 252, 0), Color(165, 84, 0), Color(83, 168, 0) }, { 0, 17, 34, 51, 68, 85, 102, 119, 136, 153, 170, 187, 204, 221, 238, 255 } },
		{ "BC3 eight alphas", FourCC("DXT5"), AlphaBlock(200, 100, alphaIndices) + redGreen,
			{ Color(248, 0, 0), Color(0, 252, 0), Color(165, 84, 0), Color(83, 168, 0) }, { 200, 100, 185, 171, 157, 142, 128, 114, 200, 100, 185, 171, 157, 142, 128, 114 } },
		{ "BC3 six alphas", FourCC("DXT4"), AlphaBlock(100, 200, alphaIndices) + redGreen,
			{ Color(248, 0, 0), Color(0, 252, 0), Color(165, 84, 0), Color(83, 168, 0) }, { 100, 200, 120, 140, 160, 180, 0, 255, 100, 200, 120, 140, 160, 180, 0, 255 } },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		// Header({}) is 4 x 4, so each case's block covers the whole image.
		const Image image = DecodeBytes(Header({ .fourCC = c.fourCC }) + c.block);
		ASSERT_EQ(image.size(), Size(4, 4));
		for (int32 k = 0; k < 16; ++k)
		{
			// data() is in reading order, so pixel k lies in row k / 4.
			const Color& pixel = image.data()[k];
			const Color& colour = c.colours[k % 4];
			EXPECT_EQ(pixel.r, colour.r) << "pixel " << k;
			EXPECT_EQ(pixel.g, colour.g) << "pixel " << k;
			EXPECT_EQ(pixel.b, colour.b) << "pixel " << k;
			EXPECT_EQ(pixel.a, c.alphas[k]) << "pixel " << k;
		}
	}
}

// Block bytes worked out by hand from the encoder's endpoint and index rules.
TEST(DDSCodecTest, EncodesHandCheckedBlocks)
{
	// Repeats the pattern over the 16 pixels in reading order. When alphas are given, pixel k
	// takes alphas[k], and pixels past the end of the list take its last value.
	const auto fill = [](const std::vector<Color>& pattern, const std::vector<uint8>& alphas = {}) {
		Image image(4, 4);
		for (int32 k = 0; k < 16; ++k)
		{
			image.data()[k] = pattern[k % pattern.size()];
			if (!alphas.empty())
			{
				image.data()[k].a = k < static_cast<int32>(alphas.size()) ? alphas[k] : alphas.back();
			}
		}
		return image;
	};
	struct Case
	{
		const char* name;

		DDSFormat format;

		Image image;

		std::string block;
	};
	// Every image is 4 x 4, so each file is the 128-byte header followed by a single block of 8 or
	// 16 bytes.
	const Case cases[] = {
		// One colour: bit 5 splits the equal endpoints so the block stays in four-colour mode.
		{ "flat", DDSFormat::BC1, fill({ Color(10, 20, 30) }), std::string("\xA3\x08\x83\x08\x00\x00\x00\x00", 8) },
		{ "red and blue", DDSFormat::BC1, fill({ Color(255, 0, 0), Color(0, 0, 255) }), std::string("\x00\xF8\x1F\x00\x44\x44\x44\x44", 8) },
		// Green spans most, but its bright end is the smaller 5:6:5 value: endpoints swap, indices flip.
		{ "swapped", DDSFormat::BC1, fill({ Color(200, 0, 0), Color(0, 252, 0) }), std::string("\x00\xC8\xE0\x07\x44\x44\x44\x44", 8) },
		{ "explicit alpha", DDSFormat::BC2, fill({ Color(10, 20, 30) }, { 0, 8, 9, 17, 25, 26, 255, 128, 255 }),
			std::string("\x00\x11\x21\x8F\xFF\xFF\xFF\xFF\xA3\x08\x83\x08\x00\x00\x00\x00", 16) },
		{ "opaque alpha", DDSFormat::BC3, fill({ Color(10, 20, 30) }),
			std::string("\xFF\xFE\x00\x00\x00\x00\x00\x00\xA3\x08\x83\x08\x00\x00\x00\x00", 16) },
		{ "flat alpha", DDSFormat::BC3, fill({ Color(10, 20, 30) }, { 100 }), AlphaBlock(101, 100, std::vector<int32>(16, 1)) + std::string("\xA3\x08\x83\x08\x00\x00\x00\x00", 8) },
		{ "interpolated alpha", DDSFormat::BC3, fill({ Color(10, 20, 30) }, { 0, 255, 128, 0 }),
			std::string("\xFF\x00\x01\x93\x24\x49\x92\x24\xA3\x08\x83\x08\x00\x00\x00\x00", 16) },
	};
	for (const Case& c : cases)
	{
		const std::string bytes = Encoded(c.image, c.format);
		ASSERT_EQ(bytes.size(), 128 + c.block.size()) << c.name;
		EXPECT_EQ(bytes.substr(128), c.block) << c.name;
	}
}

// Partial blocks: the last block column and row reach past the image. All of their bytes are
// read (the file holds them) and only the pixels inside the image are written.
TEST(DDSCodecTest, BlockImagesOfAnySideDecodeWholeBlocksInBounds)
{
	// Pure red, green, blue and yellow in 5:6:5, with their expansions below: 31 becomes 248 and
	// 63 becomes 252.
	const uint16 colours[4] = { 0xF800, 0x07E0, 0x001F, 0xFFE0 };
	const Color expanded[4] = { Color(248, 0, 0), Color(0, 252, 0), Color(0, 0, 248), Color(248, 252, 0) };
	const std::pair<uint32, std::string> formats[] = { { 8, "DXT1" }, { 16, "DXT3" }, { 16, "DXT5" } };
	const Size sizes[] = { { 1, 1 }, { 5, 3 }, { 6, 7 }, { 3, 5 } };
	for (const auto& [blockBytes, code] : formats)
	{
		for (const Size& size : sizes)
		{
			SCOPED_TRACE(code + " " + std::to_string(size.x) + "x" + std::to_string(size.y));
			// The block count rounds up on each side: 5 x 3 needs 2 x 1 blocks and 6 x 7 needs 2 x
			// 2, so at most four blocks, one colour each.
			const int32 blocksX = (size.x + 3) / 4;
			const int32 blocksY = (size.y + 3) / 4;
			HeaderFields fields{ .width = static_cast<uint32>(size.x), .height = static_cast<uint32>(size.y) };
			std::memcpy(&fields.fourCC, code.data(), 4);
			std::string bytes = Header(fields);
			for (int32 b = 0; b < blocksX * blocksY; ++b)
			{
				// For DXT3, eight 0xFF bytes make every alpha 255. For DXT5, alpha0 is 10 * (b +
				// 1) and every index is 0, which gives block b its own alpha.
				if (code == "DXT3")
				{
					bytes += std::string(8, '\xFF');
				}
				else if (code == "DXT5")
				{
					bytes += AlphaBlock(static_cast<uint8>(10 * (b + 1)), 0, std::vector<int32>(16, 0));
				}
				// Endpoint 0 carries block b's colour, endpoint 1 is 0, and all indices 0 pick
				// endpoint 0.
				bytes += U16(colours[b]) + U16(0) + U32(0);
			}
			// Bytes after the last block let the test show that the decoder stops at the end of
			// the block data.
			bytes += "trailing";

			ByteArray reader = BytesOf(bytes);
			const Image image = ddsIO::Decode(reader);
			ASSERT_EQ(image.size(), size);
			ASSERT_EQ(image.num_pixels(), static_cast<size_t>(size.x * size.y));
			// The position ends right after the last block: 128 plus the block count times 8 or
			// 16.
			EXPECT_EQ(reader.getPos(), 128 + blocksX * blocksY * blockBytes);
			for (int32 y = 0; y < size.y; ++y)
			{
				for (int32 x = 0; x < size.x; ++x)
				{
					// The block that holds pixel (x, y).
					const int32 b = (y / 4) * blocksX + x / 4;
					// Only DXT5 carries a per-block alpha. In DXT1 endpoint 0 is above endpoint 1
					// (which is 0), so pixels are opaque, and DXT3's all-0xFF alphas read 255.
					const uint8 alpha = code == "DXT5" ? static_cast<uint8>(10 * (b + 1)) : 255;
					EXPECT_EQ(image(x, y), Color(expanded[b].r, expanded[b].g, expanded[b].b, alpha)) << x << "," << y;
				}
			}
		}
	}
}

TEST(DDSCodecTest, BlockEncodingRefusesSidesThatAreNotMultiplesOf4)
{
	test::LogCapture log;
	// Each size has a side that is not a multiple of 4; 6 x 4 and 4 x 6 each have one good side.
	const Size sizes[] = { { 1, 1 }, { 5, 3 }, { 6, 7 }, { 6, 4 }, { 4, 6 } };
	for (const DDSFormat format : { DDSFormat::BC1, DDSFormat::BC2, DDSFormat::BC3 })
	{
		for (const Size& size : sizes)
		{
			log.clear();
			MemoryWriter writer;
			EXPECT_FALSE(ddsIO::Encode(test::Numbered(size.x, size.y), writer, format)) << size.x << "x" << size.y;
			// Nothing, not even the header, is written before the refusal.
			EXPECT_EQ(writer.size(), 0);
			// Exactly one message, at Fail level, shown as "#94" because no text is set for it.
			ASSERT_EQ(log.lines().size(), 1u);
			EXPECT_EQ(log.lines()[0].level, LogLevel::Fail);
			EXPECT_EQ(log.lines()[0].text, L"#94");
		}
	}
	MemoryWriter writer;
	// RGBA has no block rule, so 6 x 4 encodes.
	EXPECT_TRUE(ddsIO::Encode(test::Numbered(6, 4), writer, DDSFormat::RGBA));
	EXPECT_EQ(writer.size(), 128 + 96);
}

TEST(DDSCodecTest, WriteFailuresAreReported)
{
	const Image image = test::Numbered(8, 8);
	for (const DDSFormat format : { DDSFormat::RGBA, DDSFormat::BC1, DDSFormat::BC2, DDSFormat::BC3 })
	{
		// Capacities 0, 100 and 130 fall before the header, inside it, and just past its 128
		// bytes.
		for (const size_t capacity : { size_t(0), size_t(100), size_t(130) })
		{
			test::FailingWriter writer(capacity);
			EXPECT_FALSE(ddsIO::Encode(image, writer, format)) << static_cast<int32>(format) << " capacity " << capacity;
		}
	}
	test::FailingWriter writer(130);
	// The float writer also reports a failure that comes after the header.
	EXPECT_FALSE(ddsIO::EncodeR32F({ Array<float>(16, 0.5f), 4, 4 }, writer));

	test::TempFolder folder;
	const String blocked = folder / L"file";
	ASSERT_TRUE(test::WriteFileBytes(blocked, "x"));
	// blocked is a file, so a path that uses it as a folder cannot be created.
	EXPECT_FALSE(image.saveDDS(blocked + L"/a.dds", DDSFormat::BC1));
}

TEST(DDSCodecTest, RejectedHeadersGiveTheEmptyImage)
{
	// One 8-byte block is all the default 4 x 4 DXT1 header needs, so only the changed header
	// field can make a case fail.
	const std::string block(8, '\0');
	// The cube flag with only one face.
	const HeaderFields cube{ .pixelFlags = 0x4, .caps2 = 0x200 | 0x400 };
	struct Case
	{
		const char* name;

		std::string bytes;
	};
	// Worked sizes: "short RGBA" is 2 x 1 at 32 bits, which needs 8 bytes, and 5 are given. "short
	// BC1" is 8 x 8, which needs four 8-byte blocks, and three are given. 8192 x 8192 at 4 bytes
	// would need 268,435,456 bytes, and none are given. 0x80000000 read as a signed 32-bit width
	// is negative. Mip count 15 passes in the next test; 16 does not.
	const Case cases[] = {
		{ "127 bytes", Header({}).substr(0, 127) },
		{ "header size 128", Header({ .headerSize = 128 }) + block },
		{ "pixel format size 24", Header({ .pixelFormatSize = 24 }) + block },
		{ "mip count 16", Header({ .mipCount = 16 }) + block },
		{ "one cube face", Header(cube) + block },
		{ "unknown code", Header({ .fourCC = FourCC("ABCD") }) + block },
		{ "unknown masks", Header({ .pixelFlags = 0x40, .bitCount = 24, .masks = { 0xFF, 0xFF00, 0xFF0000, 0 } }) + block },
		{ "short extension", Header({ .fourCC = FourCC("DX10") }) + Extension(28, 3).substr(0, 19) },
		{ "DXGI format 0", Dx10Header(4, 4, 0) },
		{ "DXGI format 116", Dx10Header(4, 4, 116) },
		{ "palettised 112", Dx10Header(4, 4, 112) },
		{ "1D with height 7", Dx10Header(4, 7, 28, 2) },
		{ "3D without depth flag", Dx10Header(4, 4, 28, 4) },
		{ "dimension 5", Dx10Header(4, 4, 28, 5) },
		{ "wider than 8192", Header({ .width = 8193, .height = 1 }) + block },
		{ "negative width", Header({ .width = 0x80000000u, .height = 1 }) + block },
		// Formats known but not converted are refused rather than given as transparent black.
		{ "BC7", Dx10Header(4, 4, 98) + std::string(16, '\x55') },
		{ "alpha only", Header({ .pixelFlags = 0x2, .bitCount = 8 }) + std::string(64, '\x7F') },
		// Pixel data shorter than the header's sides need, down to none at all.
		{ "short RGBA", Header({ .width = 2, .height = 1, .pixelFlags = 0x41, .fourCC = 0, .bitCount = 32, .masks = { 0xFF, 0xFF00, 0xFF0000, 0xFF000000 } }) + "\x01\x02\x03\x04\x05" },
		{ "short BC1", Header({ .width = 8, .height = 8 }) + block + block + block },
		{ "8192 x 8192 RGBA without pixels", Header({ .width = 8192, .height = 8192, .pixelFlags = 0x41, .fourCC = 0, .bitCount = 32, .masks = { 0xFF, 0xFF00, 0xFF0000, 0xFF000000 } }) },
	};
	for (const Case& c : cases)
	{
		const Image image = DecodeBytes(c.bytes);
		EXPECT_TRUE(image.isEmpty()) << c.name;
		EXPECT_EQ(image.size(), Size(0, 0)) << c.name;
	}
}

TEST(DDSCodecTest, AcceptedHeaders)
{
	// 64 bytes of 0x7F, which is 4 x 4 pixels of 4 bytes, so every channel reads 127.
	const std::string rgba(4 * 4 * 4, '\x7F');
	struct Case
	{
		const char* name;

		std::string bytes;

		Size size;

		Color first;
	};
	// The result is always one 2D image: a 1D texture comes out 4 x 1 whether or not its height is
	// 7, and cubes and 3D textures come out at their width and height.
	const Case cases[] = {
		{ "mip count 0", Header({}) + std::string(8, '\0'), { 4, 4 }, Color(0, 0, 0, 255) },
		{ "mip count 15", Header({ .mipCount = 15 }) + std::string(8, '\0'), { 4, 4 }, Color(0, 0, 0, 255) },
		{ "six cube faces", Header({ .caps2 = 0x200 | 0xFE00 }) + std::string(8, '\0'), { 4, 4 }, Color(0, 0, 0, 255) },
		{ "cube with depth flag", Header({ .flags = 0x801007, .caps2 = 0x200 | 0x400 }) + std::string(8, '\0'), { 4, 4 }, Color(0, 0, 0, 255) },
		{ "1D without height flag", Dx10Header(4, 7, 28, 2, 0x1005) + rgba, { 4, 1 }, Color(127, 127, 127, 127) },
		{ "1D of height 1", Dx10Header(4, 1, 28, 2) + rgba, { 4, 1 }, Color(127, 127, 127, 127) },
		{ "3D with depth flag", Dx10Header(4, 4, 28, 4, 0x801007) + rgba, { 4, 4 }, Color(127, 127, 127, 127) },
	};
	for (const Case& c : cases)
	{
		const Image image = DecodeBytes(c.bytes);
		ASSERT_EQ(image.size(), c.size) << c.name;
		EXPECT_EQ(image(0, 0), c.first) << c.name;
	}
}

TEST(DDSCodecTest, ConvertsUncompressedFormats)
{
	// A 2 x 1 classic header whose pixel format is given only by flags, bit count and channel
	// masks, with no code.
	const auto legacy = [](const uint32 flags, const uint32 bits, const uint32 r, const uint32 g, const uint32 b, const uint32 a) {
		return Header({ .width = 2, .height = 1, .pixelFlags = flags, .fourCC = 0, .bitCount = bits, .masks = { r, g, b, a } });
	};
	// As halves these are 1.0, 0.5, 0, 1.0, 0.25, 2.0, -1.0 and 1.0.
	const std::string halves = Raw(std::vector<uint16>{ 0x3C00, 0x3800, 0x0000, 0x3C00, 0x3400, 0x4000, 0xBC00, 0x3C00 });
	struct Case
	{
		const char* name;

		std::string bytes;

		Color pixels[2];
	};
	// Masks move each byte to its channel. 16-bit channels keep their high byte: 0x12FF gives
	// 0x12, 0xAB00 gives 0xAB and 0x0001 gives 0. Floats between 0 and 1 are scaled by 255 and
	// lose the fraction, so 0.5 gives 127 and 0.25 gives 63. Channels the format lacks read 255.
	const Case cases[] = {
		{ "B8G8R8A8", legacy(0x41, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000) + "\x01\x02\x03\x04\x05\x06\x07\x08", { Color(3, 2, 1, 4), Color(7, 6, 5, 8) } },
		{ "B8G8R8X8", legacy(0x40, 32, 0xFF0000, 0xFF00, 0xFF, 0) + "\x01\x02\x03\x04\x05\x06\x07\x08", { Color(3, 2, 1, 255), Color(7, 6, 5, 255) } },
		{ "R8G8B8A8", legacy(0x41, 32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000) + "\x01\x02\x03\x04\x05\x06\x07\x08", { Color(1, 2, 3, 4), Color(5, 6, 7, 8) } },
		// 0x8410: red 16, green 32, blue 16 -> 16 * 255 / 31 = 131.6, 32 * 255 / 63 = 129.5.
		{ "B5G6R5", legacy(0x40, 16, 0xF800, 0x07E0, 0x001F, 0) + U16(0x8410) + U16(0xFFFF), { Color(131, 129, 131, 255), Color(255, 255, 255, 255) } },
		{ "R16G16", legacy(0x40, 32, 0xFFFF, 0xFFFF0000, 0, 0) + U16(0x12FF) + U16(0xAB00) + U16(0xFFFF) + U16(0x0001), { Color(0x12, 0xAB, 255, 255), Color(255, 0, 255, 255) } },
		{ "R32 float by masks", legacy(0x40, 32, 0xFFFFFFFF, 0, 0, 0) + Raw(std::vector<float>{ 0.5f, 1.0f }), { Color(127, 255, 255, 255), Color(255, 255, 255, 255) } },
		{ "R32G32B32A32 float", Header({ .width = 2, .height = 1, .fourCC = 116 }) + Raw(std::vector<float>{ 1.0f, 0.5f, 0.0f, 0.25f, 0.1f, 0.2f, 0.3f, 2.0f }),
			{ Color(255, 127, 0, 63), Color(25, 51, 76, 254) } },
		{ "R16G16B16A16 float", Header({ .width = 2, .height = 1, .fourCC = 113 }) + halves, { Color(255, 127, 0, 255), Color(63, 254, 1, 255) } },
		{ "R32G32 float", Header({ .width = 2, .height = 1, .fourCC = 115 }) + Raw(std::vector<float>{ 0.5f, 1.0f, 0.0f, 0.25f }),
			{ Color(127, 255, 255, 255), Color(0, 63, 255, 255) } },
		{ "R16G16 float", Dx10Header(2, 1, 34) + halves.substr(0, 8), { Color(255, 127, 255, 255), Color(0, 255, 255, 255) } },
		{ "R16 float", Header({ .width = 2, .height = 1, .fourCC = 111 }) + halves.substr(0, 4), { Color(255, 255, 255, 255), Color(127, 255, 255, 255) } },
		{ "R32 float", Dx10Header(2, 1, 41) + Raw(std::vector<float>{ 0.25f, 0.0f }), { Color(63, 255, 255, 255), Color(0, 255, 255, 255) } },
	};
	for (const Case& c : cases)
	{
		const Image image = DecodeBytes(c.bytes);
		ASSERT_EQ(image.size(), Size(2, 1)) << c.name;
		EXPECT_EQ(image(0, 0), c.pixels[0]) << c.name;
		EXPECT_EQ(image(1, 0), c.pixels[1]) << c.name;
	}
}

TEST(DDSCodecTest, LegacyPixelFormatsMapToDXGINumbers)
{
	struct Case
	{
		ddsIO::PixelFormat pixelFormat;

		uint32 format;
	};
	// Each row gives the pixel format as size, flags, code, bit count and the four masks, then the
	// number FormatFromPixelFormat must return. In the last row the RGB flag is set but the bit
	// count and masks match nothing, so the result is 0 despite the DXT1 code.
	const Case cases[] = {
		{ { 32, 0x40, 0, 16, 0x7C00, 0x03E0, 0x001F, 0x8000 }, 86 },
		{ { 32, 0x41, 0, 16, 0x0F00, 0x00F0, 0x000F, 0xF000 }, 115 },
		{ { 32, 0x41, 0, 32, 0x3FF00000, 0xFFC00, 0x3FF, 0xC0000000 }, 24 },
		{ { 32, 0x20000, 0, 8, 0xFF, 0, 0, 0 }, 61 },
		{ { 32, 0x20000, 0, 16, 0xFFFF, 0, 0, 0 }, 56 },
		{ { 32, 0x20001, 0, 16, 0xFF, 0, 0, 0xFF00 }, 49 },
		{ { 32, 0x2, 0, 8, 1, 2, 3, 4 }, 65 },
		{ { 32, 0x4, FourCC("DXT2") }, 74 },
		{ { 32, 0x4, FourCC("ATI1") }, 80 },
		{ { 32, 0x4, FourCC("BC4S") }, 81 },
		{ { 32, 0x4, FourCC("ATI2") }, 83 },
		{ { 32, 0x4, FourCC("BC5S") }, 84 },
		{ { 32, 0x4, FourCC("GRGB") }, 69 },
		{ { 32, 0x4, FourCC("YUY2") }, 107 },
		{ { 32, 0x4, 36 }, 11 },
		{ { 32, 0x4, 110 }, 13 },
		{ { 32, 0x4, 112 }, 34 },
		// The RGB flag decides before the code is looked at.
		{ { 32, 0x44, FourCC("DXT1"), 32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000 }, 28 },
		{ { 32, 0x44, FourCC("DXT1"), 24 }, 0 },
	};
	for (const Case& c : cases)
	{
		EXPECT_EQ(ddsIO::FormatFromPixelFormat(c.pixelFormat), c.format) << c.format;
	}

	const std::pair<uint32, uint32> bits[] = { { 0, 0 }, { 1, 128 }, { 6, 96 }, { 10, 64 }, { 24, 32 }, { 49, 16 }, { 61, 8 }, { 66, 1 },
		{ 71, 4 }, { 74, 8 }, { 80, 4 }, { 98, 8 }, { 103, 12 }, { 104, 24 }, { 109, 64 }, { 114, 16 }, { 115, 16 }, { 116, 0 } };
	for (const auto& [format, count] : bits)
	{
		EXPECT_EQ(ddsIO::PixelBits(format), count) << format;
	}
}

TEST(DDSCodecTest, HalfToFloatIsExact)
{
	// 0x0001 is the smallest half subnormal, 2^-24, and 0x03FF the largest, 1023 times that.
	// 0x0400 is the smallest normal value, 2^-14, and 0x7BFF the largest finite one, 65504. An
	// exponent of all ones with a zero mantissa is infinity.
	const std::pair<uint16, float> cases[] = {
		{ 0x3C00, 1.0f }, { 0xC000, -2.0f }, { 0x3555, 0.333251953125f }, { 0x7BFF, 65504.0f },
		{ 0x0001, std::ldexp(1.0f, -24) }, { 0x03FF, 1023 * std::ldexp(1.0f, -24) }, { 0x0400, std::ldexp(1.0f, -14) },
		{ 0x7C00, INFINITY }, { 0xFC00, -INFINITY },
	};
	for (const auto& [half, value] : cases)
	{
		EXPECT_EQ(ddsIO::HalfToFloat(half), value) << std::hex << half;
	}
	// Zero keeps its sign: 0x8000 converts to a negative zero, which compares equal to 0 but has
	// its sign bit set.
	EXPECT_EQ(ddsIO::HalfToFloat(0x0000), 0.0f);
	EXPECT_FALSE(std::signbit(ddsIO::HalfToFloat(0x0000)));
	EXPECT_TRUE(std::signbit(ddsIO::HalfToFloat(0x8000)));
	// An exponent of all ones with a nonzero mantissa is NaN.
	EXPECT_TRUE(std::isnan(ddsIO::HalfToFloat(0x7E00)));
}

TEST(DDSCodecTest, TexelGridWritersStoreTexelsBehindACodeHeader)
{
	using ddsIO::Half;
	struct Case
	{
		const char* name;

		uint32 code;

		size_t texelBytes;

		// Encodes the case's three texels into a MemoryWriter and returns the bytes; a lambda
		// without captures converts to this function pointer.
		std::string (*write)();
	};
	// Three texels in a 3 x 1 grid; each writer must put exactly their bytes behind the header.
	const Case cases[] = {
		{ "R16F", 111, 2, [] { MemoryWriter w; ddsIO::EncodeR16F({ { 0x3C00, 0x3800, 0 }, 3, 1 }, w); return std::string(reinterpret_cast<const char*>(w.data()), w.size()); } },
		{ "R32F", 114, 4, [] { MemoryWriter w; ddsIO::EncodeR32F({ { 1.0f, 0.5f, 0.0f }, 3, 1 }, w); return std::string(reinterpret_cast<const char*>(w.data()), w.size()); } },
		{ "RG16F", 112, 4, [] { MemoryWriter w; ddsIO::EncodeRG16F({ { { 0x3C00, 0x3800 }, { 0, 0 }, { 0, 0 } }, 3, 1 }, w); return std::string(reinterpret_cast<const char*>(w.data()), w.size()); } },
		{ "RG32F", 115, 8, [] { MemoryWriter w; ddsIO::EncodeRG32F({ { { 1.0f, 0.5f }, {}, {} }, 3, 1 }, w); return std::string(reinterpret_cast<const char*>(w.data()), w.size()); } },
		{ "RGBA16F", 113, 8, [] { MemoryWriter w; ddsIO::EncodeRGBA16F({ { { 0x3C00, 0x3800, 0, 0x3C00 }, {}, {} }, 3, 1 }, w); return std::string(reinterpret_cast<const char*>(w.data()), w.size()); } },
		{ "RGBA32F", 116, 16, [] { MemoryWriter w; ddsIO::EncodeRGBA32F({ { { 1.0f, 0.5f, 0.0f, 1.0f }, {}, {} }, 3, 1 }, w); return std::string(reinterpret_cast<const char*>(w.data()), w.size()); } },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		const std::string bytes = c.write();
		ASSERT_EQ(bytes.size(), 128 + 3 * c.texelBytes);
		// The pixel-format block at 76: size 32, flags 4, the format code, and bit count 0.
		EXPECT_EQ(bytes.substr(76, 16), U32(32) + U32(0x4) + U32(c.code) + U32(0));
		// Height 1 at 12, width 3 at 16, and pitch 0 at 20.
		EXPECT_EQ(bytes.substr(12, 12), U32(1) + U32(3) + U32(0));
		// Read back, the first texel's channels 1.0 and 0.5 come out as 255 and 127.
		const Image image = DecodeBytes(bytes);
		ASSERT_EQ(image.size(), Size(3, 1));
		EXPECT_EQ(image(0, 0).r, 255);
		// Green is checked only for formats with a second channel: every format with more than 4
		// bytes per texel, plus RG16F at 4 bytes. R32F's 4 bytes hold only one channel.
		if (c.texelBytes > 4 || c.code == 112)
		{
			EXPECT_EQ(image(0, 0).g, 127);
		}
	}
}

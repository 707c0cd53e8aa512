/*
 * Tests the PNG, JPEG, JPEG 2000, WebP and TIFF codecs in three ways: round trips through the
 * engine's encoders and decoders, decoding of files made directly with libpng, TurboJPEG,
 * OpenJPEG, libwebp and libtiff, and refusal of oversized, truncated or corrupt input. Encoded
 * runs an engine encoder into a MemoryWriter and returns the bytes as a string. Decoded wraps a
 * string in a ByteArray and hands it to a decoder, so test data moves between the two as
 * std::string. Most Make helpers build fixtures in memory through each library's own callbacks;
 * MakeTIFF instead writes a file in a temporary folder and reads it back. Decode failures are
 * checked as empty Images, and encode failures as a false return.
 */
#include <gtest/gtest.h>
#include <png.h>
#include <cstring>
#include <string>
#include <vector>
#include <openjpeg.h>
#include <tiffio.h>
#include <turbojpeg.h>
#include <webp/encode.h>
#include <zlib.h>
#include "engine/data/image/jp2/JPEG2000.h"
#include "engine/data/image/jpeg/JPEG.h"
#include "engine/data/image/png/PNG.h"
#include "engine/data/image/tiff/TIFF.h"
#include "engine/data/image/webp/WebP.h"
#include "engine/data/memory/MemoryWriter.h"
#include "tests/data/image/ImageFixtures.h"
#include "tests/support/TempFolder.h"

using namespace brx;
using brx::test::BytesOf;

// Fixtures are made with the libraries themselves, not with the engine's encoders,
// so a fault shared by an engine encoder and decoder cannot hide.
namespace
{
	template <class Encoder>
	std::string Encoded(Encoder encoder)
	{
		// The writer collects the whole output in memory. EXPECT_TRUE records a failed encode
		// without stopping the test, and whatever was written is still returned.
		MemoryWriter writer;
		EXPECT_TRUE(encoder(writer));
		return std::string(reinterpret_cast<const char*>(writer.data()), static_cast<size_t>(writer.size()));
	}

	template <class Decoder>
	Image Decoded(const std::string& bytes, Decoder decoder)
	{
		// Decoders read from a ByteArray, so the string is wrapped with BytesOf first.
		ByteArray reader = BytesOf(bytes);
		return decoder(reader);
	}

	// Write callback for libpng. The I/O pointer is the std::string given to png_set_write_fn in
	// MakePNG, and each block libpng emits is appended to it in order.
	void AppendPNG(png_structp png, png_bytep data, png_size_t size)
	{
		static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), size);
	}

	// A PNG written by libpng from rows of raw samples in the given colour type and depth.
	std::string MakePNG(const brx::uint32 width, const brx::uint32 height, const int colorType, const int depth,
		const std::vector<std::string>& rows, const std::vector<png_color>& palette = {}, const std::vector<png_byte>& alpha = {},
		const double gamma = 0.0)
	{
		std::string out;
		png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
		png_infop info = png_create_info_struct(png);
		// libpng reports errors by a longjmp back to here. The structs are then freed and an empty
		// string is returned, which some callers check for with ASSERT_FALSE(empty()).
		if (setjmp(png_jmpbuf(png)))
		{
			png_destroy_write_struct(&png, &info);
			return {};
		}
		png_set_write_fn(png, &out, AppendPNG, nullptr);
		// With no interlacing, png_write_row takes rows in plain top-to-bottom order. Each row
		// must already hold samples packed at the given depth; for example, three 1-bit pixels fit
		// in the single byte 0xA0.
		png_set_IHDR(png, info, width, height, depth, colorType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
		if (!palette.empty())
		{
			png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
		}
		if (!alpha.empty())
		{
			// tRNS may list fewer entries than the palette, and entries past its end stay opaque;
			// the palette test relies on this for index 2.
			png_set_tRNS(png, info, alpha.data(), static_cast<int>(alpha.size()), nullptr);
		}
		// A gamma of zero, the default, writes no gAMA chunk.
		if (gamma > 0.0)
		{
			png_set_gAMA(png, info, gamma);
		}
		png_write_info(png, info);
		for (const std::string& row : rows)
		{
			png_write_row(png, reinterpret_cast<png_const_bytep>(row.data()));
		}
		png_write_end(png, nullptr);
		png_destroy_write_struct(&png, &info);
		return out;
	}

	// Compresses an Image with TurboJPEG at quality 95 and 4:4:4 sampling. A pitch of 0 makes each
	// row width × 4 bytes for TJPF_RGBX, whose fourth byte per pixel is ignored, so alpha never
	// reaches the file.
	std::string MakeJPEG(const Image& image)
	{
		tjhandle handle = tjInitCompress();
		unsigned char* buffer = nullptr;
		unsigned long size = 0;
		tjCompress2(handle, image.dataAsUint8(), image.width(), 0, image.height(), TJPF_RGBX, &buffer, &size, TJSAMP_444, 95, 0);
		// TurboJPEG allocates the buffer, so it is copied out and then released with tjFree.
		std::string out(reinterpret_cast<const char*>(buffer), size);
		tjFree(buffer);
		tjDestroy(handle);
		return out;
	}

	// Growable in-memory target for an OpenJPEG output stream. pos is the write cursor, which seek
	// and skip can move anywhere; data grows only when a write passes its end.
	struct OPJBuffer
	{
		std::string data;

		size_t pos = 0;
	};

	OPJ_SIZE_T OPJWrite(void* buffer, OPJ_SIZE_T size, void* user)
	{
		auto* b = static_cast<OPJBuffer*>(user);
		// A write after a backward seek overwrites existing bytes. A write reaching past the end
		// first grows the buffer: pos 10 plus 6 bytes on a 12-byte buffer grows it to 16.
		if (b->pos + size > b->data.size())
		{
			b->data.resize(b->pos + size);
		}
		std::memcpy(b->data.data() + b->pos, buffer, size);
		b->pos += size;
		return size;
	}

	// Skip only moves the cursor. If a later write lands past the end, resize zero-fills the gap.
	OPJ_OFF_T OPJSkip(OPJ_OFF_T offset, void* user)
	{
		static_cast<OPJBuffer*>(user)->pos += offset;
		return offset;
	}

	OPJ_BOOL OPJSeek(OPJ_OFF_T pos, void* user)
	{
		static_cast<OPJBuffer*>(user)->pos = static_cast<size_t>(pos);
		return OPJ_TRUE;
	}

	// A lossless JP2 file of `components` planes with the given precision; sample(c, i) fills them.
	template <class Sample>
	std::string MakeJP2(const brx::uint32 width, const brx::uint32 height, const brx::uint32 components, const brx::uint32 precision, Sample sample)
	{
		// One parameter block per component, all at full resolution (dx = dy = 1) with the same
		// size and precision. memset clears the fields not set here, such as sgnd, so samples are
		// unsigned.
		std::vector<opj_image_cmptparm_t> parts(components);
		for (opj_image_cmptparm_t& part : parts)
		{
			std::memset(&part, 0, sizeof(part));
			part.dx = part.dy = 1;
			part.w = width;
			part.h = height;
			part.prec = precision;
		}
		// A single component is tagged grey; any other count is tagged sRGB.
		opj_image_t* image = opj_image_create(components, parts.data(), components == 1 ? OPJ_CLRSPC_GRAY : OPJ_CLRSPC_SRGB);
		// The image area is set to width × height.
		image->x1 = width;
		image->y1 = height;
		// sample(c, i) receives the component and the row-major pixel index i = y × width + x. In
		// an 8-wide image, pixel (2, 1) is i = 10.
		for (brx::uint32 c = 0; c < components; ++c)
		{
			for (brx::uint32 i = 0; i < width * height; ++i)
			{
				image->comps[c].data[i] = sample(c, i);
			}
		}
		opj_cparameters_t parameters;
		opj_set_default_encoder_parameters(&parameters);
		// One resolution level means no wavelet decomposition, so sides as small as 8 × 4 still
		// encode. With no rate set, the default encode is lossless.
		parameters.numresolution = 1;
		opj_codec_t* codec = opj_create_compress(OPJ_CODEC_JP2);
		opj_setup_encoder(codec, &parameters, image);
		OPJBuffer out;
		// OPJ_FALSE makes this an output stream; the callbacks below route its writes, skips and
		// seeks into out.
		opj_stream_t* stream = opj_stream_create(OPJ_J2K_STREAM_CHUNK_SIZE, OPJ_FALSE);
		opj_stream_set_user_data(stream, &out, nullptr);
		opj_stream_set_write_function(stream, OPJWrite);
		opj_stream_set_skip_function(stream, OPJSkip);
		opj_stream_set_seek_function(stream, OPJSeek);
		// Evaluation stops at the first failing stage. The stream, codec and image are destroyed
		// either way, and a failure returns an empty string.
		const bool done = opj_start_compress(codec, image, stream) && opj_encode(codec, stream) && opj_end_compress(codec, stream);
		opj_stream_destroy(stream);
		opj_destroy_codec(codec);
		opj_image_destroy(image);
		return done ? out.data : std::string();
	}

	// A TIFF written by libtiff: 8 bits a sample, one strip, rows of raw bytes (per plane when separate).
	std::string MakeTIFF(const String& path, const brx::uint32 width, const brx::uint32 height, const brx::uint16 samples, const brx::uint16 planar, const std::string& data)
	{
		::TIFF* tiff = TIFFOpenW(path.c_str(), "w");
		// TIFFOpenW takes the wide-character path. If the file cannot be created, there is no
		// fixture.
		if (!tiff)
		{
			return {};
		}
		TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, width);
		TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, height);
		TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
		TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, samples);
		TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, planar);
		// Three or more samples are tagged RGB and fewer are tagged grey; the grey test relies on
		// this to build a one-sample file.
		TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, samples >= 3 ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISBLACK);
		// Setting rows per strip to the height puts the whole image in a single strip.
		TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, height);
		if (samples == 4)
		{
			// The fourth sample is declared as unassociated alpha.
			const brx::uint16 extra = EXTRASAMPLE_UNASSALPHA;
			TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, 1, &extra);
		}
		// data is plane-major. With separate planes, row y of plane s starts at (s × height + y) ×
		// width; the 2 × 1 planar case holds R bytes 01 05, then G 02 06, then B 03 07.
		// Interleaved data is one plane with width × samples bytes per row.
		const size_t line = (planar == PLANARCONFIG_CONTIG) ? width * samples : width;
		const brx::uint16 planes = (planar == PLANARCONFIG_CONTIG) ? 1 : samples;
		for (brx::uint16 s = 0; s < planes; ++s)
		{
			for (brx::uint32 y = 0; y < height; ++y)
			{
				std::string row = data.substr((s * height + y) * line, line);
				// The plane index s matters only for separate planes; interleaved files have one
				// plane and always pass 0.
				TIFFWriteScanline(tiff, row.data(), y, s);
			}
		}
		// Closing finishes the file on disk before its bytes are read back.
		TIFFClose(tiff);
		return test::ReadFileBytes(path);
	}
}

TEST(PNGCodecTest, RoundTripIsExact)
{
	// Numbered pixels plus one fully transparent and one half-transparent pixel check that alpha,
	// and the colour under zero alpha, survive exactly.
	Image image = test::Numbered(7, 5);
	image(3, 2).a = 0;
	image(4, 4).a = 128;
	for (const brx::int32 filter : { 248, 0x08 })
	{
		const std::string bytes = Encoded([&](IWriter& w) { return pngIO::Encode(image, w, filter); });
		// A PNG file starts with the byte 0x89 followed by the letters PNG.
		EXPECT_EQ(bytes.substr(1, 3), "PNG");
		EXPECT_EQ(Decoded(bytes, pngIO::Decode).asArray(), image.asArray());
	}
}

TEST(PNGCodecTest, DecodesPaletteGreyAndDeepFiles)
{
	// Palette with tRNS: per-entry alpha.
	const std::string palette = MakePNG(3, 1, PNG_COLOR_TYPE_PALETTE, 8, { std::string("\x00\x01\x02", 3) },
		{ { 10, 20, 30 }, { 40, 50, 60 }, { 70, 80, 90 } }, { 0, 128 });
	// Indices 0 and 1 take tRNS alpha 0 and 128. Index 2 lies past the two tRNS entries, so it is
	// opaque.
	const Image fromPalette = Decoded(palette, pngIO::Decode);
	ASSERT_EQ(fromPalette.size(), Size(3, 1));
	EXPECT_EQ(fromPalette(0, 0), Color(10, 20, 30, 0));
	EXPECT_EQ(fromPalette(1, 0), Color(40, 50, 60, 128));
	EXPECT_EQ(fromPalette(2, 0), Color(70, 80, 90, 255));

	// 16-bit grey: grey RGB with alpha 255.
	const std::string grey16 = MakePNG(2, 1, PNG_COLOR_TYPE_GRAY, 16, { std::string("\xFF\xFF\x80\x00", 4) });
	const Image fromGrey = Decoded(grey16, pngIO::Decode);
	// 16-bit samples become 8 bits: 0xFFFF gives 255 and 0x8000 gives 128.
	ASSERT_EQ(fromGrey.size(), Size(2, 1));
	EXPECT_EQ(fromGrey(0, 0), Color(255, 255, 255, 255));
	EXPECT_EQ(fromGrey(1, 0), Color(128, 128, 128, 255));

	// 1-bit grey and RGB without alpha.
	const Image fromBits = Decoded(MakePNG(3, 1, PNG_COLOR_TYPE_GRAY, 1, { std::string("\xA0", 1) }), pngIO::Decode);
	// 0xA0 is the bits 1010 0000, so the three pixels are white, black, white; the remaining
	// padding bits are unused.
	ASSERT_EQ(fromBits.size(), Size(3, 1));
	EXPECT_EQ(fromBits(0, 0), Color(255, 255, 255, 255));
	EXPECT_EQ(fromBits(1, 0), Color(0, 0, 0, 255));
	const Image fromRGB = Decoded(MakePNG(1, 1, PNG_COLOR_TYPE_RGB, 8, { std::string("\x01\x02\x03", 3) }), pngIO::Decode);
	EXPECT_EQ(fromRGB(0, 0), Color(1, 2, 3, 255));
}

// A gAMA chunk is corrected for a screen gamma of 2.2; a file already at 1/2.2 is left as it is.
TEST(PNGCodecTest, GammaChunkIsCorrectedForTheScreen)
{
	const std::string row("\x80\x80\x80", 3);
	const Image linear = Decoded(MakePNG(1, 1, PNG_COLOR_TYPE_RGB, 8, { row }, {}, {}, 1.0), pngIO::Decode);
	ASSERT_EQ(linear.size(), Size(1, 1));
	EXPECT_NEAR(linear(0, 0).r, 186, 1) << "(128 / 255) ^ (1 / 2.2) * 255";
	const Image screen = Decoded(MakePNG(1, 1, PNG_COLOR_TYPE_RGB, 8, { row }, {}, {}, 1.0 / 2.2), pngIO::Decode);
	EXPECT_EQ(screen(0, 0), Color(128, 128, 128, 255));
	// With no gAMA chunk the samples are not corrected.
	const Image none = Decoded(MakePNG(1, 1, PNG_COLOR_TYPE_RGB, 8, { row }), pngIO::Decode);
	EXPECT_EQ(none(0, 0), Color(128, 128, 128, 255));
}

TEST(PNGCodecTest, RefusesOversizedAndBrokenFiles)
{
	// A valid 9000 × 10 grey file. libpng writes it, but its width alone must make the decoder
	// refuse it.
	const std::string wide = MakePNG(9000, 10, PNG_COLOR_TYPE_GRAY, 8, std::vector<std::string>(10, std::string(9000, '\x7F')));
	ASSERT_FALSE(wide.empty());
	EXPECT_TRUE(Decoded(wide, pngIO::Decode).isEmpty());

	const std::string good = MakePNG(16, 16, PNG_COLOR_TYPE_GRAY, 8, std::vector<std::string>(16, std::string(16, '\x10')));
	EXPECT_FALSE(Decoded(good, pngIO::Decode).isEmpty());
	// Half the file cuts the image data short. The flipped byte below corrupts whichever chunk
	// holds the file's middle byte.
	EXPECT_TRUE(Decoded(good.substr(0, good.size() / 2), pngIO::Decode).isEmpty());
	std::string corrupt = good;
	corrupt[good.size() / 2] ^= 0x55;
	EXPECT_TRUE(Decoded(corrupt, pngIO::Decode).isEmpty());
	// The eight-byte signature alone, with no IHDR, must also fail.
	EXPECT_TRUE(Decoded(std::string("\x89PNG\r\n\x1A\n"), pngIO::Decode).isEmpty());
}

// Chunks that claim more than the file holds fail at their header, not after gigabytes
// are allocated for them; so does a header claiming 8192 x 8192 over no pixel data.
TEST(PNGCodecTest, ClaimedSizesFailFast)
{
	// Builds a PNG chunk: a big-endian length, the type, the data, then a big-endian CRC-32 over
	// type and data. The declared length can therefore differ from the data actually present while
	// the checksum still matches.
	const auto chunk = [](const std::string& type, const std::string& data, const brx::uint32 declared) {
		std::string bytes;
		for (const int shift : { 24, 16, 8, 0 })
		{
			bytes += static_cast<char>(declared >> shift);
		}
		bytes += type + data;
		const std::string crcInput = type + data;
		const brx::uint32 crc = static_cast<brx::uint32>(crc32(0, reinterpret_cast<const Bytef*>(crcInput.data()), static_cast<uInt>(crcInput.size())));
		for (const int shift : { 24, 16, 8, 0 })
		{
			bytes += static_cast<char>(crc >> shift);
		}
		return bytes;
	};
	// An IHDR of side × side with bit depth 8, colour type 2 (RGB), default compression and
	// filter, and no interlace; 13 is the byte length of those fields.
	const auto header = [&](const brx::uint32 side) {
		std::string ihdr;
		for (const brx::uint32 value : { side, side })
		{
			for (const int shift : { 24, 16, 8, 0 })
			{
				ihdr += static_cast<char>(value >> shift);
			}
		}
		ihdr += std::string("\x08\x02\x00\x00\x00", 5);
		return std::string("\x89PNG\r\n\x1A\n") + chunk("IHDR", ihdr, 13);
	};
	// 50 bytes: a tEXt chunk claiming 1.2 GB.
	const std::string text = (header(1) + chunk("tEXt", "Title\0abc", 0x48000000)).substr(0, 50);
	// The literal stops at its NUL, so the tEXt data is just Title. That gives 8 signature + 25
	// IHDR + 17 chunk bytes, exactly 50, while the declared length reaches far beyond them.
	ASSERT_EQ(text.size(), 50u);
	EXPECT_TRUE(Decoded(text, pngIO::Decode).isEmpty());

	const std::string idat = MakePNG(1, 1, PNG_COLOR_TYPE_RGB, 8, { std::string(3, '\x10') });
	// Stepping back over the 4-byte length makes the splice start at the IDAT chunk itself, with
	// IEND still following it.
	const size_t at = idat.find("IDAT") - 4;
	// An 8192 × 8192 header placed over the pixel data of a 1 × 1 file.
	EXPECT_TRUE(Decoded(header(8192) + idat.substr(at), pngIO::Decode).isEmpty());
}

TEST(JPEGCodecTest, RoundTripWithinTolerance)
{
	// JPEG is lossy, so quality 90 only has to come within a MaxDifference of 24, and alpha must
	// come back 255 everywhere.
	const Image image = test::Gradient(64, 48);
	const std::string bytes = Encoded([&](IWriter& w) { return jpegIO::Encode(image, w, 90); });
	const Image decoded = Decoded(bytes, jpegIO::Decode);
	ASSERT_EQ(decoded.size(), image.size());
	EXPECT_LE(test::MaxDifference(decoded, image), 24);
	for (const Color& pixel : decoded)
	{
		ASSERT_EQ(pixel.a, 255);
	}
	// A file made by TurboJPEG, rather than by the engine's encoder, must decode as well.
	EXPECT_EQ(Decoded(MakeJPEG(image), jpegIO::Decode).size(), image.size());
}

TEST(JPEGCodecTest, QualityIsClamped)
{
	const Image image = test::Gradient(32, 16);
	const auto at = [&](const brx::int32 quality) { return Encoded([&](IWriter& w) { return jpegIO::Encode(image, w, quality); }); };
	// Qualities outside 0 to 100 give the same bytes as the nearest end, while 100 and 50 differ,
	// so the value is both used and clamped.
	EXPECT_EQ(at(150), at(100));
	EXPECT_EQ(at(-5), at(0));
	EXPECT_NE(at(100), at(50));
}

TEST(JPEGCodecTest, SizeLimitAndSignatureWithoutJFIF)
{
	const std::string wide = MakeJPEG(Image(1, 1));
	std::string oversized = MakeJPEG(test::Gradient(16, 16));
	// The frame header's width, patched to 9000: refused before decoding.
	const size_t sof = oversized.find("\xFF\xC0");
	ASSERT_NE(sof, std::string::npos);
	// In the frame header, FF C0 is followed by a 2-byte length, a 1-byte precision, a 2-byte
	// height and a 2-byte width. The width therefore sits big-endian at sof + 7 and sof + 8.
	oversized[sof + 7] = static_cast<char>(9000 >> 8);
	oversized[sof + 8] = static_cast<char>(9000 & 0xFF);
	EXPECT_TRUE(Decoded(oversized, jpegIO::Decode).isEmpty());

	// Without the APP0 segment the stream starts FF D8 FF DB: still a JPEG by its signature.
	const Image image = test::Gradient(16, 16);
	const std::string jfif = MakeJPEG(image);
	// The APP0 length at bytes 4 and 5 counts itself but not the FF E0 marker, so the segment ends
	// at 4 + length. SOI is kept and everything after the segment is spliced on.
	const size_t app0Length = (static_cast<brx::uint8>(jfif[4]) << 8) | static_cast<brx::uint8>(jfif[5]);
	const std::string bare = jfif.substr(0, 2) + jfif.substr(4 + app0Length);
	ASSERT_EQ(bare.substr(0, 4), "\xFF\xD8\xFF\xDB");
	ByteArray detected = BytesOf(bare);
	// Image(ByteArray) must detect the format from the signature alone, and passing
	// ImageFormat::JPEG explicitly must work as well.
	EXPECT_EQ(Image(detected).size(), Size(16, 16));
	ByteArray given = BytesOf(bare);
	EXPECT_EQ(Image(given, ImageFormat::JPEG).size(), Size(16, 16));
	// A valid-looking signature followed by junk still fails.
	EXPECT_TRUE(Decoded("\xFF\xD8\xFF\xE0 nonsense", jpegIO::Decode).isEmpty());
}

// A decode the library reports as failed is a failure, not a blank picture.
TEST(JPEGCodecTest, DamagedFilesAreRefused)
{
	const std::string good = MakeJPEG(test::Gradient(64, 48));
	ASSERT_FALSE(Decoded(good, jpegIO::Decode).isEmpty());

	// One byte of a Huffman table: its last code count makes the table hold over 256 codes.
	std::string badTable = good;
	const size_t dht = badTable.find("\xFF\xC4");
	ASSERT_NE(dht, std::string::npos);
	// FF C4 is followed by a 2-byte length and a class/id byte. The 16 code counts therefore start
	// at dht + 5, and dht + 5 + 15 is the count for 16-bit codes.
	badTable[dht + 5 + 15] = '\xFF';
	EXPECT_TRUE(Decoded(badTable, jpegIO::Decode).isEmpty());

	// Data cut short: the library would fill the rest in grey.
	EXPECT_TRUE(Decoded(good.substr(0, good.size() * 2 / 3), jpegIO::Decode).isEmpty());
}

TEST(JPEG2000CodecTest, RoundTripWithinTolerance)
{
	const Image image = test::Gradient(64, 64);
	// Rate 10.0 gives a lossy file, whose first 12 bytes must be the JP2 signature box.
	const std::string lossy = Encoded([&](IWriter& w) { return jp2IO::Encode(image, w, 10.0); });
	EXPECT_EQ(lossy.substr(0, 12), std::string("\x00\x00\x00\x0CjP  \r\n\x87\n", 12));
	const Image decoded = Decoded(lossy, jp2IO::Decode);
	ASSERT_EQ(decoded.size(), image.size());
	EXPECT_LE(test::MaxDifference(decoded, image), 40);

	// Rate 0.0 selects lossless coding, so the difference must be 0.
	const std::string lossless = Encoded([&](IWriter& w) { return jp2IO::Encode(image, w, 0.0); });
	EXPECT_EQ(test::MaxDifference(Decoded(lossless, jp2IO::Decode), image), 0);

	const auto at = [&](const double rate) { return Encoded([&](IWriter& w) { return jp2IO::Encode(image, w, rate); }); };
	// Rates above 1000 give the same bytes as 1000.
	EXPECT_EQ(at(2000.0), at(1000.0));

	// Sides below the library's default 32 still encode.
	for (const Size size : { Size(1, 1), Size(4, 3), Size(31, 40) })
	{
		// Numbered images with sides below 32 must round-trip exactly, byte for byte.
		const Image small = test::Numbered(size.x, size.y);
		const std::string bytes = Encoded([&](IWriter& w) { return jp2IO::Encode(small, w, 0.0); });
		EXPECT_EQ(Decoded(bytes, jp2IO::Decode).asArray(), small.asArray()) << size.x << "x" << size.y;
	}
}

// A grey file has one component: it must give grey pixels, never read components
// that do not exist.
TEST(JPEG2000CodecTest, GreyFilesUseTheirOnlyComponent)
{
	// Samples are i × 7, at most 31 × 7 = 217, so they fit in 8 bits unchanged. Each decoded pixel
	// carries that value in all three channels.
	const std::string grey = MakeJP2(8, 4, 1, 8, [](brx::uint32, brx::uint32 i) { return static_cast<brx::int32>(i * 7); });
	ASSERT_FALSE(grey.empty());
	const Image image = Decoded(grey, jp2IO::Decode);
	ASSERT_EQ(image.size(), Size(8, 4));
	for (brx::uint32 i = 0; i < 32; ++i)
	{
		const brx::uint8 v = static_cast<brx::uint8>(i * 7);
		ASSERT_EQ(image.data()[i], Color(v, v, v, 255)) << i;
	}
}

TEST(JPEG2000CodecTest, DeepSamplesRoundToEightBits)
{
	const brx::int32 samples[] = { 65535, 32768, 384, 383 };
	// With width 4, i % 4 is the column, so every row repeats the four samples. All three
	// components agree, which makes the pixels grey.
	const std::string deep = MakeJP2(4, 4, 3, 16, [&](brx::uint32, brx::uint32 i) { return samples[i % 4]; });
	ASSERT_FALSE(deep.empty());
	const Image image = Decoded(deep, jp2IO::Decode);
	ASSERT_EQ(image.size(), Size(4, 4));
	EXPECT_EQ(image(0, 0), Color(255, 255, 255, 255));
	EXPECT_EQ(image(1, 0), Color(128, 128, 128, 255));
	EXPECT_EQ(image(2, 0), Color(2, 2, 2, 255)) << "384 / 256 = 1.5 rounds up";
	EXPECT_EQ(image(3, 0), Color(1, 1, 1, 255)) << "383 / 256 = 1.496 rounds down";

	// A third of the file is not enough to decode. The valid 9000 × 2 file that follows is over
	// the width limit.
	EXPECT_TRUE(Decoded(deep.substr(0, deep.size() / 3), jp2IO::Decode).isEmpty());
	const std::string tooWide = MakeJP2(9000, 2, 1, 8, [](brx::uint32, brx::uint32) { return 0; });
	ASSERT_FALSE(tooWide.empty());
	EXPECT_TRUE(Decoded(tooWide, jp2IO::Decode).isEmpty());
}

TEST(WebPCodecTest, LosslessAtQuality100AndLossyBelow)
{
	Image image = test::Gradient(40, 30);
	// A transparent corner pixel checks that lossless WebP keeps alpha exactly.
	image(0, 0).a = 0;
	const std::string lossless = Encoded([&](IWriter& w) { return webpIO::Encode(image, w, 100.0, 1); });
	// Bytes 12 to 15 are the first chunk's tag after the RIFF header, and VP8L marks a lossless
	// file.
	EXPECT_EQ(lossless.substr(12, 4), "VP8L");
	EXPECT_EQ(Decoded(lossless, webpIO::Decode).asArray(), image.asArray());
	// Quality 250 is clamped to 100 and gives identical bytes.
	EXPECT_EQ(Encoded([&](IWriter& w) { return webpIO::Encode(image, w, 250.0, 1); }), lossless);

	for (const brx::int32 speed : { 0, 1, 2, 3 })
	{
		// Quality 95 is lossy at every speed from 0 to 3 and must stay within a difference of 24.
		const std::string lossy = Encoded([&](IWriter& w) { return webpIO::Encode(image, w, 95.0, speed); });
		EXPECT_NE(lossy.substr(12, 4), "VP8L") << speed;
		const Image decoded = Decoded(lossy, webpIO::Decode);
		ASSERT_EQ(decoded.size(), image.size()) << speed;
		EXPECT_LE(test::MaxDifference(decoded, image, true), 24) << speed;
	}
}

TEST(WebPCodecTest, RefusesOversizedAndBrokenFiles)
{
	std::vector<brx::uint8> wide(9000 * 4, 200);
	uint8_t* output = nullptr;
	// libwebp writes a valid lossless 9000 × 1 file of one colour, which the engine must refuse
	// for its width.
	const size_t size = WebPEncodeLosslessRGBA(wide.data(), 9000, 1, 9000 * 4, &output);
	ASSERT_GT(size, 0u);
	const std::string file(reinterpret_cast<const char*>(output), size);
	WebPFree(output);
	EXPECT_TRUE(Decoded(file, webpIO::Decode).isEmpty());
	// Twenty bytes keep the RIFF header and the first chunk header but no chunk data. The 16-byte
	// string declares a VP8 chunk and nothing more.
	EXPECT_TRUE(Decoded(file.substr(0, 20), webpIO::Decode).isEmpty());
	EXPECT_TRUE(Decoded(std::string("RIFF\0\0\0\0WEBPVP8 ", 16), webpIO::Decode).isEmpty());
}

TEST(TIFFCodecTest, DecodesInterleavedAndPlanarLayouts)
{
	test::TempFolder folder;
	// Two pixels: (1,2,3[,4]) and (5,6,7[,8]).
	const Image rgb = Decoded(MakeTIFF(folder / L"rgb.tif", 2, 1, 3, PLANARCONFIG_CONTIG, "\x01\x02\x03\x05\x06\x07"), tiffIO::Decode);
	ASSERT_EQ(rgb.size(), Size(2, 1));
	EXPECT_EQ(rgb(1, 0), Color(5, 6, 7, 255));

	// With four samples, the extra one is read as alpha.
	const Image rgba = Decoded(MakeTIFF(folder / L"rgba.tif", 2, 1, 4, PLANARCONFIG_CONTIG, "\x01\x02\x03\x04\x05\x06\x07\x08"), tiffIO::Decode);
	ASSERT_EQ(rgba.size(), Size(2, 1));
	EXPECT_EQ(rgba(0, 0), Color(1, 2, 3, 4));
	EXPECT_EQ(rgba(1, 0), Color(5, 6, 7, 8));

	// Separate planes must be reassembled into whole pixels.
	const Image planar = Decoded(MakeTIFF(folder / L"planar.tif", 2, 1, 3, PLANARCONFIG_SEPARATE, "\x01\x05\x02\x06\x03\x07"), tiffIO::Decode);
	ASSERT_EQ(planar.size(), Size(2, 1));
	EXPECT_EQ(planar(0, 0), Color(1, 2, 3, 255));
	EXPECT_EQ(planar(1, 0), Color(5, 6, 7, 255));

	// Layouts without a conversion are refused, not given as transparent black.
	EXPECT_TRUE(Decoded(MakeTIFF(folder / L"planar4.tif", 2, 1, 4, PLANARCONFIG_SEPARATE, "\x01\x05\x02\x06\x03\x07\x04\x08"), tiffIO::Decode).isEmpty());
	EXPECT_TRUE(Decoded(MakeTIFF(folder / L"grey.tif", 2, 1, 1, PLANARCONFIG_CONTIG, "\x01\x02"), tiffIO::Decode).isEmpty());
}

TEST(TIFFCodecTest, RefusesOversizedAndBrokenFiles)
{
	test::TempFolder folder;
	// 27000 bytes are 9000 RGB pixels; the width alone must cause refusal.
	const std::string wide = MakeTIFF(folder / L"wide.tif", 9000, 1, 3, PLANARCONFIG_CONTIG, std::string(27000, '\x10'));
	ASSERT_FALSE(wide.empty());
	EXPECT_TRUE(Decoded(wide, tiffIO::Decode).isEmpty());
	// II*\0 is the little-endian TIFF header. The next four bytes put the first directory at
	// 0x7FFFFFFF, far past the 8-byte file, and the 4-byte form has no directory offset at all.
	EXPECT_TRUE(Decoded(std::string("II*\0\xFF\xFF\xFF\x7F", 8), tiffIO::Decode).isEmpty());
	EXPECT_TRUE(Decoded(std::string("II*\0", 4), tiffIO::Decode).isEmpty());
}

// A refused write must come back as failure from every library-backed encoder.
TEST(LibraryCodecsTest, EncodersReportRefusedWrites)
{
	const Image image = test::Gradient(48, 48);
	for (const size_t capacity : { size_t{ 0 }, size_t{ 40 } })
	{
		// Each encoder gets its own writer, so one encoder's writes cannot affect another's
		// result.
		test::FailingWriter png(capacity), jpeg(capacity), jp2(capacity), webpLossless(capacity), webpLossy(capacity);
		EXPECT_FALSE(pngIO::Encode(image, png, 248)) << capacity;
		EXPECT_FALSE(jpegIO::Encode(image, jpeg, 90)) << capacity;
		EXPECT_FALSE(jp2IO::Encode(image, jp2, 10.0)) << capacity;
		EXPECT_FALSE(webpIO::Encode(image, webpLossless, 100.0, 1)) << capacity;
		EXPECT_FALSE(webpIO::Encode(image, webpLossy, 95.0, 1)) << capacity;
	}
	MemoryWriter unused;
	// An empty Image must also make these two encoders return false.
	EXPECT_FALSE(pngIO::Encode(Image(), unused, 248));
	EXPECT_FALSE(jp2IO::Encode(Image(), unused, 10.0));
}

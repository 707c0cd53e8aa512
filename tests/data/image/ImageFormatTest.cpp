/*
 * Checks how an image's format is found and used. DetectFormat must pick a format from the
 * signature first and the path second, and must leave the stream where it was; FormatFromExtension
 * maps save paths. Every failed load must end in the empty image, including one where a reader
 * throws, and every format saved by its extension must load back.
 */
#include <gtest/gtest.h>
#include <cstring>
#include <new>
#include <string>
#include "engine/data/image/CodecIO.h"
#include "engine/data/image/Image.h"
#include "engine/data/image/dispatch/ImageDispatch.h"
#include "tests/data/gdiplus/GDIPlusFixture.h"
#include "tests/data/image/ImageFixtures.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

using namespace brx;
using brx::test::BytesOf;

namespace
{
	// The bytes padded with zeros to 16, so only the signature decides.
	std::string Padded(std::string bytes)
	{
		// Short inputs are grown with zeros to the 16 bytes detection looks at; longer ones are
		// kept whole.
		bytes.resize(std::max<size_t>(bytes.size(), 16), '\0');
		return bytes;
	}
}

TEST(ImageFormatTest, DetectsBySignatureThenByPath)
{
	using namespace std::string_literals;
	struct Case
	{
		std::string bytes;

		const wchar_t* path;

		ImageFormat expected;
	};
	// A matching signature wins over the path: "BM" named a.tga is BMP, and P3 text named a.tga is
	// PPM. Otherwise only the last extension counts, in any case: picture.TGA is TGA,
	// picture.tga.bak is not, and a P6 header is PPM only by name. A JPEG start without a third
	// 0xFF byte, a RIFF file that is not WebP and a bare JPEG 2000 codestream stay unrecognised.
	// The unpadded last case is under 16 bytes.
	const Case cases[] = {
		{ Padded("DDS "), L"", ImageFormat::DDS },
		{ Padded("\x89PNG\r\n\x1A\n"), L"", ImageFormat::PNG },
		{ Padded("\xFF\xD8\xFF\xE0\x00\x10JFIF"s), L"", ImageFormat::JPEG },
		{ Padded("\xFF\xD8\xFF\xE1\x00\x10" "Exif"s), L"", ImageFormat::JPEG },
		// Whatever segment comes first: a table, a comment, Photoshop or XMP data.
		{ Padded("\xFF\xD8\xFF\xE1\x00\x10JFIF"s), L"", ImageFormat::JPEG },
		{ Padded("\xFF\xD8\xFF\xDB\x00\x43"s), L"", ImageFormat::JPEG },
		{ Padded("\xFF\xD8\xFF\xC4\x00\x1F"s), L"", ImageFormat::JPEG },
		{ Padded("\xFF\xD8\xFF\xFE\x00\x08"s), L"", ImageFormat::JPEG },
		{ Padded("\xFF\xD8\xFF\xED\x00\x08"s), L"", ImageFormat::JPEG },
		{ Padded("\xFF\xD8\x00\xE0\x00\x10JFIF"s), L"", ImageFormat::Unspecified },
		{ Padded("\x00\x00\x00\x0CjP  \r\n\x87\n"s), L"", ImageFormat::JPEG2000 },
		{ Padded("\xFF\x4F\xFF\x51"), L"a.jp2", ImageFormat::Unspecified },
		{ Padded("BM"), L"a.tga", ImageFormat::BMP },
		{ Padded("RIFF\x10\x00\x00\x00WEBPVP8L"s), L"", ImageFormat::WebP },
		{ Padded("RIFF\x10\x00\x00\x00WAVEfmt "s), L"", ImageFormat::Unspecified },
		{ Padded("GIF89a"), L"", ImageFormat::GIF },
		{ Padded("II*\x00"s), L"", ImageFormat::TIFF },
		{ Padded("MM\x00*"s), L"", ImageFormat::TIFF },
		{ Padded("P3\n1 1\n255\n"), L"a.tga", ImageFormat::PPM },
		{ Padded("P6\n1 1\n255\n"), L"A.PPM", ImageFormat::PPM },
		{ Padded("P6\n1 1\n255\n"), L"", ImageFormat::Unspecified },
		{ Padded(""), L"picture.TGA", ImageFormat::TGA },
		{ Padded(""), L"picture.tga.bak", ImageFormat::Unspecified },
		{ "P1\n1 1\n1\n", L"short.ppm", ImageFormat::Unspecified },
	};
	for (const Case& c : cases)
	{
		ByteArray bytes = BytesOf(c.bytes);
		bytes.setPos(0);
		EXPECT_EQ(imageImpl::DetectFormat(bytes, c.path), c.expected) << "case " << (&c - cases);
		// Detection only looks ahead, so the decoder that follows still starts at byte 0.
		EXPECT_EQ(bytes.getPos(), 0);
	}
	ByteArray closed;
	EXPECT_EQ(imageImpl::DetectFormat(closed, L"a.ppm"), ImageFormat::Unspecified);
}

TEST(ImageFormatTest, ExtensionsMapToSavingFormats)
{
	struct Case
	{
		const wchar_t* path;

		ImageFormat expected;
	};
	// Only the last path component counts, so dir.png/a has no extension. Case does not matter,
	// and .jpe is not mapped.
	const Case cases[] = {
		{ L"a.dds", ImageFormat::DDS }, { L"a.png", ImageFormat::PNG }, { L"a.jpg", ImageFormat::JPEG },
		{ L"a.JPG", ImageFormat::JPEG }, { L"a.jpeg", ImageFormat::JPEG }, { L"a.jp2", ImageFormat::JPEG2000 },
		{ L"a.bmp", ImageFormat::BMP }, { L"a.webp", ImageFormat::WebP }, { L"a.gif", ImageFormat::GIF },
		{ L"a.tif", ImageFormat::TIFF }, { L"a.tiff", ImageFormat::TIFF }, { L"a.tga", ImageFormat::TGA },
		{ L"a.ppm", ImageFormat::PPM }, { L"a.jpe", ImageFormat::Unspecified }, { L"a", ImageFormat::Unspecified },
		{ L"dir.png/a", ImageFormat::Unspecified }, { L"/101", ImageFormat::Unspecified },
	};
	for (const Case& c : cases)
	{
		EXPECT_EQ(imageImpl::FormatFromExtension(c.path), c.expected) << std::wstring(c.path);
	}
}

TEST(ImageFormatTest, LoadingFailuresGiveTheEmptyImage)
{
	test::TempFolder folder;
	{
		test::LogCapture log;
		// A missing file gives the empty image and one log line naming the path.
		EXPECT_TRUE(Image(folder / L"missing.png").isEmpty());
		EXPECT_TRUE(log.contains(L"imageImpl::Load() : ファイル\"" + (folder / L"missing.png") + L"\" を開けませんでした。"));
	}
	// 15 bytes cannot fill the 16-byte look-ahead, whatever the name says.
	ASSERT_TRUE(test::WriteFileBytes(folder / L"short.ppm", "P1\n2 2\n1 0 0 1\n"));
	EXPECT_TRUE(Image(folder / L"short.ppm").isEmpty());

	ASSERT_TRUE(test::WriteFileBytes(folder / L"unknown.bin", std::string(64, 'x')));
	EXPECT_TRUE(Image(folder / L"unknown.bin").isEmpty());

	ByteArray closed;
	EXPECT_TRUE(Image(closed).isEmpty());
	ByteArray junk = BytesOf(std::string(64, 'x'));
	EXPECT_TRUE(Image(junk, static_cast<ImageFormat>(11)).isEmpty());
}

namespace
{
	// Reads throw as a failed allocation inside a decoder would.
	class ThrowingReader final : public IReader
	{
	public:
		[[nodiscard]] bool isOpened() const override { return true; }

		[[nodiscard]] int64 size() const override { return 1 << 20; }

		[[nodiscard]] int64 getPos() const override { return 0; }

		bool setPos(int64) override { return true; }

		int64 skip(int64) override { return 0; }

		// Both reads throw while lookahead works, so detection succeeds and the exception arises
		// only inside the decoder.
		int64 read(void*, int64, int64) override { throw std::bad_alloc(); }

		int64 read(void*, int64) override { throw std::bad_alloc(); }

		[[nodiscard]] bool supportsLookahead() const override { return true; }

		int64 lookahead(void* buffer, int64, const int64 size) const override { return lookahead(buffer, size); }

		// Returns zeros after "BM", which the detection cases show is taken as BMP, and reports
		// the full size as read. The other overload ignores its offset.
		int64 lookahead(void* buffer, const int64 size) const override
		{
			std::memset(buffer, 0, static_cast<size_t>(size));
			std::memcpy(buffer, "BM", std::min<int64>(size, 2));
			return size;
		}
	};
}

// No decoder can end the program: what escapes one is a failed decode, without a word.
TEST(ImageFormatTest, FailedAllocationsInADecoderAreContained)
{
	test::LogCapture log;
	ThrowingReader reader;
	Image image;
	EXPECT_NO_THROW(image = Image(reader));
	EXPECT_TRUE(image.isEmpty());
	String detail;
	// The contained exception counts as Unsupported, not Damaged, with a detail naming the decode
	// step.
	EXPECT_EQ(detail::LastImageRefusal(&detail), detail::ImageRefusal::Unsupported);
	EXPECT_TRUE(detail.starts_with(L"imageImpl::Decode()")) << detail.narrow();
	EXPECT_TRUE(log.lines().empty());
}

TEST(ImageFormatTest, PathLoadingFindsPPMByNameAndTGAByName)
{
	test::TempFolder folder;
	// The header says P6, but the pixels are written as text numbers. Loaded by its .PPM name,
	// pixel (1, 0) is the second triple, 4 5 6, with alpha 255.
	const std::string ppm = "P6 is ignored\n2 1\n255\n1 2 3\n4 5 6\n";
	ASSERT_TRUE(test::WriteFileBytes(folder / L"a.PPM", ppm));
	const Image fromFile(folder / L"a.PPM");
	ASSERT_EQ(fromFile.size(), Size(2, 1));
	EXPECT_EQ(fromFile(1, 0), Color(4, 5, 6, 255));
	ByteArray stream = BytesOf(ppm);
	EXPECT_TRUE(Image(stream).isEmpty()) << "without a path a P6 header is not recognised";
	// Rewinds so the forced decode starts at the header, whatever the refused attempt left.
	stream.setPos(0);
	EXPECT_EQ(Image(stream, ImageFormat::PPM).asArray(), fromFile.asArray());

	const Image source = test::Numbered(3, 2);
	// TGA round-trips exactly through a path, yet the same bytes from memory are refused, since no
	// signature identifies them.
	ASSERT_TRUE(source.save(folder / L"b.tga"));
	EXPECT_EQ(Image(folder / L"b.tga").asArray(), source.asArray());
	ByteArray tga = BytesOf(test::ReadFileBytes(folder / L"b.tga"));
	EXPECT_TRUE(Image(tga).isEmpty()) << "TGA has no signature";
}

TEST(ImageFormatTest, SavingPicksTheFormatAndCreatesFolders)
{
	test::TempFolder folder;
	const Image image = test::Gradient(16, 8);
	// Missing folders are created. The saved file equals encodeJPEG at quality 90 byte for byte,
	// so saving by extension uses that quality.
	ASSERT_TRUE(image.save(folder / L"new/deeper/a.JPG"));
	const std::string bytes = test::ReadFileBytes(folder / L"new/deeper/a.JPG");
	EXPECT_EQ(bytes.substr(0, 3), "\xFF\xD8\xFF");
	EXPECT_EQ(bytes, std::string(reinterpret_cast<const char*>(image.encodeJPEG(90).data()), image.encodeJPEG(90).size()));

	// An extension with no saving format fails before any file is made; an explicit format
	// overrides the extension.
	EXPECT_FALSE(image.save(folder / L"a.jpe"));
	EXPECT_FALSE(test::FileExists(folder / L"a.jpe"));
	EXPECT_TRUE(image.save(folder / L"a.jpe", ImageFormat::BMP));
	EXPECT_EQ(test::ReadFileBytes(folder / L"a.jpe").substr(0, 2), "BM");

	test::LogCapture log;
	// A folder cannot be opened as a file: nothing is encoded and the save fails.
	EXPECT_FALSE(image.save(folder / L"new", ImageFormat::PNG));
	EXPECT_FALSE(image.save(folder / L"x.png", static_cast<ImageFormat>(42)));
}

// Every format saved by its extension with the default settings and loaded back by
// its path: pixel-exact where the format is lossless, close where it is not.
TEST(ImageFormatTest, EveryFormatSavesAndLoadsBack)
{
	test::GDIPlusStandIn gdiplus;
	ASSERT_TRUE(gdiplus.started());
	using namespace std::string_literals;
	struct Case
	{
		const wchar_t* name;

		std::string signature;

		// Mean difference allowed per byte; 0 asks for identical pixels.
		double tolerance;
	};
	// The TIFF signature is empty, so any leading bytes pass. JPEG, JPEG 2000 and WebP are allowed
	// a mean difference of 3 per byte; the rest must match pixel for pixel.
	const Case cases[] = {
		{ L"a.png", "\x89PNG", 0 }, { L"a.bmp", "BM", 0 }, { L"a.tga", "\0\0\x02"s, 0 }, { L"a.ppm", "P3\n", 0 },
		{ L"a.dds", "DDS ", 0 }, { L"a.gif", "GIF8", 0 }, { L"a.tif", "", 0 }, { L"a.jpg", "\xFF\xD8\xFF", 3 },
		{ L"a.jp2", "\0\0\0\x0CjP"s, 3 }, { L"a.webp", "RIFF", 3 },
	};
	// Four flat quadrants: few colours for GIF, smooth enough for the lossy formats.
	Image image(64, 64);
	for (int32 y = 0; y < 64; ++y)
	{
		for (int32 x = 0; x < 64; ++x)
		{
			image(x, y) = (x < 32) ? ((y < 32) ? Color(204, 51, 51) : Color(51, 204, 51)) : ((y < 32) ? Color(51, 51, 204) : Color(255, 255, 255));
		}
	}
	test::TempFolder folder;
	for (const Case& c : cases)
	{
		ASSERT_TRUE(image.save(folder / c.name)) << std::wstring(c.name);
		EXPECT_EQ(test::ReadFileBytes(folder / c.name).substr(0, c.signature.size()), c.signature) << std::wstring(c.name);
		const Image loaded(folder / c.name);
		ASSERT_EQ(loaded.size(), image.size()) << std::wstring(c.name);
		if (c.tolerance == 0.0)
		{
			EXPECT_EQ(loaded.asArray(), image.asArray()) << std::wstring(c.name);
		}
		else
		{
			EXPECT_LE(test::MeanDifference(loaded, image), c.tolerance) << std::wstring(c.name);
		}
	}
}

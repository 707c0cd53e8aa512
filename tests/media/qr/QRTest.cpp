/*
 * Tests the QR component against its encoder and reader libraries. Text in each mode and error
 * level is encoded, enlarged with a white margin by Printed, then decoded; the test checks the
 * text, mode, version, level, raw bytes and corner outline. Other tests cover raw byte data, the
 * side length of each version, rejected input that leaves the result record unchanged, and missing
 * libraries, each logged once. Every test builds its own CQR through MakeQR, so no decoder or
 * library state carries from one test to the next.
 */
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "engine/core/text/CharacterSet.h"
#include "engine/media/qr/CQR.h"
#include "tests/media/support/MediaFixtures.h"
#include "tests/support/LogCapture.h"

namespace brx
{
	namespace
	{
		// The encoder library path goes first and the reader library path second, the same order
		// the missing-library test uses with its unreachable paths.
		[[nodiscard]] CQR MakeQR()
		{
			return CQR(test::RuntimeLibrary(L"libqrencode\\libqrencode.dll"), test::RuntimeLibrary(L"libzbar\\libzbar.dll"));
		}

		// A reader needs the white margin around the symbol that encoding leaves out, and
		// more than one pixel per module.
		[[nodiscard]] Image Printed(const Image& code, const int32 scale = 4, const int32 margin = 4)
		{
			// Side in pixels is the symbol plus a margin on both sides, times the scale: a
			// 21-module symbol with scale 4 and margin 4 gives (21 + 8) * 4 = 116.
			const int32 side = (code.width() + 2 * margin) * scale;
			Image printed(side, side, Color(255, 255, 255, 255));
			for (int32 y = 0; y < side; ++y)
			{
				for (int32 x = 0; x < side; ++x)
				{
					// Integer division maps each pixel back to a module, and subtracting the
					// margin places the symbol: with scale 4, pixels 16 to 19 are module 0. Pixels
					// whose module falls outside the symbol keep the white fill.
					const int32 mx = x / scale - margin, my = y / scale - margin;
					if (0 <= mx && mx < code.width() && 0 <= my && my < code.height())
					{
						printed(x, y) = code(mx, my);
					}
				}
			}
			return printed;
		}

		// Builds the string from data and size, so embedded zero bytes are kept and the result
		// compares directly with expected byte strings.
		[[nodiscard]] std::string Bytes(const ByteArray& data)
		{
			return std::string(reinterpret_cast<const char*>(data.data()), static_cast<size_t>(data.size()));
		}

		// One round-trip case. decodedText is what the reader returns; it differs from text only
		// in the alphanumeric case, where the lower-case input comes back in capitals.
		struct TextCase
		{
			const char* name;

			const wchar_t* text;

			QRMode mode;

			const wchar_t* decodedText;
		};
	}

	TEST(QR, TextRoundTripsOverModesAndLevels)
	{
		CQR qr = MakeQR();
		const TextCase cases[] = {
			{ "numeric", L"01234567890123", QRMode::Numeric, L"01234567890123" },
			{ "alphanumeric in small letters", L"brix qr-code: $5.00", QRMode::Alnum, L"BRIX QR-CODE: $5.00" },
			{ "bytes", L"Brix ä 日本語", QRMode::Binary, L"Brix ä 日本語" },
			{ "kanji", L"漢字テスト", QRMode::Kanji, L"漢字テスト" },
		};
		// The symbol's format code for each level: L 1, M 0, Q 3, H 2.
		const std::pair<QRErrorCorrection, int32> levels[] = {
			{ QRErrorCorrection::Low, 1 }, { QRErrorCorrection::Medium, 0 }, { QRErrorCorrection::Quartile, 3 }, { QRErrorCorrection::High, 2 },
		};
		for (const TextCase& c : cases)
		{
			for (const auto& [level, formatCode] : levels)
			{
				SCOPED_TRACE(testing::Message() << c.name << ", level " << static_cast<int>(level));
				// Passing none lets the encoder pick the version. versionForText must report the
				// same one, because version v has 17 + 4v modules per side.
				const Image code = qr.encodeText(c.text, c.mode, level, none);
				ASSERT_FALSE(code.isEmpty());
				const Optional<int32> version = qr.versionForText(c.text, c.mode, level);
				ASSERT_TRUE(version.has_value());
				EXPECT_EQ(code.width(), 17 + 4 * *version);

				QRData data;
				ASSERT_TRUE(qr.decode(Printed(code), data));
				EXPECT_EQ(data.text, c.decodedText);
				EXPECT_EQ(data.mode, c.mode);
				EXPECT_EQ(data.version, *version);
				EXPECT_EQ(data.ecc, formatCode);
				// Expected raw bytes depend on the mode: UTF-8 for byte mode, String::narrow for
				// kanji, and ASCII for numeric and alphanumeric.
				const std::string expectedBytes = c.mode == QRMode::Binary ? CharacterSet::ToUTF8(c.decodedText)
					: c.mode == QRMode::Kanji ? String(c.decodedText).narrow() : CharacterSet::NarrowASCII(c.decodedText);
				EXPECT_EQ(Bytes(data.data), expectedBytes);

				// Corners run top-left, top-right, bottom-right, bottom-left around the printed symbol.
				const double low = 4 * 4, high = (4 + code.width()) * 4;
				// The symbol starts after the 4-module margin at scale 4, so at pixel 16. A
				// 21-module symbol ends at (4 + 21) * 4 = 100. The 6-pixel tolerance lets the
				// reader's corner estimate land anywhere near the module edge.
				const Vec2 expected[4] = { { low, low }, { high, low }, { high, high }, { low, high } };
				const Vec2 corners[4] = { data.outline.p0, data.outline.p1, data.outline.p2, data.outline.p3 };
				for (int i = 0; i < 4; ++i)
				{
					EXPECT_NEAR(corners[i].x, expected[i].x, 6) << "corner " << i;
					EXPECT_NEAR(corners[i].y, expected[i].y, 6) << "corner " << i;
				}
			}
		}
	}

	TEST(QR, RawBytesRoundTrip)
	{
		CQR qr = MakeQR();
		// Zero bytes, bytes at the 0x7F/0x80 boundary and 0xFF show that binary data is neither
		// cut at a zero nor passed through a text conversion. Ten bytes fit in version 1 at
		// Medium.
		const std::string bytes{ '\0', '\x01', '\x7F', '\x80', '\xFE', '\xFF', 'B', 'r', 'i', 'x' };
		const Image code = qr.encodeData(bytes.data(), bytes.size(), QRErrorCorrection::Medium, none);
		ASSERT_FALSE(code.isEmpty());
		EXPECT_EQ(qr.versionForData(bytes.data(), bytes.size(), QRErrorCorrection::Medium), Optional<int32>(1));
		QRData data;
		ASSERT_TRUE(qr.decode(Printed(code), data));
		EXPECT_EQ(Bytes(data.data), bytes);
		EXPECT_EQ(data.mode, QRMode::Binary);

		// A second image of the same size reuses the decoder.
		QRData again;
		ASSERT_TRUE(qr.decode(Printed(code), again));
		EXPECT_EQ(Bytes(again.data), bytes);
	}

	TEST(QR, VersionsGiveTheirModuleCounts)
	{
		CQR qr = MakeQR();
		// Pairs of version and side length, following 17 + 4v: 1 gives 21, 2 gives 25, 10 gives
		// 57.
		const std::pair<int32, int32> sizes[] = { { 1, 21 }, { 2, 25 }, { 10, 57 } };
		for (const auto& [version, side] : sizes)
		{
			const Image code = qr.encodeText(L"123", QRMode::Numeric, QRErrorCorrection::Low, version);
			EXPECT_EQ(code.width(), side) << version;
			EXPECT_EQ(code.height(), side) << version;
			// Every pixel is a module: black or white, opaque.
			for (size_t i = 0; i < code.num_pixels(); ++i)
			{
				const Color c = code.data()[i];
				ASSERT_TRUE((c == Color(0, 0, 0, 255)) || (c == Color(255, 255, 255, 255))) << i;
			}
		}
		// The top-left finder pattern's corner module is dark.
		EXPECT_EQ(qr.encodeText(L"123", QRMode::Numeric, QRErrorCorrection::Low, 1)(0, 0), Color(0, 0, 0, 255));
	}

	TEST(QR, InvalidInputGivesNothing)
	{
		CQR qr = MakeQR();
		// Each case is refused by both encodeText and versionForText: a letter in numeric mode,
		// '@' in alphanumeric mode, empty text, and the Unknown mode.
		const struct
		{
			const char* name;
			const wchar_t* text;
			QRMode mode;
		} cases[] = {
			{ "letter in numeric", L"12a4", QRMode::Numeric },
			{ "at sign in alphanumeric", L"me@home", QRMode::Alnum },
			{ "empty text", L"", QRMode::Binary },
			{ "mode none", L"ABC", QRMode::Unknown },
		};
		for (const auto& c : cases)
		{
			EXPECT_TRUE(qr.encodeText(c.text, c.mode, QRErrorCorrection::High, none).isEmpty()) << c.name;
			EXPECT_FALSE(qr.versionForText(c.text, c.mode, QRErrorCorrection::High).has_value()) << c.name;
		}
		EXPECT_TRUE(qr.encodeData(nullptr, 0, QRErrorCorrection::Low, none).isEmpty());

		// A failed decode must not write to the record. Version 77 lies outside the QR range of 1
		// to 40, so any write would show.
		QRData untouched;
		untouched.version = 77;
		EXPECT_FALSE(qr.decode(Image(), untouched));
		// A plain white image holds no symbol, so decode fails even though the image is not empty.
		EXPECT_FALSE(qr.decode(Image(64, 64, Color(255, 255, 255, 255)), untouched));
		EXPECT_EQ(untouched.version, 77);
	}

	TEST(QR, MissingLibrariesAreReportedOnce)
	{
		test::LogCapture log;
		// The encoder library is tried once. Three encoding calls give a single error line, and
		// two decodes add one line for the reader library, which loads separately.
		CQR qr(L"C:/nowhere/libqrencode.dll", L"C:/nowhere/libzbar.dll");
		EXPECT_TRUE(qr.encodeText(L"123", QRMode::Numeric, QRErrorCorrection::Low, none).isEmpty());
		EXPECT_FALSE(qr.versionForText(L"123", QRMode::Numeric, QRErrorCorrection::Low).has_value());
		EXPECT_TRUE(qr.encodeData("x", 1, QRErrorCorrection::Low, none).isEmpty());
		ASSERT_EQ(log.lines().size(), 1u);
		EXPECT_EQ(log.lines()[0].level, LogLevel::Error);
		EXPECT_EQ(log.lines()[0].text, L"Engine/dll(x86)/libqrencode/libqrencode.dll のロードに失敗しました。");

		QRData data;
		EXPECT_FALSE(qr.decode(Image(30, 30, Color(255, 255, 255, 255)), data));
		EXPECT_FALSE(qr.decode(Image(30, 30, Color(255, 255, 255, 255)), data));
		ASSERT_EQ(log.lines().size(), 2u);
		EXPECT_EQ(log.lines()[1].text, L"Engine/dll(x86)/libzbar/libzbar.dll のロードに失敗しました。");
	}
}

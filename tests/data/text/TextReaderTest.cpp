/*
 * Tests TextReader's encoding detection and line splitting for files and in-memory ByteArray
 * sources. Detection picks a BOM when there is one. Otherwise it scans for valid UTF-8 and falls
 * back to Ansi. Each detection case is run from a file and from a ByteArray, and both must give
 * the same lines. Further tests cover detection across scan chunks, long text across read blocks,
 * a given encoding overriding the mark, resource and missing-file sources, and copies sharing one
 * position.
 */
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>
#include "engine/data/memory/ByteArray.h"
#include "engine/data/text/TextReader.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

namespace
{
	using namespace brx;

	std::vector<String> ReadAllLines(TextReader& reader)
	{
		std::vector<String> lines;
		String line;
		while (reader.readLine(line))
		{
			// Lines come back without their line ending, and an empty line in the middle still
			// counts.
			lines.push_back(line);
		}
		return lines;
	}

	struct DetectionCase
	{
		const char* name;
		std::string bytes;
		TextEncoding encoding;
		std::vector<String> lines;
	};

	// Shift_JIS: 日本語 = 93 FA 96 7B 8C EA; UTF-8: 日本 = E6 97 A5 E6 9C AC.
	const DetectionCase DetectionCases[] = {
		{ "UTF8WithBOM", std::string("\xEF\xBB\xBF" "a\r\nb"), TextEncoding::UTF8, { L"a", L"b" } },
		{ "ASCIIWithoutBOM", "a,b\nc", TextEncoding::UTF8, { L"a,b", L"c" } },
		{ "TrailingEmptyLine", "a\n\n", TextEncoding::UTF8, { L"a", L"" } },
		{ "SingleLineFeed", "a\n", TextEncoding::UTF8, { L"a" } },
		{ "Empty", "", TextEncoding::UTF8, {} },
		{ "EveryCarriageReturnDropped", "a\rb\r\r\nc", TextEncoding::UTF8, { L"ab", L"c" } },
		{ "UTF8WithoutBOM", std::string("\xE6\x97\xA5\xE6\x9C\xAC\r\n" "x"), TextEncoding::UTF8, { L"日本", L"x" } },
		{ "FourByteSequenceIsQuestionMark", std::string("a\xF0\x9F\x98\x80" "b"), TextEncoding::UTF8, { L"a?b" } },
		{ "ShiftJISIsAnsi", std::string("\x93\xFA\x96\x7B\r\n\x8C\xEA"), TextEncoding::Ansi, { L"日本", L"語" } },
		// Text mode drops only the CR that stands before an LF.
		{ "AnsiKeepsLoneCarriageReturn", std::string("\x93\xFA\r\x96\x7B\r\n"), TextEncoding::Ansi, { L"日\r本" } },
		// B1 is half-width katakana in code page 932 and a stray byte in UTF-8.
		{ "StrayContinuationWithoutBOMIsAnsi", std::string("a\xB1" "b"), TextEncoding::Ansi, { L"a\xFF71" L"b" } },
		{ "StrayContinuationWithBOMEndsLine", std::string("\xEF\xBB\xBF" "a\x80" "b\nc"), TextEncoding::UTF8, { L"a", L"b", L"c" } },
		{ "UTF16LE", std::string("\xFF\xFE" "a\0\r\0\n\0\xE5\x65", 10), TextEncoding::UTF16LE, { L"a", L"\x65E5" } },
		{ "UTF16BE", std::string("\xFE\xFF\0a\0\r\0\n\x65\xE5", 10), TextEncoding::UTF16BE, { L"a", L"\x65E5" } },
		// A lone last byte pairs with a zero.
		{ "UTF16LEOddLength", std::string("\xFF\xFE" "a\0b", 5), TextEncoding::UTF16LE, { L"ab" } },
	};

	class TextReaderDetection : public testing::TestWithParam<DetectionCase> {};

	TEST_P(TextReaderDetection, FileYieldsItsLines)
	{
		const DetectionCase& c = GetParam();
		const test::TempFolder folder;
		const String path = folder / L"text.txt";
		ASSERT_TRUE(test::WriteFileBytes(path, c.bytes));

		TextReader reader(path);
		ASSERT_TRUE(reader.isOpened());
		EXPECT_EQ(reader.encoding(), c.encoding);
		EXPECT_EQ(ReadAllLines(reader), c.lines);

		String line = L"unchanged";
		// At the end, readLine fails and leaves its output untouched.
		EXPECT_FALSE(reader.readLine(line));
		EXPECT_EQ(line, L"unchanged");
	}

	TEST_P(TextReaderDetection, ReaderSourceYieldsTheSameLines)
	{
		const DetectionCase& c = GetParam();
		auto bytes = std::make_shared<ByteArray>(c.bytes.data(), static_cast<int64>(c.bytes.size()));

		TextReader reader(bytes);
		ASSERT_TRUE(reader.isOpened());
		EXPECT_EQ(reader.encoding(), c.encoding);
		// A reader built from a ByteArray has no file path and reports this fixed name instead.
		EXPECT_EQ(reader.path(), L"(Archived File)");
		EXPECT_EQ(ReadAllLines(reader), c.lines);
	}

	INSTANTIATE_TEST_SUITE_P(Encodings, TextReaderDetection, testing::ValuesIn(DetectionCases),
		[](const testing::TestParamInfo<DetectionCase>& info) { return info.param.name; });

	TEST(TextReader, DetectionLeavesThePositionAlone)
	{
		const std::string bytes = "abc\xE3\x81\x82";
		ByteArray reader(bytes.data(), static_cast<int64>(bytes.size()));
		reader.setPos(2);

		int32 bomSize = -1;
		// The scan starts from the beginning regardless of the position, finds no BOM (size 0),
		// and puts the position back to 2.
		EXPECT_EQ(DetectTextEncoding(reader, bomSize), TextEncoding::UTF8);
		EXPECT_EQ(bomSize, 0);
		EXPECT_EQ(reader.getPos(), 2);
	}

	TEST(TextReader, DetectionCarriesASequenceAcrossScanChunks)
	{
		// The three-byte sequence straddles the 64 KiB boundary of the scan.
		std::string bytes(65535, 'a');
		// The sequence's lead byte sits at 65535, the last byte of the first 64 KiB chunk. Its two
		// continuation bytes fall at 65536 and 65537 in the next chunk, so the scan must carry the
		// open sequence over.
		bytes += "\xE3\x81\x82";
		ByteArray valid(bytes.data(), static_cast<int64>(bytes.size()));
		int32 bomSize = 0;
		EXPECT_EQ(DetectTextEncoding(valid, bomSize), TextEncoding::UTF8);

		// Replacing the first continuation byte leaves a lone lead byte, which is not valid UTF-8,
		// so detection falls back to Ansi.
		bytes[65536] = 'a';
		ByteArray broken(bytes.data(), static_cast<int64>(bytes.size()));
		EXPECT_EQ(DetectTextEncoding(broken, bomSize), TextEncoding::Ansi);
	}

	TEST(TextReader, LongTextKeepsCharactersAcrossReadBoundaries)
	{
		// Lines of varying length so multi-byte characters fall on every offset
		// of the reader's internal blocks.
		std::string bytes = "\xEF\xBB\xBF";
		std::vector<String> expected;
		for (int32 i = 0; i < 3000; ++i)
		{
			// i % 7 gives 0 to 6 leading x's, so each line is 8 to 14 bytes. The three-byte
			// characters and CRLF therefore land on shifting offsets.
			String line(static_cast<size_t>(i % 7), L'x');
			line += L"日本";
			expected.push_back(line);
			bytes += std::string(static_cast<size_t>(i % 7), 'x') + "\xE6\x97\xA5\xE6\x9C\xAC\r\n";
		}

		const test::TempFolder folder;
		ASSERT_TRUE(test::WriteFileBytes(folder / L"long.txt", bytes));
		TextReader reader(folder / L"long.txt");
		EXPECT_EQ(ReadAllLines(reader), expected);
	}

	TEST(TextReader, GivenEncodingSkipsEitherUTF16Mark)
	{
		const std::string bytes("\xFF\xFE\0a", 4);
		auto source = std::make_shared<ByteArray>(bytes.data(), 4);

		// The given UTF16BE wins over the little-endian mark. The mark is still skipped, and 00 61
		// reads as 'a'.
		TextReader reader(source, TextEncoding::UTF16BE);
		ASSERT_TRUE(reader.isOpened());
		EXPECT_EQ(ReadAllLines(reader), std::vector<String>{ L"a" });
	}

	TEST(TextReader, GivenAnsiReadsAMarkAsText)
	{
		const std::string bytes("\xEF\xBB\xBF" "a");
		auto source = std::make_shared<ByteArray>(bytes.data(), 4);

		TextReader reader(source, TextEncoding::Ansi);
		String line;
		ASSERT_TRUE(reader.readLine(line));
		// With Ansi forced, the three mark bytes decode as ordinary text, two characters in front
		// of 'a'.
		EXPECT_EQ(line.size(), 3u);
		EXPECT_EQ(line.back(), L'a');
	}

	TEST(TextReader, ReadsTheMessageCatalogResource)
	{
		TextReader reader(L"/64000");
		ASSERT_TRUE(reader.isOpened());
		// The resource is detected as UTF-16 LE, and its path is the resource name itself.
		EXPECT_EQ(reader.encoding(), TextEncoding::UTF16LE);
		EXPECT_EQ(reader.path(), L"/64000");
		String line;
		ASSERT_TRUE(reader.readLine(line));
		EXPECT_EQ(line, L"TEST{2}_{1}_{0}");
	}

	TEST(TextReader, MissingFileIsLoggedAndClosed)
	{
		test::LogCapture log;
		const test::TempFolder folder;
		const String path = folder / L"missing.txt";

		TextReader reader(path);
		EXPECT_FALSE(reader.isOpened());
		String line;
		EXPECT_FALSE(reader.readLine(line));
		// The binary reader's own message comes first.
		EXPECT_EQ(log.texts(), (std::vector<String>{ L"#14", L"#23" }));
	}

	TEST(TextReader, CopiesShareOnePosition)
	{
		const std::string bytes = "1\n2\n3";
		TextReader reader(std::make_shared<ByteArray>(bytes.data(), static_cast<int64>(bytes.size())));
		// The copy shares its source and position with the original: reader takes "1", and copy
		// then gets "2".
		TextReader copy = reader;

		String line;
		ASSERT_TRUE(reader.readLine(line));
		ASSERT_TRUE(copy.readLine(line));
		EXPECT_EQ(line, L"2");
		copy.close();
		// Closing the copy closes the shared source, so the original reports closed too.
		EXPECT_FALSE(reader.isOpened());
	}
}

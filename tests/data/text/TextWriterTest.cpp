/*
 * Tests TextWriter's byte output for each encoding, with and without a mark. Lines end in CRLF,
 * lone LFs become CRLF in Ansi, and no BOM is ever written for Ansi. Round trips through
 * TextReader must reproduce the lines. Appending keeps an existing file's encoding, and a missing
 * file starts as UTF-8 with a mark. Other tests cover folder creation, failed opens and null text.
 */
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "engine/data/text/TextReader.h"
#include "engine/data/text/TextWriter.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

namespace
{
	using namespace brx;

	struct WriteCase
	{
		const char* name;
		TextEncoding encoding;
		bool writeBOM;
		String text;
		// When true, the text goes through writeln, which adds a CRLF in the case's encoding.
		bool asLine;
		std::string bytes;
	};

	// The last character of each text must come out whole, multi-byte ones included.
	const WriteCase WriteCases[] = {
		{ "UTF8WithBOM", TextEncoding::UTF8, true, L"a", false, "\xEF\xBB\xBF" "a" },
		{ "UTF8WithoutBOM", TextEncoding::UTF8, false, L"a", false, "a" },
		{ "UTF8LastCharacterWhole", TextEncoding::UTF8, false, L"日本", false, "\xE6\x97\xA5\xE6\x9C\xAC" },
		{ "UTF8Line", TextEncoding::UTF8, false, L"x", true, "x\r\n" },
		{ "UTF16LE", TextEncoding::UTF16LE, true, L"A\x65E5", false, std::string("\xFF\xFE" "A\0\xE5\x65", 6) },
		{ "UTF16BE", TextEncoding::UTF16BE, true, L"A\x65E5", false, std::string("\xFE\xFF\0A\x65\xE5", 6) },
		{ "UTF16BELine", TextEncoding::UTF16BE, false, L"x", true, std::string("\0x\0\r\0\n", 6) },
		{ "AnsiHasNoBOM", TextEncoding::Ansi, true, L"a", false, "a" },
		{ "AnsiLineFeedBecomesCRLF", TextEncoding::Ansi, false, L"a\nb", false, "a\r\nb" },
		{ "AnsiLeadingLineFeed", TextEncoding::Ansi, false, L"\na", false, "\r\na" },
		{ "AnsiCRLFUnchanged", TextEncoding::Ansi, false, L"a\r\n", false, "a\r\n" },
		{ "AnsiLastCharacterWhole", TextEncoding::Ansi, false, L"日本語", false, "\x93\xFA\x96\x7B\x8C\xEA" },
		{ "AnsiLine", TextEncoding::Ansi, false, L"語", true, "\x8C\xEA\r\n" },
	};

	class TextWriterEncoding : public testing::TestWithParam<WriteCase> {};

	TEST_P(TextWriterEncoding, WritesTheExpectedBytes)
	{
		const WriteCase& c = GetParam();
		const test::TempFolder folder;
		const String path = folder / L"out.txt";
		{
			TextWriter writer(path, OpenMode::Trunc, c.encoding, c.writeBOM);
			ASSERT_TRUE(writer.isOpened());
			if (c.asLine)
			{
				writer.writeln(c.text);
			}
			else
			{
				writer.write(c.text);
			}
		}
		EXPECT_EQ(test::ReadFileBytes(path), c.bytes);
	}

	INSTANTIATE_TEST_SUITE_P(Encodings, TextWriterEncoding, testing::ValuesIn(WriteCases),
		[](const testing::TestParamInfo<WriteCase>& info) { return info.param.name; });

	TEST(TextWriter, EveryEncodingReadsBackUnchanged)
	{
		const test::TempFolder folder;
		// An empty line and non-ASCII text in each line check that every encoding preserves both.
		const std::vector<String> lines = { L"first 日本語", L"", L"最後の文字まで", L"x" };

		for (const TextEncoding encoding : { TextEncoding::Ansi, TextEncoding::UTF8, TextEncoding::UTF16LE, TextEncoding::UTF16BE })
		{
			// The same path is reused; Trunc replaces the previous encoding's content each round.
			const String path = folder / L"round.txt";
			{
				TextWriter writer(path, OpenMode::Trunc, encoding, true);
				for (const String& line : lines)
				{
					writer.writeln(line);
				}
			}

			TextReader reader(path);
			// Ansi gets no mark even though one is requested, so its detection has to come from
			// the Ansi bytes themselves.
			EXPECT_EQ(reader.encoding(), encoding);
			std::vector<String> read;
			String line;
			while (reader.readLine(line))
			{
				read.push_back(line);
			}
			EXPECT_EQ(read, lines) << "encoding " << static_cast<int>(encoding);
		}
	}

	TEST(TextWriter, AppendKeepsTheFilesEncodingAndMark)
	{
		const test::TempFolder folder;
		const String path = folder / L"log.txt";
		ASSERT_TRUE(test::WriteFileBytes(path, std::string("\xFF\xFE" "a\0", 4)));
		{
			TextWriter writer(path, OpenMode::Append, TextEncoding::UTF8, true);
			// The existing UTF-16 LE mark overrides the requested UTF-8, and no second mark is
			// written, so only "b\0" is added.
			EXPECT_EQ(writer.encoding(), TextEncoding::UTF16LE);
			writer.write(L"b");
		}
		EXPECT_EQ(test::ReadFileBytes(path), std::string("\xFF\xFE" "a\0b\0", 6));
	}

	TEST(TextWriter, AppendToAMissingFileStartsUTF8WithMark)
	{
		const test::TempFolder folder;
		const String path = folder / L"new.txt";
		{
			TextWriter writer(path, OpenMode::Append, TextEncoding::UTF16BE, true);
			// A missing file ignores the requested UTF16BE and starts as UTF-8. The second append
			// sees that mark and does not repeat it.
			EXPECT_EQ(writer.encoding(), TextEncoding::UTF8);
			writer.write(L"a");
		}
		{
			TextWriter writer(path, OpenMode::Append, TextEncoding::UTF8, true);
			writer.write(L"b");
		}
		EXPECT_EQ(test::ReadFileBytes(path), "\xEF\xBB\xBF" "ab");
	}

	TEST(TextWriter, CreatesMissingFolders)
	{
		const test::TempFolder folder;
		const String path = folder / L"a/b/c.txt";
		{
			TextWriter writer;
			// This open call is expected to create both missing folders, a and b, before the file.
			EXPECT_TRUE(writer.open(path, TextEncoding::UTF8, false));
			writer.write(L"x");
		}
		EXPECT_EQ(test::ReadFileBytes(path), "x");
	}

	TEST(TextWriter, FailedOpenIsLoggedAndWritesNothing)
	{
		test::LogCapture log;
		const test::TempFolder folder;

		TextWriter writer;
		// '|' and '?' are not allowed in Windows file names, so the open fails and logs catalog
		// line #27.
		EXPECT_FALSE(writer.open(folder / L"bad|name?.txt", TextEncoding::UTF8, true));
		EXPECT_FALSE(writer.isOpened());
		EXPECT_EQ(writer.write(L"x"), 0u);
		EXPECT_TRUE(log.contains(L"#27"));
	}

	TEST(TextWriter, NullTextWritesNothing)
	{
		const test::TempFolder folder;
		const String path = folder / L"null.txt";
		{
			TextWriter writer(path, OpenMode::Trunc, TextEncoding::UTF8, false);
			// A null pointer writes nothing and returns 0, and the writer stays usable for the
			// single character after it.
			EXPECT_EQ(writer.write(static_cast<const wchar_t*>(nullptr)), 0u);
			writer.write(L'z');
		}
		EXPECT_EQ(test::ReadFileBytes(path), "z");
	}
}

/*
 * Tests the CSV code at three levels: detail::SplitCSVLine on single lines, CSVReader on files and
 * archive entries, and CSVWriter output read back through CSVReader. The reader skips empty lines,
 * keeps rows of uneven length, and answers out-of-range queries with no value. Typed reads parse a
 * numeric prefix and log a warning only when a field that exists is not a number. The writer
 * quotes every field, ends rows with CRLF, starts the file with a UTF-8 byte order mark, and
 * escapes so that what it writes reads back unchanged.
 */
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>
#include "engine/data/archive/FileArchive.h"
#include "engine/data/csv/CSVFields.h"
#include "engine/data/csv/CSVReader.h"
#include "engine/data/csv/CSVWriter.h"
#include "engine/data/memory/ByteArray.h"
#include "engine/data/memory/MemoryWriter.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"
#include "tools/packer/ArchiveLayout.h"

namespace
{
	using namespace brx;

	// One line, the fields it must split into, and a name that becomes the test's suffix.
	struct SplitCase
	{
		const char* name;
		String line;
		std::vector<String> fields;
	};

	const SplitCase SplitCases[] = {
		{ "Plain", L"a,b,c", { L"a", L"b", L"c" } },
		{ "QuotedComma", L"a,\"b,c\",d", { L"a", L"b,c", L"d" } },
		{ "AdjacentQuotedParts", L"\"a\"\"b\"", { L"ab" } },
		{ "EscapedComma", L"x\\,y", { L"x,y" } },
		{ "EscapedQuotes", L"\\\"q\\\"", { L"\"q\"" } },
		{ "EscapedLineFeed", L"a\\nb", { L"a\nb" } },
		{ "EscapedBackslash", L"a\\\\b", { L"a\\b" } },
		{ "TrailingCommaGivesEmptyField", L"a,", { L"a", L"" } },
		{ "SpacesKept", L" ", { L" " } },
		// An unknown escape makes every backslash of the line literal.
		{ "UnknownEscapeFallsBack", L"x\\ty,\"a\\\"b\"", { L"x\\ty", L"a\\b" } },
		{ "TrailingBackslashFallsBack", L"a,b\\", { L"a", L"b\\" } },
	};

	class CSVSplit : public testing::TestWithParam<SplitCase> {};

	TEST_P(CSVSplit, GivesTheFields)
	{
		// Copied into a std::vector so it compares with the expected fields.
		const Array<String> fields = detail::SplitCSVLine(GetParam().line);
		EXPECT_EQ(std::vector<String>(fields.begin(), fields.end()), GetParam().fields);
	}

	INSTANTIATE_TEST_SUITE_P(Lines, CSVSplit, testing::ValuesIn(SplitCases),
		[](const testing::TestParamInfo<SplitCase>& info) { return info.param.name; });

	class CSVFile : public testing::Test
	{
	protected:
		test::TempFolder folder;

		// Writes the bytes over the same table.csv on every call and returns a reader on it.
		CSVReader open(const std::string& bytes)
		{
			const String path = folder / L"table.csv";
			EXPECT_TRUE(test::WriteFileBytes(path, bytes));
			return CSVReader(path);
		}
	};

	TEST_F(CSVFile, SkipsEmptyLinesAndKeepsRaggedRows)
	{
		// The lines are "a,b,c", an empty line, "1", a single space, and a lone comma. The empty
		// line is dropped, the space makes a one-field row, and the comma makes two empty fields.
		const CSVReader csv = open("a,b,c\r\n\r\n1\r\n \r\n,\r\n");
		ASSERT_TRUE(csv.isOpened());
		ASSERT_EQ(csv.rows(), 4);
		EXPECT_EQ(csv.columns(0), 3);
		EXPECT_EQ(csv.columns(1), 1);
		EXPECT_EQ(csv.get<String>(2, 0), L" ");
		EXPECT_EQ(csv.columns(3), 2);
		// getItem returns an Optional holding the field when the cell exists.
		EXPECT_EQ(csv.getItem(1, 0), Optional<String>(L"1"));
	}

	TEST_F(CSVFile, OutOfRangeQueriesAreEmpty)
	{
		const CSVReader csv = open("a,b\n");
		EXPECT_EQ(csv.getItem(-1, 0), none);
		EXPECT_EQ(csv.getItem(0, -1), none);
		EXPECT_EQ(csv.getItem(0, 2), none);
		EXPECT_EQ(csv.getItem(1, 0), none);
		EXPECT_EQ(csv.columns(1), 0);
		EXPECT_EQ(csv.columns(-1), 0);
		// For a missing cell, get gives a default-constructed value and getOr gives the fallback
		// passed in.
		EXPECT_EQ(csv.get<String>(5, 5), L"");
		EXPECT_EQ(csv.getOr<String>(5, 5, L"def"), L"def");
	}

	struct NumberCase
	{
		const char* text;
		Optional<int32> asInt;
		Optional<double> asDouble;
	};

	TEST_F(CSVFile, TypedReadsFollowThePrefixRules)
	{
		// Integers read a leading 0 as octal and 0x as hex, and stop at the first character that
		// does not fit: "08" gives 0 and "1.5e3" gives 1. Doubles read decimal, so "010" is 10.
		// Integers too large stop at 2147483647, and a bare prefix such as "0x" gives 0.
		const NumberCase cases[] = {
			{ "0x1F", 31, 31.0 },
			{ "010", 8, 10.0 },
			{ "1.5e3", 1, 1500.0 },
			{ "12abc", 12, 12.0 },
			{ "08", 0, 8.0 },
			{ " -7", -7, -7.0 },
			{ "99999999999", 2147483647, 99999999999.0 },
			{ "0x", 0, 0.0 },
			{ "-0xZ", 0, 0.0 },
			{ "abc", none, none },
			{ "", none, none },
			// Not a finite number: no value, so the caller's default holds.
			{ "nan", none, none },
			{ "-NaN(1)", none, none },
			{ "inf", none, none },
			{ "-Infinity", none, none },
			{ "1e999", 1, none },
			{ "-1e400x", -1, none },
		};

		std::string bytes;
		for (const NumberCase& c : cases)
		{
			// Each text is quoted on its own line, so leading spaces and empty text reach the
			// parser as written.
			bytes += std::string("\"") + c.text + "\"\n";
		}
		const CSVReader csv = open(bytes);
		ASSERT_EQ(csv.rows(), static_cast<int32>(std::size(cases)));

		for (int32 row = 0; row < csv.rows(); ++row)
		{
			const NumberCase& c = cases[row];
			EXPECT_EQ(csv.getOpt<int32>(row, 0), c.asInt) << c.text;
			EXPECT_EQ(csv.getOpt<double>(row, 0), c.asDouble) << c.text;
			// getOr falls back to -1 exactly where getOpt has no value.
			EXPECT_EQ(csv.getOr<int32>(row, 0, -1), c.asInt.value_or(-1)) << c.text;
		}
	}

	TEST_F(CSVFile, FieldThatIsNotANumberIsReported)
	{
		const CSVReader csv = open("abc,5\n");
		// Capture starts after the file is read, so only messages from the get calls are counted.
		test::LogCapture log;

		EXPECT_EQ(csv.get<int32>(0, 1), 5);
		EXPECT_EQ(csv.get<double>(0, 1), 5.0);
		EXPECT_TRUE(log.lines().empty());

		EXPECT_EQ(csv.get<int32>(0, 0), 0);
		EXPECT_EQ(csv.get<double>(0, 0), 0.0);
		// One warning per failed conversion, one for int32 and one for double; the text quotes the
		// field.
		ASSERT_EQ(log.lines().size(), 2u);
		EXPECT_EQ(log.lines()[0].level, LogLevel::Warning);
		EXPECT_NE(log.lines()[0].text.find(L"\"abc\""), String::npos);

		// A missing field is no typo in the file: not reported.
		log.clear();
		// Row 3 does not exist in this one-row file.
		EXPECT_EQ(csv.get<int32>(3, 0), 0);
		EXPECT_TRUE(log.lines().empty());
	}

	TEST_F(CSVFile, MissingFileStaysClosed)
	{
		CSVReader csv(folder / L"missing.csv");
		EXPECT_FALSE(csv.isOpened());
		EXPECT_EQ(csv.rows(), 0);
	}

	TEST_F(CSVFile, ReopenReplacesRows)
	{
		CSVReader csv = open("a\nb\n");
		ASSERT_EQ(csv.rows(), 2);
		ASSERT_TRUE(test::WriteFileBytes(folder / L"other.csv", "x,y\n"));
		// The new file's single row replaces the two old rows.
		ASSERT_TRUE(csv.open(folder / L"other.csv"));
		EXPECT_EQ(csv.rows(), 1);
		// close also clears the rows.
		csv.close();
		EXPECT_FALSE(csv.isOpened());
		EXPECT_EQ(csv.rows(), 0);
	}

	TEST(CSVArchived, ReadsAnAnsiEntryWithoutBOM)
	{
		// Code page 932 menu text; 表 and ソ end in the byte 5C, a backslash in ASCII.
		const std::string entry = "\x83\x5E\x83\x43\x83\x67\x83\x8B,\x95\x5C,\x83\x5C\r\n1,2,3\r\n";

		// Prepares and writes the directory the way the packer does, then appends the entry's
		// bytes.
		Array<packer::ArchiveEntryInfo> entries = { { L"param/menuparam/titlemenu.csv", entry.size() } };
		String badName;
		ASSERT_TRUE(packer::PrepareArchiveEntries(entries, badName));
		MemoryWriter writer;
		ASSERT_TRUE(packer::WriteArchiveDirectory(writer, entries));
		writer.write(entry.data(), entry.size());

		FileArchive archive;
		ASSERT_TRUE(archive.open(std::make_shared<ByteArray>(writer.toByteArray())));

		CSVReader csv;
		// The capitals in the request fold to the stored lower-case name.
		ASSERT_TRUE(csv.open(archive.load(L"Param/MenuParam/TitleMenu.csv")));
		// A reader opened from an archive entry has no file path, so path() gives this fixed text.
		EXPECT_EQ(csv.path(), L"(Archived File)");
		ASSERT_EQ(csv.rows(), 2);
		EXPECT_EQ(csv.get<String>(0, 0), L"タイトル");
		// The 5C bytes stay inside their characters instead of starting escapes, so each field is
		// the whole word.
		EXPECT_EQ(csv.get<String>(0, 1), L"表");
		EXPECT_EQ(csv.get<String>(0, 2), L"ソ");
		EXPECT_EQ(csv.get<int32>(1, 2), 3);
	}

	TEST(CSVArchived, EmptyReaderDoesNotOpen)
	{
		CSVReader csv;
		// A default ArchivedFileReader is unopened, so open fails.
		EXPECT_FALSE(csv.open(ArchivedFileReader()));
		EXPECT_FALSE(csv.isOpened());
	}

	TEST(CSVWriter, WritesQuotedFieldsAndFinishesTheLastRow)
	{
		const test::TempFolder folder;
		const String path = folder / L"out.csv";
		{
			CSVWriter writer(path);
			ASSERT_TRUE(writer.isOpened());
			writer.write(1);
			writer.write(L"a");
			writer.newLine();
			writer.write(2);
			writer.writeEmpty();
		}
		// The file starts with the UTF-8 byte order mark, every field is quoted, and rows end in
		// CRLF. writeEmpty gives "", and the destructor finishes the unfinished second row.
		EXPECT_EQ(test::ReadFileBytes(path), "\xEF\xBB\xBF\"1\",\"a\"\r\n\"2\",\"\"\r\n");
	}

	TEST(CSVWriter, FieldsWithSpecialCharactersReadBackUnchanged)
	{
		// Commas, quotes, backslashes, a trailing backslash, a line feed, a lone quote, an empty
		// field and non-ASCII text. Each must survive the writer's escaping and the reader's
		// splitting.
		const std::vector<String> fields = {
			L"plain", L"a,b", L"say \"hi\"", L"C:\\dir\\new", L"x\\,y", L"back\\", L"two\nlines", L"\"", L"", L"日本,語",
		};

		const test::TempFolder folder;
		const String path = folder / L"round.csv";
		{
			CSVWriter writer(path);
			for (const String& field : fields)
			{
				writer.write(field);
			}
			writer.newLine();
			writer.write(L"after");
		}

		const CSVReader csv(path);
		ASSERT_EQ(csv.rows(), 2);
		ASSERT_EQ(csv.columns(0), static_cast<int32>(fields.size()));
		for (int32 column = 0; column < csv.columns(0); ++column)
		{
			EXPECT_EQ(csv.get<String>(0, column), fields[column]) << column;
		}
		EXPECT_EQ(csv.get<String>(1, 0), L"after");
	}

	TEST(CSVWriter, FieldsWithoutSpecialCharactersAreWrittenAsTheyAre)
	{
		const test::TempFolder folder;
		const String path = folder / L"plain.csv";
		{
			CSVWriter writer(path);
			writer.write(L"a b");
			writer.write(L"日本");
			writer.write(-5);
			writer.newLine();
		}
		// Plain fields are still quoted; the Japanese text appears as its UTF-8 bytes and -5 as
		// text.
		EXPECT_EQ(test::ReadFileBytes(path), "\xEF\xBB\xBF\"a b\",\"\xE6\x97\xA5\xE6\x9C\xAC\",\"-5\"\r\n");
	}

	// Closing finishes the row and answers whether every byte reached the file.
	TEST(CSVWriter, CloseReportsWhetherTheFileTookEverything)
	{
		const test::TempFolder folder;
		CSVWriter good(folder / L"good.csv");
		good.write(L"a");
		EXPECT_TRUE(good.close());
		EXPECT_EQ(test::ReadFileBytes(folder / L"good.csv"), "\xEF\xBB\xBF\"a\"\r\n");

		CSVWriter full(L"Z:/dev/full");
		ASSERT_TRUE(full.isOpened());
		full.write(L"cell");
		// The buffered cell cannot reach the device, so close reports failure.
		EXPECT_FALSE(full.close());

		CSVWriter unopened(folder.path());
		// A folder cannot be opened as a file, and closing the unopened writer reports failure.
		EXPECT_FALSE(unopened.close());
	}
}

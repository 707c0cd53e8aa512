/*
 * Tests reading and writing INI files: sections, keys and comments, errors that stop a file from
 * opening, typed lookups, opening from memory, and sorted and round-trip writing. Most reader
 * tests use the INIFile fixture. It writes the given bytes into a temporary config.ini and
 * constructs an INIReader on it, while LogCapture records what is logged so tests can check
 * message ids and texts. Keys are looked up as Section.key, or bare when they sit outside any
 * named section.
 */
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include "engine/data/archive/ArchivedFileReader.h"
#include "engine/data/ini/INIReader.h"
#include "engine/data/ini/INIWriter.h"
#include "engine/data/memory/ByteArray.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

namespace
{
	using namespace brx;

	class INIFile : public testing::Test
	{
	protected:
		test::TempFolder folder;

		test::LogCapture log;

		// Members initialize in declaration order, so folder exists before path is built from it;
		// declaring path above folder would read an unconstructed member.
		String path = folder / L"config.ini";

		// A failed write is recorded, but the reader is still returned, so the test also sees the
		// reader fail.
		INIReader open(const std::string& bytes)
		{
			EXPECT_TRUE(test::WriteFileBytes(path, bytes));
			return INIReader(path);
		}
	};

	TEST_F(INIFile, ParsesSectionsKeysAndComments)
	{
		// Keys and values are trimmed, and lines starting with ; or # are skipped. A value keeps
		// everything after the first =, including an inline ;. Section names are trimmed, and text
		// after ] is ignored.
		const INIReader ini = open("[Window]\r\n  width = 640  \r\n; comment = no\r\n# also = no\r\ntitle=a=b ; c\r\n\r\n[ Sound ]  trailing\r\nvolume=80\r\n");
		ASSERT_TRUE(ini.isOpened());
		EXPECT_EQ(ini.getItem(L"Window.width"), Optional<String>(L"640"));
		EXPECT_EQ(ini.getItem(L"Window.title"), Optional<String>(L"a=b ; c"));
		EXPECT_EQ(ini.getItem(L"Sound.volume"), Optional<String>(L"80"));
		EXPECT_EQ(ini.getItem(L"Window.comment"), none);
		EXPECT_EQ(ini.getItem(L"; comment"), none);
		// A file that parses cleanly logs nothing.
		EXPECT_TRUE(log.lines().empty());
	}

	TEST_F(INIFile, KeysOutsideSectionsAndInEmptySectionStandBare)
	{
		// Keys before any section and keys under [] are both reached without a dot.
		const INIReader ini = open("top=1\n[]\ninner=2\n[S]\ntop=3\n");
		ASSERT_TRUE(ini.isOpened());
		EXPECT_EQ(ini.getItem(L"top"), Optional<String>(L"1"));
		EXPECT_EQ(ini.getItem(L"inner"), Optional<String>(L"2"));
		EXPECT_EQ(ini.getItem(L"S.top"), Optional<String>(L"3"));
	}

	TEST_F(INIFile, NamesAreCaseSensitive)
	{
		const INIReader ini = open("[Window]\nwidth=640\n");
		EXPECT_EQ(ini.getItem(L"Window.Width"), none);
		EXPECT_EQ(ini.getItem(L"window.width"), none);
	}

	TEST_F(INIFile, EmptyFileOpens)
	{
		const INIReader ini = open("");
		EXPECT_TRUE(ini.isOpened());
		EXPECT_EQ(ini.getItem(L""), none);
	}

	// messageId is the error's log id. line is 1-based and counts comment and blank lines.
	struct ErrorCase
	{
		const char* name;
		std::string text;
		uint32 messageId;
		uint32 line;
	};

	const ErrorCase ErrorCases[] = {
		{ "UnmatchedBracket", "a=1\n[abc\n", 44, 2 },
		{ "DuplicateSection", "[A]\nx=1\n\n[B]\n[A]\n", 45, 5 },
		{ "MissingEquals", "; c\nabc\n", 46, 2 },
		{ "KeyExpected", "=5\n", 47, 1 },
		{ "DuplicateKey", "[A]\nx=1\n; c\nx=2\n", 48, 4 },
		{ "DuplicateBareKey", "x=1\nx=2\n", 48, 2 },
	};

	class INIErrors : public testing::TestWithParam<ErrorCase> {};

	TEST_P(INIErrors, FailWithTheLineNumber)
	{
		const ErrorCase& c = GetParam();
		test::LogCapture log;
		// Only the error's own text is set, with {1} standing for the line. Messages without text
		// are logged as # and their id, so each error is followed by message 42.
		log.setMessageText(c.messageId, L"#" + std::to_wstring(c.messageId) + L" line {1}");
		const test::TempFolder folder;
		const String path = folder / L"bad.ini";
		ASSERT_TRUE(test::WriteFileBytes(path, c.text));

		const INIReader ini(path);
		EXPECT_FALSE(ini.isOpened());
		EXPECT_EQ(log.texts(), (std::vector<String>{ L"#" + std::to_wstring(c.messageId) + L" line " + std::to_wstring(c.line), L"#42" }));
	}

	// Each case is named by its name field, for example
	// Lines/INIErrors.FailWithTheLineNumber/DuplicateKey.
	INSTANTIATE_TEST_SUITE_P(Lines, INIErrors, testing::ValuesIn(ErrorCases),
		[](const testing::TestParamInfo<ErrorCase>& info) { return info.param.name; });

	TEST_F(INIFile, SameKeyInTwoSectionsIsFine)
	{
		const INIReader ini = open("[A]\nx=1\n[B]\nx=2\n");
		EXPECT_TRUE(ini.isOpened());
		EXPECT_EQ(ini.getItem(L"B.x"), Optional<String>(L"2"));
	}

	TEST_F(INIFile, MissingFileIsLogged)
	{
		const INIReader ini(folder / L"missing.ini");
		EXPECT_FALSE(ini.isOpened());
		// A missing file logs messages 14, 23 and 41, in that order.
		EXPECT_EQ(log.texts(), (std::vector<String>{ L"#14", L"#23", L"#41" }));
	}

	TEST_F(INIFile, TypedLookups)
	{
		const INIReader ini = open(
			"[N]\nhex=0x10\nx=0x\noct=010\npx=12px\nbad=px\nneg=-1\nreal=2.5\n"
			"yes= TRUE \nno=false\nmaybe=no\nround=(640, 480)\nsquare=[640;480]\nopen=(640,480\nnan=nan\ninf=-inf\nhuge=1e999\n");

		// 0x10 is 16 and a bare 0x reads as 0. A leading 0 means octal, so 010 is 8. Text after
		// the digits, as in 12px, is ignored, but px has no digits at all and gives none.
		EXPECT_EQ(ini.getOpt<int32>(L"N.hex"), Optional<int32>(16));
		EXPECT_EQ(ini.getOpt<int32>(L"N.x"), Optional<int32>(0));
		EXPECT_EQ(ini.getOpt<uint32>(L"N.x"), Optional<uint32>(0u));
		EXPECT_EQ(ini.getOpt<int32>(L"N.oct"), Optional<int32>(8));
		EXPECT_EQ(ini.getOpt<int32>(L"N.px"), Optional<int32>(12));
		EXPECT_EQ(ini.getOpt<int32>(L"N.bad"), none);
		EXPECT_EQ(ini.getOpt<int32>(L"N.missing"), none);
		EXPECT_EQ(ini.getOr<int32>(L"N.bad", 7), 7);
		// -1 read as uint32 wraps to 0xFFFFFFFF rather than failing.
		EXPECT_EQ(ini.getOpt<uint32>(L"N.neg"), Optional<uint32>(0xFFFFFFFFu));
		EXPECT_EQ(ini.getOpt<double>(L"N.real"), Optional<double>(2.5));
		// Values that are not finite give none, including 1e999, which overflows, and getOr then
		// falls back to its default.
		for (const wchar_t* notFinite : { L"N.nan", L"N.inf", L"N.huge" })
		{
			EXPECT_EQ(ini.getOpt<double>(notFinite), none) << String(notFinite).narrow();
			EXPECT_EQ(ini.getOr<double>(notFinite, 0.5), 0.5) << String(notFinite).narrow();
		}
		// Booleans are trimmed and case-insensitive, but no is not accepted.
		EXPECT_EQ(ini.getOpt<bool>(L"N.yes"), Optional<bool>(true));
		EXPECT_EQ(ini.getOpt<bool>(L"N.no"), Optional<bool>(false));
		EXPECT_EQ(ini.getOpt<bool>(L"N.maybe"), none);
		// Points accept parentheses or brackets, with a comma or semicolon between the numbers; an
		// unclosed one is refused.
		EXPECT_EQ(ini.getOpt<Point>(L"N.round"), Optional<Point>(Point(640, 480)));
		EXPECT_EQ(ini.getOpt<Point>(L"N.square"), Optional<Point>(Point(640, 480)));
		EXPECT_EQ(ini.getOpt<Point>(L"N.open"), none);
		EXPECT_EQ(ini.getOr<String>(L"N.missing", L"def"), L"def");
	}

	TEST(INIReader, OpensAReader)
	{
		// The UTF-8 byte order mark is skipped, and a reader opened from memory reports (Archived
		// File) as its path.
		const std::string text = "\xEF\xBB\xBF[A]\nb=c\n";
		INIReader ini;
		ASSERT_TRUE(ini.open(std::make_shared<ByteArray>(text.data(), static_cast<int64>(text.size()))));
		EXPECT_EQ(ini.path(), L"(Archived File)");
		EXPECT_EQ(ini.getItem(L"A.b"), Optional<String>(L"c"));

		test::LogCapture log;
		// A failed open of an empty ArchivedFileReader leaves the reader closed and drops its
		// earlier contents.
		EXPECT_FALSE(ini.open(ArchivedFileReader()));
		EXPECT_FALSE(ini.isOpened());
		EXPECT_EQ(ini.getItem(L"A.b"), none);
	}

	// Sorted output ignores letter case.
	TEST(INIWriter, SortedOutput)
	{
		const test::TempFolder folder;
		const String path = folder / L"out.ini";
		{
			// true asks for sorted output. The file is checked only after the writer's scope has
			// ended.
			INIWriter writer(path, true);
			ASSERT_TRUE(writer.isOpened());
			writer.write(L"Window", L"width", 640);
			writer.write(L"Sound", L"volume", 70);
			// Writing a key again replaces its value, so only 80 appears.
			writer.write(L"Sound", L"volume", 80);
			writer.write(L"audio", L"device", String(L"x"));
			writer.write(L"Window", L"Zoom", 2);
			writer.write(L"Window", L"scale", 1.25);
		}
		// Sections and keys sort ignoring case: audio, Sound, Window and scale, width, Zoom. The
		// file starts with a BOM, uses CRLF line ends, puts " = " between key and value, and
		// leaves a blank line after each section.
		EXPECT_EQ(test::ReadFileBytes(path),
			"\xEF\xBB\xBF"
			"[audio]\r\ndevice = x\r\n\r\n"
			"[Sound]\r\nvolume = 80\r\n\r\n"
			"[Window]\r\nscale = 1.25\r\nwidth = 640\r\nZoom = 2\r\n\r\n");
	}

	TEST(INIWriter, WrittenValuesReadBack)
	{
		const test::TempFolder folder;
		const String path = folder / L"settings.ini";
		{
			INIWriter writer(path);
			writer.write(L"Window", L"width", 640);
			// A value holding = and non-ASCII text reads back whole, because the reader splits at
			// the first =.
			writer.write(L"Window", L"title", L"日本語 = ok");
			writer.write(L"Sound", L"volume", 0.5);
			// An empty section name writes a bare key.
			writer.write(L"", L"bare", -3);
		}

		const INIReader ini(path);
		ASSERT_TRUE(ini.isOpened());
		EXPECT_EQ(ini.getOpt<int32>(L"Window.width"), Optional<int32>(640));
		EXPECT_EQ(ini.getItem(L"Window.title"), Optional<String>(L"日本語 = ok"));
		EXPECT_EQ(ini.getOpt<double>(L"Sound.volume"), Optional<double>(0.5));
		EXPECT_EQ(ini.getOpt<int32>(L"bare"), Optional<int32>(-3));
	}

	TEST(INIWriter, FailedOpenWritesNothing)
	{
		test::LogCapture log;
		const test::TempFolder folder;
		{
			// | is not allowed in Windows file names, so the open fails, and the later write must
			// not create the file.
			INIWriter writer(folder / L"bad|name.ini");
			EXPECT_FALSE(writer.isOpened());
			writer.write(L"A", L"b", 1);
		}
		EXPECT_FALSE(test::FileExists(folder / L"bad|name.ini"));
	}
}

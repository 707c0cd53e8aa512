/*
 * SaveReplacing has a callback write to the target path plus ".tmp", and replaces the target only
 * when the callback reports success. On failure the temporary file is removed, the old file stays
 * and an error line is printed. Each test starts with "old" in record.csv.
 */
#include <gtest/gtest.h>
#include "engine/data/csv/CSVWriter.h"
#include "game/frame/SafeSave.h"
#include "tests/support/ConsoleCapture.h"
#include "tests/support/TempFolder.h"

namespace
{
	using brx::String;
	namespace test = brx::test;

	class SafeSave : public testing::Test
	{
	protected:
		test::TempFolder folder;

		// Built from folder, which is declared first and so exists before this runs.
		const String path = folder / L"record.csv";

		void SetUp() override
		{
			ASSERT_TRUE(test::WriteFileBytes(path, "old"));
		}
	};

	TEST_F(SafeSave, ACompleteFileReplacesTheOldOne)
	{
		String written;
		EXPECT_TRUE(SaveReplacing(path, [&](const String& temporaryPath)
		{
			written = temporaryPath;
			brx::CSVWriter writer(temporaryPath);
			writer.write(L"new");
			return writer.close();
		}));

		// CSVWriter writes a UTF-8 byte order mark, quotes the field and ends the row with CRLF.
		EXPECT_EQ(test::ReadFileBytes(path), "\xEF\xBB\xBF\"new\"\r\n");
		EXPECT_EQ(written, path + L".tmp");
		// The temporary file is gone once it has replaced the target.
		EXPECT_FALSE(test::FileExists(written));
	}

	// A writer that stops half-way leaves the old file as it was and nothing beside it.
	TEST_F(SafeSave, AnUnfinishedFileIsDroppedAndReported)
	{
		test::ConsoleCapture console;
		EXPECT_FALSE(SaveReplacing(path, [](const String& temporaryPath)
		{
			test::WriteFileBytes(temporaryPath, "half");
			return false;
		}));

		EXPECT_EQ(test::ReadFileBytes(path), "old");
		EXPECT_FALSE(test::FileExists(path + L".tmp"));
		EXPECT_EQ(console.text(), L"<<<ERROR!>>>FileSaveError!" + path + L"\n");
	}

	// The writer cannot open its file when a folder holds the temporary name.
	TEST_F(SafeSave, AWriterThatCannotOpenFails)
	{
		// Writing a file inside record.csv.tmp makes that name a folder.
		ASSERT_TRUE(test::WriteFileBytes(path + L".tmp/inside", "x"));
		test::ConsoleCapture console;
		EXPECT_FALSE(SaveReplacing(path, [](const String& temporaryPath)
		{
			brx::CSVWriter writer(temporaryPath);
			writer.write(L"new");
			return writer.close();
		}));
		EXPECT_EQ(test::ReadFileBytes(path), "old");
	}
}

/*
 * Checks that each kind of I/O failure logs the catalog line that belongs to it. The failures are
 * a missing file or resource, a writer aimed at a folder, an empty or invalid folder name, and a
 * digest of a missing file. Every line logged for a failure must be at Fail level. Successful
 * calls must log nothing.
 */
#include <gtest/gtest.h>
#include <functional>
#include "engine/data/binary/BinaryReader.h"
#include "engine/data/binary/BinaryWriter.h"
#include "engine/data/filesystem/FileSystem.h"
#include "engine/data/hash/MD5.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

using brx::String;

// Each failure is logged with its own catalog line (the capture shows line N as "#N").
TEST(FailureMessagesTest, FailuresNameTheirCatalogLines)
{
	const brx::test::TempFolder folder;
	struct Case { const char* what; std::function<void()> run; const wchar_t* message; };
	const Case cases[] = {
		{ "missing file", [&] { brx::BinaryReader reader(folder / L"missing.bin"); }, L"#14" },
		{ "missing resource", [&] { brx::BinaryReader reader(L"/59999"); }, L"#17" },
		{ "writer on a folder", [&] { brx::BinaryWriter writer(folder.path()); }, L"#20" },
		{ "empty folder name", [&] { brx::FileSystem::CreateDirectories(L""); }, L"#5" },
		{ "bad folder name", [&] { brx::FileSystem::CreateDirectories(folder / L"bad|name"); }, L"#8" },
		{ "digest of a missing file", [&] { (void)brx::MD5::EncryptFromFile(folder / L"missing.bin"); }, L"#31" },
	};
	for (const Case& c : cases)
	{
		// A fresh capture for each case keeps one case's messages out of the next.
		brx::test::LogCapture log;
		c.run();
		EXPECT_TRUE(log.contains(c.message)) << c.what;
		for (const auto& line : log.lines())
		{
			// Every captured line is checked, not only the expected one, so no extra message at
			// another level may slip in.
			EXPECT_EQ(line.level, brx::LogLevel::Fail) << c.what;
		}
	}

	// Successes log nothing.
	brx::test::LogCapture log;
	// Unlike "/59999" above, this resource opens, so the capture must stay empty.
	brx::BinaryReader reader(L"/60001");
	EXPECT_TRUE(brx::FileSystem::CreateDirectories(folder / L"fine"));
	EXPECT_TRUE(log.lines().empty());
}

/*
 * Tests for the engine data helpers in brx::detail: how the engine data folder is built from a
 * base folder, which resource slots the table names, how a resource path is found only when its
 * file is already on disk, and how a program resource is copied or unpacked into a folder. The
 * test that touches the real engine folder skips when the file is already present, so existing
 * data is not overwritten, and it removes the file it writes.
 */
#include <gtest/gtest.h>
#include "engine/data/enginedata/EngineData.h"
#include "engine/data/filesystem/FileSystem.h"
#include "tests/support/TempFolder.h"

namespace FS = brx::FileSystem;
using brx::String;
using brx::test::FileExists;
using brx::test::ReadFileBytes;
using brx::test::WriteFileBytes;

TEST(EngineDataTest, FolderUnderTheKnownFolderOrTemp)
{
	// An empty base falls back to the relative "_TEMP/". A base with backslashes comes back with
	// forward slashes and fixed subfolders, ending in a slash.
	EXPECT_EQ(brx::detail::engineDirectoryFrom(L""), L"_TEMP/");
	EXPECT_EQ(brx::detail::engineDirectoryFrom(L"C:\\Users\\me\\AppData\\LocalLow"), L"C:/Users/me/AppData/LocalLow/Brix/20160812/x86/");

	const String directory = brx::detail::engineDirectory();
	EXPECT_TRUE(directory.endsWith(L"/Brix/20160812/x86/") || directory == L"_TEMP/") << directory.narrow();
	// Both calls give the same address, so the cached directory is one stored object and is not
	// rebuilt on each call.
	EXPECT_EQ(&brx::detail::engineDirectoryCached(), &brx::detail::engineDirectoryCached());
}

TEST(EngineDataTest, TableHoldsTheTwoCascades)
{
	// Slots 40 and 41 hold the two cascade files, and 40 is flagged as zipped. The neighbouring
	// slots 0 and 42 name no file.
	EXPECT_TRUE(brx::detail::engineResourceEntry(40).zipped);
	EXPECT_EQ(brx::detail::engineResourceEntry(40).fileName, L"facePhoto.xml");
	EXPECT_EQ(brx::detail::engineResourceEntry(41).fileName, L"faceAnime.xml");
	EXPECT_TRUE(brx::detail::engineResourceEntry(0).fileName.empty());
	EXPECT_TRUE(brx::detail::engineResourceEntry(42).fileName.empty());

	// Unused or unknown slots name nothing, rather than the folder itself.
	for (const brx::int32 index : { -1, 0, 39, 42 })
	{
		EXPECT_TRUE(brx::detail::engineResourcePath(index).empty()) << index;
		EXPECT_FALSE(brx::detail::extractEngineResource(index, false)) << index;
	}
}

TEST(EngineDataTest, ExistingFilesAreUsedAndMissingOnesGiveNothing)
{
	const String path = brx::detail::engineDirectory() + L"facePhoto.xml";
	if (FileExists(path))
	{
		GTEST_SKIP() << "the engine data folder already holds the file";
	}

	// The resource of index 40 is not in the program: only a file already there is found.
	EXPECT_TRUE(brx::detail::engineResourcePath(40).empty());
	// With no file on disk and the resource absent from the program, extraction fails even with
	// the flag set to true.
	EXPECT_FALSE(brx::detail::extractEngineResource(40, true));

	ASSERT_TRUE(WriteFileBytes(path, "<cascade/>"));
	// Once the file has been written by hand, the lookup returns its full path.
	EXPECT_EQ(brx::detail::engineResourcePath(40), path);
	EXPECT_EQ(ReadFileBytes(path), "<cascade/>");
	EXPECT_TRUE(FS::Remove(path, false));
}

TEST(EngineDataTest, ResourcesAreCopiedOrUnpacked)
{
	const brx::test::TempFolder folder;

	// A plain resource is copied under the chosen name and compared byte for byte.
	ASSERT_TRUE(brx::detail::extractResourceInto(L"/60001", false, folder.path(), L"copy.txt"));
	EXPECT_EQ(ReadFileBytes(folder / L"copy.txt"), "Brix test resource\n");

	// Every entry of a zipped resource is unpacked, not only one file.
	ASSERT_TRUE(brx::detail::extractResourceInto(L"/60002", true, folder / L"unzipped/", L"top.txt"));
	EXPECT_TRUE(FS::IsDirectory(folder / L"unzipped/sub"));
	EXPECT_EQ(ReadFileBytes(folder / L"unzipped/top.txt").size(), 64u);
	EXPECT_EQ(ReadFileBytes(folder / L"unzipped/sub/inner.txt"), "inner");

	// An unknown resource fails and leaves no file behind.
	EXPECT_FALSE(brx::detail::extractResourceInto(L"/59999", false, folder.path(), L"none.txt"));
	EXPECT_FALSE(FileExists(folder / L"none.txt"));
	// Asking to unzip a resource that is not an archive fails.
	EXPECT_FALSE(brx::detail::extractResourceInto(L"/60001", true, folder.path(), L"x")) << "no ZIP archive";
}

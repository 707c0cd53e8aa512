/*
 * Tests for brx::FileSystem on Windows; each fixture test works inside its own TempFolder. They
 * cover paths (forward slashes, a trailing slash on folders, a lowercased normalized form),
 * splitting names, queries on files, folders and embedded resources named like "/60001", recursive
 * sizes, one-level listings, creating, removing, moving with three conflict options, and fixed
 * system places. WorkingDirectory lets relative paths resolve inside the temp folder and puts the
 * previous current directory back when it leaves scope.
 */
#include <gtest/gtest.h>
#include <algorithm>
#include <filesystem>
#include <windows.h>
#include "engine/data/filesystem/FileSystem.h"
#include "tests/support/TempFolder.h"

namespace FS = brx::FileSystem;
using brx::String;
using brx::test::FileExists;
using brx::test::ReadFileBytes;
using brx::test::WriteFileBytes;

namespace
{
	const String SampleResource = L"/60001";

	// Runs a test inside a folder and puts the working directory back afterwards.
	class WorkingDirectory
	{
	public:
		explicit WorkingDirectory(const String& path)
			: m_previous(std::filesystem::current_path())
		{
			std::filesystem::current_path(std::filesystem::path(std::wstring(path)));
		}

		~WorkingDirectory()
		{
			// The error_code overload keeps the destructor from throwing if the previous folder
			// can no longer be entered.
			std::error_code error;
			std::filesystem::current_path(m_previous, error);
		}

	private:
		std::filesystem::path m_previous;
	};
}

// Each test gets a new TempFolder member, built before the test body runs.
class FileSystemTest : public testing::Test
{
protected:
	brx::test::TempFolder folder;
};

TEST_F(FileSystemTest, FullPathUsesSlashesAndMarksFolders)
{
	ASSERT_TRUE(WriteFileBytes(folder / L"file.txt", "x"));
	ASSERT_TRUE(FS::CreateDirectories(folder / L"dir"));

	const WorkingDirectory inside(folder.path());
	// A name that does not exist still resolves against the working directory. An existing folder
	// gains a trailing slash ("dir" becomes folder/dir/), and backslashes with ".." collapse, so
	// "dir\..\file.txt" gives folder/file.txt.
	EXPECT_EQ(FS::FullPath(L"x"), folder / L"x");
	EXPECT_EQ(FS::FullPath(L"dir"), folder / L"dir/");
	EXPECT_EQ(FS::FullPath(L"dir\\..\\file.txt"), folder / L"file.txt");
	EXPECT_EQ(FS::FullPath(L""), L"");
	// Resource paths pass through unchanged, and so does the empty path.
	EXPECT_EQ(FS::FullPath(SampleResource), SampleResource);
	// NormalizedPath is FullPath lowercased, so "DIR" and "dir" compare equal.
	EXPECT_EQ(FS::NormalizedPath(L"DIR"), FS::FullPath(L"dir").lowercased());
}

TEST_F(FileSystemTest, PathsTakenApart)
{
	ASSERT_TRUE(FS::CreateDirectories(folder / L"sub.d"));
	struct Case { String path; String fileName; String baseName; String extension; };
	// The extension is taken after the last dot only and lowercased without the dot, so
	// "archive.tar.GZ" gives base "archive.tar" and "gz". A trailing slash is dropped before
	// splitting ("sub.d/" gives "sub.d"). A resource path is its own file name and base name.
	const Case cases[] = {
		{ folder / L"archive.tar.GZ", L"archive.tar.GZ", L"archive.tar", L"gz" },
		{ folder / L"sub.d/", L"sub.d", L"sub", L"" },
		{ folder / L"sub.d/noext", L"noext", L"noext", L"" },
		{ folder / L"sub.d\\Name.PNG", L"Name.PNG", L"Name", L"png" },
		{ SampleResource, SampleResource, SampleResource, L"" },
	};
	for (const Case& c : cases)
	{
		EXPECT_EQ(FS::FileName(c.path), c.fileName) << c.path.narrow();
		EXPECT_EQ(FS::BaseName(c.path), c.baseName) << c.path.narrow();
		EXPECT_EQ(FS::Extension(c.path), c.extension) << c.path.narrow();
	}

	// A parent keeps its trailing slash, and a folder path ending in a slash goes up one level. A
	// volume root, a resource and the empty path have no parent.
	EXPECT_EQ(FS::ParentPath(folder / L"sub.d/noext"), folder / L"sub.d/");
	EXPECT_EQ(FS::ParentPath(folder / L"sub.d/"), folder.path());
	EXPECT_EQ(FS::ParentPath(L"C:/file.txt"), L"C:/");
	EXPECT_EQ(FS::ParentPath(L"C:/"), L"");
	EXPECT_EQ(FS::ParentPath(SampleResource), L"");
	EXPECT_EQ(FS::ParentPath(L""), L"");

	// The volume ends in a slash and is a case-insensitive prefix of the folder path.
	const String volume = FS::VolumePath(folder.path());
	ASSERT_FALSE(volume.empty());
	EXPECT_EQ(volume.back(), L'/');
	EXPECT_TRUE(folder.path().lowercased().startsWith(volume.lowercased()));
}

TEST_F(FileSystemTest, QueriesOnFilesFoldersAndResources)
{
	ASSERT_TRUE(WriteFileBytes(folder / L"five.bin", "12345"));

	EXPECT_TRUE(FS::Exists(folder / L"five.bin"));
	EXPECT_FALSE(FS::IsDirectory(folder / L"five.bin"));
	EXPECT_EQ(FS::FileSize(folder / L"five.bin"), 5);
	EXPECT_TRUE(FS::Exists(folder.path()));
	EXPECT_TRUE(FS::IsDirectory(folder.path()));
	EXPECT_FALSE(FS::Exists(folder / L"missing"));
	// A missing file gives size 0 rather than an error.
	EXPECT_EQ(FS::FileSize(folder / L"missing"), 0);
	EXPECT_FALSE(FS::Exists(L""));

	EXPECT_TRUE(FS::Exists(SampleResource));
	EXPECT_TRUE(FS::IsResource(SampleResource));
	EXPECT_FALSE(FS::IsDirectory(SampleResource));
	// The resource is the 19-byte text "Brix test resource\n": 4 + 1 + 4 + 1 + 8 + 1 bytes.
	EXPECT_EQ(FS::FileSize(SampleResource), 19);
	EXPECT_EQ(FS::Size(SampleResource), 19);
	EXPECT_FALSE(FS::Exists(L"/59999"));
	EXPECT_FALSE(FS::IsResource(L"/59999"));
	EXPECT_FALSE(FS::IsResource(folder / L"five.bin"));
}

TEST_F(FileSystemTest, SizeOfAFolderCountsEveryFileBelowIt)
{
	ASSERT_TRUE(WriteFileBytes(folder / L"a.bin", std::string(100, 'a')));
	ASSERT_TRUE(WriteFileBytes(folder / L"x/b.bin", std::string(20, 'b')));
	ASSERT_TRUE(WriteFileBytes(folder / L"x/y/z/c.bin", std::string(3, 'c')));
	ASSERT_TRUE(FS::CreateDirectories(folder / L"empty"));

	// 100 + 20 + 3 = 123 across nested folders; "x" alone holds 20 + 3 = 23, and the empty folder
	// adds 0.
	EXPECT_EQ(FS::Size(folder.path()), 123);
	EXPECT_EQ(FS::Size(folder / L"x"), 23);
	EXPECT_EQ(FS::Size(folder / L"x/y/z/c.bin"), 3);
	EXPECT_EQ(FS::Size(folder / L"empty"), 0);
	EXPECT_EQ(FS::Size(folder / L"missing"), 0);
}

TEST_F(FileSystemTest, DirectoryContentsListsOneLevel)
{
	ASSERT_TRUE(WriteFileBytes(folder / L"file.txt", "x"));
	ASSERT_TRUE(WriteFileBytes(folder / L"sub/deeper.txt", "y"));

	// The listing order is not relied on, so it is sorted first. The subfolder appears with a
	// trailing slash, and its own file "deeper.txt" is not listed.
	brx::Array<String> contents = FS::DirectoryContents(folder.path());
	std::sort(contents.begin(), contents.end());
	ASSERT_EQ(contents.size(), 2u);
	EXPECT_EQ(contents[0], folder / L"file.txt");
	EXPECT_EQ(contents[1], folder / L"sub/");

	EXPECT_TRUE(FS::DirectoryContents(folder / L"missing").isEmpty());
	EXPECT_TRUE(FS::DirectoryContents(folder / L"file.txt").isEmpty());
	EXPECT_TRUE(FS::DirectoryContents(SampleResource).isEmpty());
	EXPECT_TRUE(FS::DirectoryContents(L"").isEmpty());
}

TEST_F(FileSystemTest, CreateDirectories)
{
	EXPECT_TRUE(FS::CreateDirectories(folder / L"a/b/c"));
	EXPECT_TRUE(FS::IsDirectory(folder / L"a/b/c"));
	// Creating a folder that already exists still returns true.
	EXPECT_TRUE(FS::CreateDirectories(folder / L"a/b/c/")) << "an existing folder is fine";

	EXPECT_FALSE(FS::CreateDirectories(L""));
	EXPECT_FALSE(FS::CreateDirectories(SampleResource));
	// '|' is not allowed in Windows file names, so creation fails and nothing is left.
	EXPECT_FALSE(FS::CreateDirectories(folder / L"bad|name"));
	EXPECT_FALSE(FS::IsDirectory(folder / L"bad|name"));

	ASSERT_TRUE(WriteFileBytes(folder / L"file", "x"));
	EXPECT_FALSE(FS::CreateDirectories(folder / L"file/below")) << "a file stands in the way";

	// Only the folders above the last path part are made, and the file itself is not created.
	EXPECT_TRUE(FS::CreateParentDirectories(folder / L"p/q/file.txt"));
	EXPECT_TRUE(FS::IsDirectory(folder / L"p/q"));
	EXPECT_FALSE(FS::Exists(folder / L"p/q/file.txt"));
	EXPECT_FALSE(FS::CreateParentDirectories(L""));
	EXPECT_FALSE(FS::CreateParentDirectories(SampleResource));
}

TEST_F(FileSystemTest, RemoveFilesAndFolderTrees)
{
	ASSERT_TRUE(WriteFileBytes(folder / L"file.txt", "x"));
	ASSERT_TRUE(WriteFileBytes(folder / L"tree/a/b.txt", "y"));

	EXPECT_TRUE(FS::Remove(folder / L"file.txt", false));
	EXPECT_FALSE(FileExists(folder / L"file.txt"));
	// A non-empty tree goes with all its contents while its parent folder stays.
	EXPECT_TRUE(FS::Remove(folder / L"tree/", false));
	EXPECT_FALSE(FileExists(folder / L"tree"));
	EXPECT_TRUE(FileExists(folder.path()));

	// Into the recycle bin: gone from its place all the same.
	ASSERT_TRUE(WriteFileBytes(folder / L"undoable.txt", "z"));
	EXPECT_TRUE(FS::Remove(folder / L"undoable.txt", true));
	EXPECT_FALSE(FileExists(folder / L"undoable.txt"));

	EXPECT_FALSE(FS::Remove(folder / L"missing.txt", false));
	EXPECT_FALSE(FS::Remove(L"", false));
	// Resources cannot be removed and still exist afterwards.
	EXPECT_FALSE(FS::Remove(SampleResource, false));
	EXPECT_TRUE(FS::Exists(SampleResource));
}

TEST_F(FileSystemTest, MoveFilesAndFolders)
{
	ASSERT_TRUE(WriteFileBytes(folder / L"from.txt", "from"));
	ASSERT_TRUE(WriteFileBytes(folder / L"taken.txt", "taken"));

	// Option 0 never replaces anything.
	EXPECT_FALSE(FS::Move(folder / L"from.txt", folder / L"taken.txt", 0));
	EXPECT_EQ(ReadFileBytes(folder / L"from.txt"), "from");
	EXPECT_EQ(ReadFileBytes(folder / L"taken.txt"), "taken");

	EXPECT_TRUE(FS::Move(folder / L"from.txt", folder / L"moved.txt", 0));
	EXPECT_FALSE(FileExists(folder / L"from.txt"));
	EXPECT_EQ(ReadFileBytes(folder / L"moved.txt"), "from");

	// Option 1 replaces the existing target with the source's contents.
	EXPECT_TRUE(FS::Move(folder / L"moved.txt", folder / L"taken.txt", 1));
	EXPECT_EQ(ReadFileBytes(folder / L"taken.txt"), "from");

	// A folder's contents move over and the emptied folder goes.
	ASSERT_TRUE(WriteFileBytes(folder / L"src/one.txt", "1"));
	ASSERT_TRUE(WriteFileBytes(folder / L"src/inner/two.txt", "2"));
	// A whole folder, subfolders included, moves to a new name.
	EXPECT_TRUE(FS::Move(folder / L"src", folder / L"dst", 0));
	EXPECT_FALSE(FileExists(folder / L"src"));
	EXPECT_EQ(ReadFileBytes(folder / L"dst/one.txt"), "1");
	EXPECT_EQ(ReadFileBytes(folder / L"dst/inner/two.txt"), "2");

	// Into a folder that is already there: contents merge, option 1 replaces files.
	ASSERT_TRUE(WriteFileBytes(folder / L"more/one.txt", "new one"));
	ASSERT_TRUE(WriteFileBytes(folder / L"more/inner/three.txt", "3"));
	// Existing "two.txt" survives, "one.txt" is replaced and "three.txt" is added.
	EXPECT_TRUE(FS::Move(folder / L"more", folder / L"dst", 1));
	EXPECT_EQ(ReadFileBytes(folder / L"dst/one.txt"), "new one");
	EXPECT_EQ(ReadFileBytes(folder / L"dst/inner/two.txt"), "2");
	EXPECT_EQ(ReadFileBytes(folder / L"dst/inner/three.txt"), "3");

	// A target inside the source is refused and nothing moves.
	EXPECT_FALSE(FS::Move(folder / L"dst", folder / L"dst/inside", 1)) << "a folder cannot move into itself";
	EXPECT_TRUE(FileExists(folder / L"dst/one.txt"));

	EXPECT_FALSE(FS::Move(L"", folder / L"x", 0));
	EXPECT_FALSE(FS::Move(folder / L"dst", L"", 0));
	EXPECT_FALSE(FS::Move(SampleResource, folder / L"x", 1));
	// A resource can be neither the source nor the destination of a move.
	EXPECT_FALSE(FS::Move(folder / L"dst/one.txt", L"/60003", 1));
	EXPECT_FALSE(FS::Move(folder / L"missing", folder / L"x", 0));
}

TEST_F(FileSystemTest, MoveWithOption2KeepsBothItems)
{
	ASSERT_TRUE(WriteFileBytes(folder / L"from.txt", "from"));
	ASSERT_TRUE(WriteFileBytes(folder / L"taken.txt", "taken"));
	// Option 2 moves the source next to the target under another name, keeping the target as it
	// was; the folder then holds two files. The new name is not checked.
	EXPECT_TRUE(FS::Move(folder / L"from.txt", folder / L"taken.txt", 2));
	EXPECT_FALSE(FileExists(folder / L"from.txt"));
	EXPECT_EQ(ReadFileBytes(folder / L"taken.txt"), "taken");
	EXPECT_EQ(FS::DirectoryContents(folder.path()).size(), 2u);

	ASSERT_TRUE(WriteFileBytes(folder / L"src/taken.txt", "second"));
	ASSERT_TRUE(WriteFileBytes(folder / L"dst/taken.txt", "first"));
	// The same holds for files inside merged folders: "dst" ends with "taken.txt" plus a second
	// copy.
	EXPECT_TRUE(FS::Move(folder / L"src", folder / L"dst", 2));
	EXPECT_EQ(FS::DirectoryContents(folder / L"dst").size(), 2u);
	EXPECT_EQ(ReadFileBytes(folder / L"dst/taken.txt"), "first");
}

TEST(FileSystemPlacesTest, FixedPlaces)
{
	// The initial path is an existing folder written with forward slashes and a trailing slash.
	const String initial = FS::InitialPath();
	ASSERT_FALSE(initial.empty());
	EXPECT_EQ(initial.back(), L'/');
	EXPECT_EQ(initial.find(L'\\'), String::npos);
	EXPECT_TRUE(FS::IsDirectory(initial));

	const String module = FS::ModulePath();
	// The module path is the running test executable.
	EXPECT_TRUE(module.lowercased().endsWith(L"brx_data_tests.exe")) << module.narrow();
	EXPECT_EQ(module.find(L'\\'), String::npos);

	const String temp = FS::TempDirectoryPath();
	ASSERT_FALSE(temp.empty());
	EXPECT_EQ(temp.back(), L'/');

	// Each call creates an empty file with a "tmp" prefix in the temp folder, and a second call
	// gives a different name.
	const String file = FS::CreateTempFile();
	ASSERT_FALSE(file.empty());
	EXPECT_TRUE(file.startsWith(temp)) << file.narrow();
	EXPECT_TRUE(FS::FileName(file).lowercased().startsWith(L"tmp"));
	EXPECT_EQ(FS::FileSize(file), 0);
	EXPECT_NE(FS::CreateTempFile(), file);
	EXPECT_TRUE(FS::Remove(file, false));
}

TEST_F(FileSystemTest, FailedFolderMoveKeepsWhatWasNotMoved)
{
	ASSERT_TRUE(WriteFileBytes(folder / L"src/free.txt", "free"));
	ASSERT_TRUE(WriteFileBytes(folder / L"src/locked.txt", "locked"));

	// Opened without sharing, the file cannot be moved away.
	const HANDLE locked = ::CreateFileW((folder / L"src/locked.txt").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
	ASSERT_NE(locked, INVALID_HANDLE_VALUE);
	const bool moved = FS::Move(folder / L"src", folder / L"dst", 0);
	::CloseHandle(locked);

	// If the host moves the file anyway, the failure path cannot be observed.
	if (moved)
	{
		GTEST_SKIP() << "the host moves files that are open without sharing";
	}
	EXPECT_EQ(ReadFileBytes(folder / L"src/locked.txt"), "locked");
	EXPECT_TRUE(FS::IsDirectory(folder / L"src"));
	// "free" (4 bytes) and "locked" (6 bytes) total 10, whether split between "src" and "dst" or
	// still all in "src".
	EXPECT_EQ(FS::Size(folder / L"src") + FS::Size(folder / L"dst"), 10) << "nothing is lost on the way";
}

#include <gtest/gtest.h>
#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>
#include <windows.h>
#include "engine/data/binary/BinaryReader.h"
#include "engine/data/filesystem/FileSystem.h"
#include "engine/data/filesystem/ReplacingWrite.h"
#include "tests/support/UnixFiles.h"
#include "tests/support/TempFolder.h"

// A file replaced whole survives a crash: its bytes are on the disk before the rename, and
// the rename is written through. Temporary files a killed save left are cleared; those a
// save is still writing are not.
namespace
{
	using namespace brx;
	using FileSystem::ReplaceResult;

	std::string NameOf(const String& path)
	{
		return FileSystem::FileName(path).narrow();
	}

	// What stands at the path a save replaces. A file is made read-only the Windows way
	// (attrib +r) or the Unix way (chmod 444).
	enum class Target { File, ReadOnlyFile, ReadOnlyByMode, Folder };

	[[nodiscard]] String WindowsPath(const String& path)
	{
		return path.replaced(L'/', L'\\');
	}

	// Replaces a "map.csv" holding "old" (or a folder of that name), in a folder of its own,
	// with "new" through the calls given; checks what the file then holds and that no
	// temporary file is left.
	ReplaceResult ReplaceOldMap(const std::function<FileSystem::detail::ReplaceCalls(const FileSystem::detail::ReplaceCalls& system)>& calls,
		const std::string& expectedFile, const Target target = Target::File)
	{
		const test::TempFolder folder;
		const String path = folder / L"map.csv";
		if (target == Target::Folder)
		{
			EXPECT_TRUE(FileSystem::CreateDirectories(path + L"/"));
		}
		else
		{
			EXPECT_TRUE(test::WriteFileBytes(path, "old"));
		}
		if (target == Target::ReadOnlyFile)
		{
			EXPECT_TRUE(::SetFileAttributesW(WindowsPath(path).c_str(), FILE_ATTRIBUTE_READONLY));
		}
		if (target == Target::ReadOnlyByMode)
		{
			EXPECT_TRUE(test::MakeReadOnlyByMode(path));
		}
		const bool readOnly = target == Target::ReadOnlyFile || target == Target::ReadOnlyByMode;
		EXPECT_EQ((::GetFileAttributesW(WindowsPath(path).c_str()) & FILE_ATTRIBUTE_READONLY) != 0, readOnly) << "before the save";
		const ReplaceResult result = FileSystem::detail::WriteReplacing(path, [](const String& temporaryPath)
		{
			return test::WriteFileBytes(temporaryPath, "new");
		}, calls(FileSystem::detail::SystemReplaceCalls()));
		if (target == Target::Folder)
		{
			EXPECT_TRUE(FileSystem::IsDirectory(path + L"/"));
		}
		else
		{
			EXPECT_EQ(test::ReadFileBytes(path), expectedFile);
		}
		EXPECT_FALSE(test::FileExists(path + L".tmp"));
		if (readOnly)
		{
			EXPECT_NE(::GetFileAttributesW(WindowsPath(path).c_str()) & FILE_ATTRIBUTE_READONLY, 0u) << "the mark stays";
		}
		// So that the folder can go.
		::SetFileAttributesW(WindowsPath(path).c_str(), FILE_ATTRIBUTE_NORMAL);
		return result;
	}

	TEST(ReplacingWrite, TheNewBytesReachTheDiskBeforeTheWriteThroughRename)
	{
		const struct
		{
			const char* what;

			bool flushes;

			ReplaceResult result;

			std::vector<std::string> calls;

			std::string file;

			Target target = Target::File;
		} cases[] = {
			{ "flushed, then renamed", true, ReplaceResult::Replaced, { "flush map.csv.tmp holding new", "move map.csv.tmp over map.csv" }, "new" },
			{ "a flush that fails keeps the old file", false, ReplaceResult::NotWritten, { "flush map.csv.tmp holding new" }, "old" },
			// Windows refuses the rename; Wine would replace the file and drop its mark.
			{ "a read-only file stays, mark and all", true, ReplaceResult::NotReplaced, { "flush map.csv.tmp holding new", "move map.csv.tmp over map.csv" }, "old", Target::ReadOnlyFile },
			{ "so does a file chmod made read-only", true, ReplaceResult::NotReplaced, { "flush map.csv.tmp holding new", "move map.csv.tmp over map.csv" }, "old", Target::ReadOnlyByMode },
		};
		for (const auto& c : cases)
		{
			SCOPED_TRACE(c.what);
			std::vector<std::string> calls;
			const ReplaceResult result = ReplaceOldMap([&](const FileSystem::detail::ReplaceCalls& system)
			{
				return FileSystem::detail::ReplaceCalls{
					[&](const String& file)
					{
						calls.push_back("flush " + NameOf(file) + " holding " + test::ReadFileBytes(file));
						return c.flushes && system.flushFile(file);
					},
					[&](const String& from, const String& to, const uint32 flags)
					{
						EXPECT_EQ(flags, static_cast<uint32>(MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH));
						calls.push_back("move " + NameOf(from) + " over " + NameOf(to));
						return system.moveFile(from, to, flags);
					},
				};
			}, c.file, c.target);

			EXPECT_EQ(result, c.result);
			EXPECT_EQ(calls, c.calls);
		}
	}

	// A rename that something else's handle on the old file refuses is tried again until the
	// handle goes; a rename that cannot work is not.
	TEST(ReplacingWrite, ARenameRefusedWhileTheOldFileIsReadIsTriedAgain)
	{
		const struct
		{
			const char* what;

			Target target;

			// The errors of the renames before one that works; ERROR_SUCCESS: it works.
			std::vector<DWORD> errors;

			ReplaceResult result;

			// 0: tried again until the time ran out.
			size_t moves;

			std::string file;
		} cases[] = {
			{ "held for two tries", Target::File, { ERROR_ACCESS_DENIED, ERROR_SHARING_VIOLATION, ERROR_SUCCESS }, ReplaceResult::Replaced, 3, "new" },
			{ "a folder that went", Target::File, { ERROR_PATH_NOT_FOUND }, ReplaceResult::NotReplaced, 1, "old" },
			{ "held for good", Target::File, { ERROR_ACCESS_DENIED }, ReplaceResult::NotReplaced, 0, "old" },
			// Refused as a held file is, but no wait clears them.
			{ "a read-only file", Target::ReadOnlyFile, { ERROR_ACCESS_DENIED }, ReplaceResult::NotReplaced, 1, "old" },
			{ "a folder in the way", Target::Folder, { ERROR_ACCESS_DENIED }, ReplaceResult::NotReplaced, 1, "" },
		};
		for (const auto& c : cases)
		{
			SCOPED_TRACE(c.what);
			size_t moves = 0;
			const auto start = std::chrono::steady_clock::now();
			const ReplaceResult result = ReplaceOldMap([&](const FileSystem::detail::ReplaceCalls& system)
			{
				return FileSystem::detail::ReplaceCalls{
					system.flushFile,
					[&](const String& from, const String& to, const uint32 flags)
					{
						const DWORD error = c.errors.at(std::min(moves++, c.errors.size() - 1));
						if (error != ERROR_SUCCESS)
						{
							::SetLastError(error);
							return false;
						}
						return system.moveFile(from, to, flags);
					},
				};
			}, c.file, c.target);
			const auto elapsed = std::chrono::steady_clock::now() - start;

			EXPECT_EQ(result, c.result);
			if (c.moves == 0)
			{
				EXPECT_GT(moves, 2u);
			}
			else
			{
				EXPECT_EQ(moves, c.moves);
				// Far below the retry's two seconds; the count above is what tells.
				EXPECT_LT(elapsed, std::chrono::milliseconds(1000));
			}
		}
	}

	// The editor's thumbnail panel reads "thumb.png" while the screenshot writer replaces it:
	// the save waits for the read instead of failing.
	TEST(ReplacingWrite, AFileBeingReadIsReplacedOnceTheReaderLetsGo)
	{
		const test::TempFolder folder;
		const String path = folder / L"thumb.png";
		ASSERT_TRUE(test::WriteFileBytes(path, "old"));
		auto reader = std::make_unique<BinaryReader>(path);
		ASSERT_TRUE(reader->isOpened());
		std::thread letGo([&reader] {
			::Sleep(300);
			reader.reset();
		});

		const ReplaceResult result = FileSystem::WriteReplacing(path, [](const String& temporaryPath)
		{
			return test::WriteFileBytes(temporaryPath, "new");
		});
		letGo.join();

		EXPECT_EQ(result, ReplaceResult::Replaced);
		EXPECT_EQ(test::ReadFileBytes(path), "new");
		EXPECT_FALSE(test::FileExists(path + L".tmp"));
	}

	// A save's temporary file is spared while its writer holds it open, and after the writer
	// has closed it until the save has renamed it; one that nothing writes goes, if it is one
	// of the caller's own.
	TEST(ReplacingWrite, StrayTemporariesGoAndThoseBeingWrittenStay)
	{
		const test::TempFolder folder;
		// The caller here saves ".png" files only.
		const auto isOwnName = [](const String& fileName) { return fileName.endsWith(L".png"); };
		ASSERT_TRUE(test::WriteFileBytes(folder / L"20261214-210507-042.png.tmp", ""));
		ASSERT_TRUE(test::WriteFileBytes(folder / L"half.png.tmp", "\x89PNG half"));
		ASSERT_TRUE(test::WriteFileBytes(folder / L"open.png.tmp", ""));
		ASSERT_TRUE(test::WriteFileBytes(folder / L"shot.png", "a shot"));
		ASSERT_TRUE(test::WriteFileBytes(folder / L"notes.tmp", "a player's"));
		ASSERT_TRUE(test::WriteFileBytes(folder / L"clip.mp4.tmp", "a player's"));
		ASSERT_TRUE(FileSystem::CreateDirectories(folder / L"folder.png.tmp/"));
		// As a writer holds its file: no sharing.
		const HANDLE writer = ::CreateFileW(String(folder / L"open.png.tmp").replaced(L'/', L'\\').c_str(),
			GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
		ASSERT_NE(writer, INVALID_HANDLE_VALUE);

		int32 removedDuringSave = -1;
		const ReplaceResult saved = FileSystem::WriteReplacing(folder / L"saving.png", [&](const String& temporaryPath)
		{
			const bool written = test::WriteFileBytes(temporaryPath, "whole");
			removedDuringSave = FileSystem::RemoveStrayTemporaries(folder.path(), isOwnName);
			EXPECT_TRUE(test::FileExists(temporaryPath)) << "written, closed, not renamed yet";
			return written;
		});
		::CloseHandle(writer);

		EXPECT_EQ(saved, ReplaceResult::Replaced);
		EXPECT_EQ(removedDuringSave, 2);
		EXPECT_EQ(test::ReadFileBytes(folder / L"saving.png"), "whole");
		EXPECT_FALSE(test::FileExists(folder / L"20261214-210507-042.png.tmp"));
		EXPECT_FALSE(test::FileExists(folder / L"half.png.tmp"));
		EXPECT_TRUE(test::FileExists(folder / L"open.png.tmp"));
		EXPECT_TRUE(test::FileExists(folder / L"shot.png"));
		EXPECT_TRUE(FileSystem::IsDirectory(folder / L"folder.png.tmp/"));

		// Once its writer has let go, nothing marks it any more; the others' files stay.
		EXPECT_EQ(FileSystem::RemoveStrayTemporaries(folder.path(), isOwnName), 1);
		EXPECT_FALSE(test::FileExists(folder / L"open.png.tmp"));
		EXPECT_EQ(test::ReadFileBytes(folder / L"notes.tmp"), "a player's");
		EXPECT_EQ(test::ReadFileBytes(folder / L"clip.mp4.tmp"), "a player's");
		EXPECT_EQ(FileSystem::RemoveStrayTemporaries(folder / L"missing/", isOwnName), 0);
	}
}

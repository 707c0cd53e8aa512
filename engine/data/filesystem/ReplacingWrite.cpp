#include "engine/data/filesystem/ReplacingWrite.h"
#include <memory>
#include <windows.h>
#include "engine/data/filesystem/FileSystem.h"
#include "engine/data/hash/MD5.h"

namespace brx::FileSystem
{
	namespace
	{
		// Beside the file it replaces; the stray sweep knows a save's file by it.
		constexpr StringView TemporarySuffix = L".tmp";

		struct HandleCloser
		{
			void operator()(const HANDLE handle) const noexcept
			{
				::CloseHandle(handle);
			}
		};

		using UniqueHandle = std::unique_ptr<void, HandleCloser>;

		[[nodiscard]] UniqueHandle OpenFile(const String& path, const DWORD access, const DWORD sharing, const DWORD flags = FILE_ATTRIBUTE_NORMAL)
		{
			const HANDLE file = ::CreateFileW(path.c_str(), access, sharing, nullptr, OPEN_EXISTING, flags, nullptr);
			return UniqueHandle(file == INVALID_HANDLE_VALUE ? nullptr : file);
		}

		// A named object lives exactly as long as a process holds it, so a save that was
		// killed leaves no mark behind, unlike a lock file. The name comes from the full path,
		// since another process may name the same file from another working folder.
		[[nodiscard]] String MarkName(const String& temporaryPath)
		{
			return L"Local\\BrixSaving." + MD5::Encrypt(NormalizedPath(FullPath(temporaryPath))).asString();
		}

		// Held for the whole save, from before the temporary file exists until it is renamed.
		class WritingMark
		{
		public:
			// Without a mark the save still runs: the writer's unshared handle alone then
			// keeps the cleaners off while the file is open.
			explicit WritingMark(const String& temporaryPath)
				: m_mark(::CreateMutexW(nullptr, FALSE, MarkName(temporaryPath).c_str())) {}

		private:
			UniqueHandle m_mark;
		};

		// Never a folder that happens to carry the name.
		void RemoveIfPresent(const String& path)
		{
			if (Exists(path) && !IsDirectory(path))
			{
				Remove(path);
			}
		}

		bool FlushFile(const String& path)
		{
			// The system caches a file's data per file, not per handle: flushing through a
			// handle of our own writes out what the writer's handle left in the cache.
			const UniqueHandle file = OpenFile(path, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE);
			return file && ::FlushFileBuffers(file.get()) != FALSE;
		}

		// A reader that holds the old file without sharing its deletion blocks the rename for as
		// long as it reads, often a thumbnail refresh on another thread; that is no reason for a
		// save to fail, so the rename is tried again for a while.
		constexpr DWORD RenameRetryMillisec = 2000;

		constexpr DWORD RenameRetryPauseMillisec = 10;

		// Access is also denied for a read-only file or a folder in the way, which no wait
		// clears: only the target's attributes tell the two apart.
		[[nodiscard]] bool HeldByAnother(const DWORD error, const String& target)
		{
			if (error == ERROR_ACCESS_DENIED)
			{
				const DWORD attributes = ::GetFileAttributesW(FullPath(target).c_str());
				return attributes == INVALID_FILE_ATTRIBUTES || (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)) == 0;
			}
			return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION;
		}

		// Windows refuses to rename over a read-only file; Wine replaces it and drops its mark,
		// so the mark is read first for a save to leave such a file alone on both.
		bool MoveOver(const String& from, const String& to, const uint32 flags)
		{
			const String target = FullPath(to);
			const DWORD attributes = ::GetFileAttributesW(target.c_str());
			if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0)
			{
				::SetLastError(ERROR_ACCESS_DENIED);
				return false;
			}
			return ::MoveFileExW(FullPath(from).c_str(), target.c_str(), flags) != FALSE;
		}

		bool MoveWhenFree(const detail::ReplaceCalls& calls, const String& from, const String& to)
		{
			const ULONGLONG start = ::GetTickCount64();
			for (;;)
			{
				if (calls.moveFile(from, to, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
				{
					return true;
				}
				if (!HeldByAnother(::GetLastError(), to) || ::GetTickCount64() - start >= RenameRetryMillisec)
				{
					return false;
				}
				::Sleep(RenameRetryPauseMillisec);
			}
		}

		// What the system resolved an open handle to; empty when it cannot tell.
		[[nodiscard]] std::wstring FinalPath(const HANDLE handle)
		{
			std::wstring path(MAX_PATH, L'\0');
			for (;;)
			{
				const DWORD length = ::GetFinalPathNameByHandleW(handle, path.data(), static_cast<DWORD>(path.size()), FILE_NAME_NORMALIZED);
				if (length == 0)
				{
					return {};
				}
				if (length < path.size())
				{
					path.resize(length);
					return path;
				}
				path.resize(length);
			}
		}

		// Whether the open file is folder's entry of that name itself. Wine opens what a symbolic
		// link points to whatever the flags ask, and a delete through that handle removes the
		// file pointed to, not the link.
		[[nodiscard]] bool IsEntryItself(const HANDLE file, const String& folder, const String& name)
		{
			const UniqueHandle parent = OpenFile(FullPath(folder), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
				FILE_FLAG_BACKUP_SEMANTICS);
			std::wstring expected = parent ? FinalPath(parent.get()) : std::wstring();
			if (expected.empty())
			{
				return false;
			}
			if (expected.back() != L'\\')
			{
				expected.push_back(L'\\');
			}
			expected.append(name);
			return FinalPath(file) == expected;
		}

		// Opened alone first: a save whose writer has the file open keeps it, and none can
		// open it while it is checked and removed. A link is opened as itself where the system
		// can, and left alone where it cannot.
		[[nodiscard]] bool RemoveIfNotWritten(const String& folder, const String& path)
		{
			const UniqueHandle file = OpenFile(path, DELETE, 0, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT);
			if (!file || !IsEntryItself(file.get(), folder, FileName(path)) || detail::IsBeingWritten(path))
			{
				return false;
			}
			FILE_DISPOSITION_INFO disposition{};
			disposition.DeleteFile = TRUE;
			return ::SetFileInformationByHandle(file.get(), FileDispositionInfo, &disposition, sizeof(disposition)) != FALSE;
		}
	}

	ReplaceResult WriteReplacing(const String& path, const std::function<bool(const String& temporaryPath)>& writeFile)
	{
		return detail::WriteReplacing(path, writeFile, detail::SystemReplaceCalls());
	}

	int32 RemoveStrayTemporaries(const String& folder, const std::function<bool(const String& fileName)>& isOwnName)
	{
		int32 removed = 0;
		for (const String& entry : DirectoryContents(folder))
		{
			// A folder's entry ends with '/'.
			if (!entry.endsWith(TemporarySuffix))
			{
				continue;
			}
			const String name = FileName(entry);
			if (isOwnName(String(name.substr(0, name.size() - TemporarySuffix.size()))) && RemoveIfNotWritten(folder, entry))
			{
				++removed;
			}
		}
		return removed;
	}

	namespace detail
	{
		const ReplaceCalls& SystemReplaceCalls()
		{
			static const ReplaceCalls calls{ &FlushFile, &MoveOver };
			return calls;
		}

		ReplaceResult WriteReplacing(const String& path, const std::function<bool(const String& temporaryPath)>& writeFile,
			const ReplaceCalls& calls)
		{
			// Same folder, so the replacement is a rename on one volume and never a copy.
			const String temporaryPath = path + String(TemporarySuffix);
			const WritingMark mark(temporaryPath);

			// A rename that reaches the disk before the new bytes do leaves an empty file
			// after a crash, with the old one gone.
			if (!writeFile(temporaryPath) || !calls.flushFile(temporaryPath))
			{
				RemoveIfPresent(temporaryPath);
				return ReplaceResult::NotWritten;
			}

			if (!MoveWhenFree(calls, temporaryPath, path))
			{
				RemoveIfPresent(temporaryPath);
				return ReplaceResult::NotReplaced;
			}
			return ReplaceResult::Replaced;
		}

		bool IsBeingWritten(const String& temporaryPath)
		{
			return UniqueHandle(::OpenMutexW(SYNCHRONIZE, FALSE, MarkName(temporaryPath).c_str())) != nullptr;
		}
	}
}

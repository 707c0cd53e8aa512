/*
 * Wraps Windows file calls for paths written with '/' or '\', returning paths with '/' and a
 * trailing '/' on existing folders. Paths that detail::IsResourcePath accepts name embedded FILE
 * resources. They exist and have a size when FindFileResource finds them, FullPath, FileName and
 * BaseName return them unchanged, and every call that creates, lists, removes or moves refuses
 * them. Many functions resolve their input with FullPath first, so relative paths follow the
 * current working directory. Move merges folders entry by entry and settles name clashes by its
 * option.
 */
#include "engine/data/filesystem/FileSystem.h"
#include <windows.h>
#include <shellapi.h>
#include "engine/core/logger/Logger.h"
#include "engine/data/resource/FileResource.h"

namespace brx
{
	namespace FileSystem
	{
		namespace
		{
			constexpr uint32 MessageDirectoryNameEmpty = 5;
			constexpr uint32 MessageDirectoryCreateFailed = 8;

			[[nodiscard]] bool IsSeparator(const wchar_t ch) noexcept
			{
				return (ch == L'/') || (ch == L'\\');
			}

			[[nodiscard]] DWORD Attributes(const String& path)
			{
				return ::GetFileAttributesW(path.c_str());
			}

			[[nodiscard]] bool IsFolderAttribute(const DWORD attributes) noexcept
			{
				// INVALID_FILE_ATTRIBUTES has every bit set, including the folder bit, so it must
				// be excluded first.
				return (attributes != INVALID_FILE_ATTRIBUTES) && (attributes & FILE_ATTRIBUTE_DIRECTORY);
			}

			// '\' becomes '/', and an existing folder gets its trailing '/'.
			[[nodiscard]] String Normalize(String path)
			{
				path = path.replaced(L'\\', L'/');
				if (path.empty() || path.back() == L'/')
				{
					return path;
				}
				// This asks the disk, so a folder that does not exist yet stays without its
				// trailing '/'.
				if (IsFolderAttribute(Attributes(path)))
				{
					path.push_back(L'/');
				}
				return path;
			}

			[[nodiscard]] String AsciiLowercased(String text)
			{
				for (wchar_t& ch : text)
				{
					if (L'A' <= ch && ch <= L'Z')
					{
						// Only A to Z change, so comparisons built on this ignore case for ASCII
						// letters only.
						ch = static_cast<wchar_t>(ch + (L'a' - L'A'));
					}
				}
				return text;
			}

			[[nodiscard]] String WithSeparator(const String& folder)
			{
				if (!folder.empty() && IsSeparator(folder.back()))
				{
					return folder;
				}
				return folder + L'/';
			}

			[[nodiscard]] int64 FolderSize(const String& folder)
			{
				WIN32_FIND_DATAW data{};
				const HANDLE find = ::FindFirstFileW((WithSeparator(folder) + L'*').c_str(), &data);
				if (find == INVALID_HANDLE_VALUE)
				{
					return 0;
				}

				int64 total = 0;
				do
				{
					const String name(data.cFileName);
					// '.' and '..' are skipped, or the recursion would never end.
					if (name == L"." || name == L"..")
					{
						continue;
					}
					if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
					{
						total += FolderSize(WithSeparator(folder) + name);
					}
					else
					{
						// The size arrives as two 32-bit halves: high 1 and low 5 give 4294967301
						// bytes.
						total += (static_cast<int64>(data.nFileSizeHigh) << 32) + static_cast<int64>(data.nFileSizeLow);
					}
				} while (::FindNextFileW(find, &data));
				::FindClose(find);
				return total;
			}

			// The shell wants '\' and a list ending in two terminators.
			[[nodiscard]] std::wstring ShellPathList(const String& path)
			{
				String shellPath = path.replaced(L'/', L'\\');
				// Trailing '\' characters are dropped, but a single character always stays:
				// 'C:/a/b/' becomes 'C:\a\b'.
				while (shellPath.size() > 1 && shellPath.back() == L'\\')
				{
					shellPath.pop_back();
				}
				std::wstring list(shellPath);
				list.push_back(L'\0');
				list.push_back(L'\0');
				return list;
			}

			// Silent: no confirmation, no progress and no error dialog.
			[[nodiscard]] bool ShellDelete(const String& path, const bool allowUndo)
			{
				const std::wstring list = ShellPathList(path);

				SHFILEOPSTRUCTW op{};
				op.wFunc = FO_DELETE;
				op.pFrom = list.c_str();
				op.fFlags = static_cast<FILEOP_FLAGS>(FOF_SILENT | FOF_NOERRORUI | FOF_NOCONFIRMATION | (allowUndo ? FOF_ALLOWUNDO : 0));
				// Success needs both a zero return and no operation cancelled along the way.
				return (::SHFileOperationW(&op) == 0) && !op.fAnyOperationsAborted;
			}

			// "name (2).ext", "name (3).ext", ... : the first name not taken.
			[[nodiscard]] String FreeName(const String& path)
			{
				// For example, 'C:/a/b.txt' gives 'C:/a/b (2).txt' if that name is free, and the
				// folder 'C:/a/c/' gives 'C:/a/c (2)' without its '/'. A dot before the last '/'
				// is not an extension.
				const bool folder = !path.empty() && path.back() == L'/';
				const String bare = folder ? String(path.substr(0, path.size() - 1)) : path;
				const size_t slash = bare.rfind(L'/');
				const size_t dot = bare.rfind(L'.');
				const bool hasExtension = !folder && dot != String::npos && (slash == String::npos || dot > slash);
				const String stem = hasExtension ? String(bare.substr(0, dot)) : bare;
				const String extension = hasExtension ? String(bare.substr(dot)) : String();

				// Counts up without limit until a candidate has no attributes, that is, nothing
				// exists there.
				for (uint32 number = 2; ; ++number)
				{
					const String candidate = stem + L" (" + String(std::to_wstring(number)) + L")" + extension;
					if (Attributes(candidate) == INVALID_FILE_ATTRIBUTES)
					{
						return candidate;
					}
				}
			}

			[[nodiscard]] bool MoveFileTo(const String& source, String target, const int32 option)
			{
				if (Attributes(target) != INVALID_FILE_ATTRIBUTES)
				{
					// Option 2 picks a free name, option 1 replaces, and any other option refuses
					// an existing target.
					if (option == 2)
					{
						target = FreeName(target);
					}
					else if (option != 1)
					{
						return false;
					}
				}

				const size_t slash = target.find_last_of(L"/\\");
				if (slash != String::npos)
				{
					const String parent(target.substr(0, slash + 1));
					// The target's parent folder must exist before the move, so it is created when
					// missing.
					if (!IsFolderAttribute(Attributes(parent)) && !CreateDirectories(parent))
					{
						return false;
					}
				}

				// MOVEFILE_COPY_ALLOWED lets a move to another volume copy and then delete;
				// replacing is requested only with option 1.
				const DWORD flags = MOVEFILE_COPY_ALLOWED | ((option == 1) ? MOVEFILE_REPLACE_EXISTING : 0);
				return ::MoveFileExW(source.c_str(), target.c_str(), flags) != FALSE;
			}

			// Moves every entry of source into target, merging with folders already there, and
			// removes source once it is empty. What could not be moved stays in source.
			[[nodiscard]] bool MoveFolderContents(const String& source, const String& target, const int32 option)
			{
				const String from = WithSeparator(source);
				const String to = WithSeparator(target);
				if (!IsFolderAttribute(Attributes(to)))
				{
					// A file already sitting at the target folder's name blocks the whole merge.
					if (Attributes(to) != INVALID_FILE_ATTRIBUTES || !CreateDirectories(to))
					{
						return false;
					}
				}

				bool ok = true;
				for (const String& entry : DirectoryContents(from))
				{
					const bool folder = (entry.back() == L'/');
					const String name = FileName(entry);
					if (folder)
					{
						String destination = to + name;
						// With option 2, a file sitting where a subfolder should go sends the
						// subfolder to a free name. Otherwise the recursion fails at that name and
						// the subtree stays in source.
						if (option == 2 && Attributes(destination) != INVALID_FILE_ATTRIBUTES && !IsFolderAttribute(Attributes(destination)))
						{
							destination = FreeName(destination);
						}
						// The recursive call comes first, so an earlier failure does not stop
						// later entries from moving.
						ok = MoveFolderContents(entry, destination, option) && ok;
					}
					else
					{
						ok = MoveFileTo(entry, to + name, option) && ok;
					}
				}

				if (!ok)
				{
					return false;
				}
				// Reached only when every entry moved, so source is empty and can be removed.
				return ::RemoveDirectoryW(from.c_str()) != FALSE;
			}

			// Recorded before the program's entry code can change the working directory.
			const String g_initialPath = []()
			{
				wchar_t buffer[1024];
				// A return of 1024 or more is the size needed, meaning the path did not fit; the
				// initial path is then empty.
				const DWORD length = ::GetCurrentDirectoryW(1024, buffer);
				if (length == 0 || length >= 1024)
				{
					return String();
				}
				return Normalize(String(buffer, length));
			}();
		}

		bool Exists(const String& path)
		{
			if (path.empty())
			{
				return false;
			}
			if (detail::IsResourcePath(path))
			{
				return detail::FindFileResource(path).has_value();
			}
			return Attributes(path) != INVALID_FILE_ATTRIBUTES;
		}

		bool IsDirectory(const String& path)
		{
			if (path.empty() || detail::IsResourcePath(path))
			{
				return false;
			}
			return IsFolderAttribute(Attributes(path));
		}

		bool IsResource(const String& path)
		{
			return detail::IsResourcePath(path) && detail::FindFileResource(path).has_value();
		}

		int64 FileSize(const String& path)
		{
			if (path.empty())
			{
				return 0;
			}
			if (detail::IsResourcePath(path))
			{
				const auto resource = detail::FindFileResource(path);
				return resource ? resource->size : 0;
			}

			WIN32_FILE_ATTRIBUTE_DATA data{};
			if (!::GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data))
			{
				return 0;
			}
			return (static_cast<int64>(data.nFileSizeHigh) << 32) + static_cast<int64>(data.nFileSizeLow);
		}

		int64 Size(const String& path)
		{
			if (path.empty())
			{
				return 0;
			}
			if (detail::IsResourcePath(path))
			{
				return FileSize(path);
			}

			const DWORD attributes = Attributes(path);
			if (attributes == INVALID_FILE_ATTRIBUTES)
			{
				return 0;
			}
			if (!(attributes & FILE_ATTRIBUTE_DIRECTORY))
			{
				return FileSize(path);
			}
			// A folder's size is the total of every file under it, counted recursively.
			return FolderSize(path);
		}

		String FullPath(const String& path)
		{
			if (path.empty() || detail::IsResourcePath(path))
			{
				// Empty input and resource paths come back unchanged; a full path of 1024
				// characters or more gives empty.
				return path;
			}

			wchar_t buffer[1024];
			const DWORD length = ::GetFullPathNameW(path.c_str(), 1024, buffer, nullptr);
			if (length == 0 || length >= 1024)
			{
				return String();
			}
			return Normalize(String(buffer, length));
		}

		String NormalizedPath(const String& path)
		{
			// Lowercasing ASCII gives one spelling for paths Windows treats as the same, such as
			// 'C:/Data/' and 'c:/data/'.
			return AsciiLowercased(FullPath(path));
		}

		String FileName(const String& path)
		{
			if (detail::IsResourcePath(path))
			{
				return path;
			}

			// FullPath resolves relative input first: 'C:/x/y/' gives 'y', and 'file.txt' gives
			// 'file.txt'.
			String full = FullPath(path);
			if (!full.empty() && full.back() == L'/')
			{
				full.pop_back();
			}
			const size_t slash = full.rfind(L'/');
			if (slash == String::npos)
			{
				return full;
			}
			return String(full.substr(slash + 1));
		}

		String BaseName(const String& path)
		{
			if (detail::IsResourcePath(path))
			{
				return path;
			}

			const String name = FileName(path);
			// Only the last dot counts: 'a.tar.gz' gives 'a.tar'.
			const size_t dot = name.rfind(L'.');
			if (dot == String::npos)
			{
				return name;
			}
			return String(name.substr(0, dot));
		}

		String Extension(const String& path)
		{
			if (detail::IsResourcePath(path))
			{
				return String();
			}

			const size_t dot = path.rfind(L'.');
			if (dot == String::npos)
			{
				return String();
			}
			const size_t separator = path.find_last_of(L"/\\");
			// A separator after the dot means the dot belongs to a folder, so 'v1.2/readme' has no
			// extension; 'A.TXT' gives 'txt'.
			if (separator != String::npos && separator > dot)
			{
				return String();
			}
			return AsciiLowercased(String(path.substr(dot + 1)));
		}

		String ParentPath(const String& path)
		{
			if (path.empty() || detail::IsResourcePath(path))
			{
				return String();
			}

			// 'C:/a/b.txt' gives 'C:/a/' with its separator kept. 'C:/' loses its '/' and has none
			// left, so a drive's root gives empty.
			String full = FullPath(path);
			if (!full.empty() && IsSeparator(full.back()))
			{
				full.pop_back();
			}
			const size_t separator = full.find_last_of(L"/\\");
			if (separator == String::npos)
			{
				return String();
			}
			return String(full.substr(0, separator + 1));
		}

		String VolumePath(const String& path)
		{
			if (path.empty() || detail::IsResourcePath(path))
			{
				return String();
			}

			wchar_t buffer[MAX_PATH];
			if (!::GetVolumePathNameW(path.c_str(), buffer, MAX_PATH))
			{
				return String();
			}
			return String(buffer).replaced(L'\\', L'/');
		}

		String InitialPath()
		{
			return g_initialPath;
		}

		String ModulePath()
		{
			// Paths may be longer than MAX_PATH: grow until the whole path fits.
			std::wstring buffer(MAX_PATH, L'\0');
			for (;;)
			{
				// A length equal to the buffer size means truncation, so the buffer doubles from
				// MAX_PATH until the path fits or the size reaches 32768.
				const DWORD length = ::GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
				if (length == 0)
				{
					return String();
				}
				if (length < buffer.size())
				{
					return Normalize(String(buffer.data(), length));
				}
				if (buffer.size() >= 32768)
				{
					return String();
				}
				buffer.resize(buffer.size() * 2);
			}
		}

		String TempDirectoryPath()
		{
			wchar_t buffer[MAX_PATH + 1];
			const DWORD length = ::GetTempPathW(MAX_PATH + 1, buffer);
			// A length above MAX_PATH is the size needed, meaning the folder did not fit.
			if (length == 0 || length > MAX_PATH)
			{
				return String();
			}
			return Normalize(String(buffer, length));
		}

		String CreateTempFile()
		{
			const String folder = TempDirectoryPath();
			if (folder.empty())
			{
				return String();
			}

			wchar_t buffer[MAX_PATH];
			// With 0 as the number, a unique name is chosen and an empty file is created there, so
			// the returned path already exists.
			if (!::GetTempFileNameW(folder.c_str(), L"tmp", 0, buffer))
			{
				return String();
			}
			return Normalize(String(buffer));
		}

		bool CreateDirectories(const String& path)
		{
			if (path.empty())
			{
				detail::LogMessageById(LogLevel::Fail, MessageDirectoryNameEmpty);
				return false;
			}
			if (detail::IsResourcePath(path))
			{
				return false;
			}

			const String full = FullPath(path);
			bool ok = !full.empty();

			// Create each level from the top down; levels that exist as folders are fine.
			for (size_t i = 0; ok && i < full.size(); ++i)
			{
				// For example, 'C:/a/b' tries 'C:/', 'C:/a/' and 'C:/a/b' in turn: one level per
				// separator, then the whole path.
				const bool last = (i + 1 == full.size());
				if (!IsSeparator(full[i]) && !last)
				{
					continue;
				}

				const String level(full.substr(0, i + 1));
				if (IsFolderAttribute(Attributes(level)))
				{
					continue;
				}
				if (!::CreateDirectoryW(level.c_str(), nullptr))
				{
					// A failed create still counts as success when the folder exists by then, for
					// example when it was created concurrently.
					ok = IsFolderAttribute(Attributes(level));
				}
			}

			if (!ok)
			{
				detail::LogMessageById(LogLevel::Fail, MessageDirectoryCreateFailed, path);
			}
			return ok;
		}

		bool CreateParentDirectories(const String& path)
		{
			if (path.empty() || detail::IsResourcePath(path))
			{
				return false;
			}

			const String parent = ParentPath(path);
			if (Exists(parent))
			{
				return true;
			}
			return CreateDirectories(parent);
		}

		Array<String> DirectoryContents(const String& path)
		{
			Array<String> contents;
			if (path.empty() || detail::IsResourcePath(path))
			{
				return contents;
			}

			const String folder = WithSeparator(FullPath(path));
			WIN32_FIND_DATAW data{};
			const HANDLE find = ::FindFirstFileW((folder + L'*').c_str(), &data);
			if (find == INVALID_HANDLE_VALUE)
			{
				return contents;
			}

			do
			{
				const String name(data.cFileName);
				if (name == L"." || name == L"..")
				{
					continue;
				}
				// Entries are full paths, and folders end with '/', which MoveFolderContents
				// relies on to tell them apart.
				String entry = folder + name;
				if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
				{
					entry.push_back(L'/');
				}
				contents.push_back(std::move(entry));
			} while (::FindNextFileW(find, &data));
			::FindClose(find);
			return contents;
		}

		bool Remove(const String& path, const bool allowUndo)
		{
			if (path.empty() || detail::IsResourcePath(path))
			{
				return false;
			}

			// A drive's root has no parent; deleting it is never meant.
			const String full = FullPath(path);
			if (full.empty() || ParentPath(full).empty())
			{
				return false;
			}
			// allowUndo asks the shell to use the recycle bin where it can.
			return ShellDelete(full, allowUndo);
		}

		bool Move(const String& from, const String& to, const int32 option)
		{
			if (from.empty() || to.empty() || detail::IsResourcePath(from) || detail::IsResourcePath(to))
			{
				return false;
			}

			// Option 0 refuses any existing target before anything is resolved or moved.
			if (option == 0 && Exists(to))
			{
				return false;
			}

			const String source = FullPath(from);
			const String target = FullPath(to);
			if (source.empty() || target.empty())
			{
				return false;
			}

			const DWORD attributes = Attributes(source);
			if (attributes == INVALID_FILE_ATTRIBUTES)
			{
				return false;
			}

			if (!(attributes & FILE_ATTRIBUTE_DIRECTORY))
			{
				return MoveFileTo(source, target, option);
			}

			// A folder cannot move into itself.
			if (AsciiLowercased(WithSeparator(target)).startsWith(AsciiLowercased(WithSeparator(source))))
			{
				return false;
			}
			// The trailing separators in the check above keep 'C:/ab/' from matching 'C:/a/', so a
			// sibling with a longer name can still be the target.
			return MoveFolderContents(source, target, option);
		}
	}
}

#pragma once
#include "engine/core/types/Array.h"
#include "engine/core/types/Types.h"
#include "engine/core/text/String.h"

namespace brx
{
	// Paths use '/'; '\' is accepted on input. Folder paths the engine returns end with '/'.
	// A path starting with '/' names an embedded FILE resource by id ("/64000") and is read-only.
	namespace FileSystem
	{
		[[nodiscard]] bool Exists(const String& path);

		[[nodiscard]] bool IsDirectory(const String& path);

		[[nodiscard]] bool IsResource(const String& path);

		// 0 when the size cannot be asked.
		[[nodiscard]] int64 FileSize(const String& path);

		// A file's size, or the total of every file below a folder.
		[[nodiscard]] int64 Size(const String& path);

		[[nodiscard]] String FullPath(const String& path);

		// The full path with A-Z lower-cased, for comparing paths.
		[[nodiscard]] String NormalizedPath(const String& path);

		[[nodiscard]] String FileName(const String& path);

		[[nodiscard]] String BaseName(const String& path);

		// Lower-cased, without the '.'; empty when the last component has none.
		[[nodiscard]] String Extension(const String& path);

		// The parent folder with its trailing '/'; empty at a root.
		[[nodiscard]] String ParentPath(const String& path);

		[[nodiscard]] String VolumePath(const String& path);

		// The working directory when the program started.
		[[nodiscard]] String InitialPath();

		[[nodiscard]] String ModulePath();

		[[nodiscard]] String TempDirectoryPath();

		// A new empty file in the temporary folder; empty on failure.
		[[nodiscard]] String CreateTempFile();

		bool CreateDirectories(const String& path);

		bool CreateParentDirectories(const String& path);

		// Full paths of the folder's entries, folders ending in '/'; not recursive, not sorted.
		[[nodiscard]] Array<String> DirectoryContents(const String& path);

		// Deletes a file or a whole folder tree, into the recycle bin when allowUndo is true.
		bool Remove(const String& path, bool allowUndo = false);

		// option 0: fail when the target exists; 1: overwrite; 2: give the moved item a free name.
		bool Move(const String& from, const String& to, int32 option = 0);
	}
}

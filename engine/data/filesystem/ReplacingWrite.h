#pragma once
#include <functional>
#include "engine/core/text/String.h"
#include "engine/core/types/Types.h"

namespace brx::FileSystem
{
	enum class ReplaceResult
	{
		Replaced,

		// writeFile answered false, or its file could not be put on the disk; nothing was
		// replaced.
		NotWritten,

		// The new file was written but could not take the old one's place.
		NotReplaced,
	};

	// Writes a file as a whole or not at all: writeFile fills a temporary file beside path
	// ("<path>.tmp") and answers whether every byte reached it; only then does the new file
	// replace the old one. The new bytes reach the disk before the rename, and the rename is
	// written through, so a crash or a power loss leaves the old file or the new one, never an
	// empty one. While the save runs its temporary file is marked as being written, which
	// RemoveStrayTemporaries of any process respects. A rename refused because something holds
	// the old file open is tried again for up to two seconds, since readers let go soon; one
	// refused by a read-only file or a folder in the way is not, and a read-only file is never
	// replaced, even where the system would rename over it. On failure the temporary file
	// is removed and the old file stays as it was. Reports nothing: callers say what failed in
	// their own way.
	[[nodiscard]] ReplaceResult WriteReplacing(const String& path, const std::function<bool(const String& temporaryPath)>& writeFile);

	// Removes the temporary files of folder that a process left behind when it ended half-way
	// through a save: "<name>.tmp" where isOwnName (name) says the caller's writer saves files
	// of that name, and no save is writing it. Anything else there is someone else's, and so is
	// whatever a link of such a name points to. Answers how many went.
	int32 RemoveStrayTemporaries(const String& folder, const std::function<bool(const String& fileName)>& isOwnName);

	namespace detail
	{
		// The system calls that make a replace durable, apart so that a test can watch them.
		struct ReplaceCalls
		{
			// Puts the file's bytes on the disk.
			std::function<bool(const String& path)> flushFile;

			// MoveFileExW with these flags, refusing a read-only target as Windows does.
			std::function<bool(const String& from, const String& to, uint32 flags)> moveFile;
		};

		[[nodiscard]] const ReplaceCalls& SystemReplaceCalls();

		[[nodiscard]] ReplaceResult WriteReplacing(const String& path, const std::function<bool(const String& temporaryPath)>& writeFile,
			const ReplaceCalls& calls);

		// Whether a save of this or another running process holds the temporary file's mark.
		[[nodiscard]] bool IsBeingWritten(const String& temporaryPath);
	}
}

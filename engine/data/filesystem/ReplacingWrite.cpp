#include "engine/data/filesystem/ReplacingWrite.h"
#include "engine/data/filesystem/FileSystem.h"

namespace brx::FileSystem
{
	namespace
	{
		// Never a folder that happens to carry the name.
		void RemoveIfPresent(const String& path)
		{
			if (Exists(path) && !IsDirectory(path))
			{
				Remove(path);
			}
		}
	}

	ReplaceResult WriteReplacing(const String& path, const std::function<bool(const String& temporaryPath)>& writeFile)
	{
		// Same folder, so the replacement is a rename on one volume and never a copy.
		const String temporaryPath = path + L".tmp";

		if (!writeFile(temporaryPath))
		{
			RemoveIfPresent(temporaryPath);
			return ReplaceResult::NotWritten;
		}

		if (!Move(temporaryPath, path, 1))
		{
			RemoveIfPresent(temporaryPath);
			return ReplaceResult::NotReplaced;
		}
		return ReplaceResult::Replaced;
	}
}

#include "game/frame/SafeSave.h"
#include "engine/data/filesystem/FileSystem.h"
#include "game/frame/Console.h"

namespace
{
	// Never a folder that happens to carry the name.
	void RemoveIfPresent(const brx::String& path)
	{
		if (brx::FileSystem::Exists(path) && !brx::FileSystem::IsDirectory(path))
		{
			brx::FileSystem::Remove(path);
		}
	}
}

bool SaveReplacing(const brx::String& path, const std::function<bool(const brx::String& temporaryPath)>& writeFile)
{
	// Same folder, so the replacement is a rename on one volume and never a copy.
	const brx::String temporaryPath = path + L".tmp";

	if (!writeFile(temporaryPath))
	{
		RemoveIfPresent(temporaryPath);
		PrintError(L"FileSaveError!" + path);
		return false;
	}

	if (!brx::FileSystem::Move(temporaryPath, path, 1))
	{
		RemoveIfPresent(temporaryPath);
		PrintError(L"FileReplaceError!" + path);
		return false;
	}
	return true;
}

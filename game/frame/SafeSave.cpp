#include "game/frame/SafeSave.h"
#include "engine/data/filesystem/ReplacingWrite.h"
#include "game/frame/Console.h"

// Maps the three results of the replacing write to true or to a console error naming the path; any
// other result also answers false.
bool SaveReplacing(const brx::String& path, const std::function<bool(const brx::String& temporaryPath)>& writeFile)
{
	switch (brx::FileSystem::WriteReplacing(path, writeFile))
	{
	case brx::FileSystem::ReplaceResult::Replaced:
		return true;
	case brx::FileSystem::ReplaceResult::NotWritten:
		PrintError(L"FileSaveError!" + path);
		return false;
	case brx::FileSystem::ReplaceResult::NotReplaced:
		PrintError(L"FileReplaceError!" + path);
		return false;
	}
	return false;
}

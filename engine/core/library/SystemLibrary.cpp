/*
 * Checks that a system DLL is available before delay-loaded calls need it: an already loaded
 * module counts, otherwise it is loaded from System32 only, and failures are logged.
 */
#include "engine/core/library/SystemLibrary.h"
#include <cwchar>
#include <windows.h>
#include "engine/core/logger/Logger.h"
#include "engine/core/system/TestMode.h"

namespace brx::detail
{
	bool LoadSystemLibrary(const wchar_t* fileName)
	{
		const bool refused = (::_wcsicmp(TestMissingLibrary().c_str(), fileName) == 0);
		if (!refused && (::GetModuleHandleW(fileName) || ::LoadLibraryExW(fileName, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32)))
		{
			return true;
		}
		Logger::Write(LogLevel::Error, String(fileName) + L" が見つかりませんでした。");
		return false;
	}
}

#pragma once

namespace brx::detail
{
	// Loads a system DLL that the program delay-loads (cmake/DelayImports.cmake). Call it
	// before the first call into that DLL: a delay load that fails cannot be reported and
	// ends the process, while this logs the failure and lets the feature return false.
	// Cheap once the DLL is loaded. BRX_TEST_MISSING_LIBRARY=<file name> makes it fail.
	[[nodiscard]] bool LoadSystemLibrary(const wchar_t* fileName);
}

// A library that must never be loaded: on load it leaves "planted_loaded.txt" in the
// working folder, naming the file it was loaded from.
#include <windows.h>

extern "C" BOOL WINAPI DllMain(const HINSTANCE instance, const DWORD reason, LPVOID)
{
	if (reason == DLL_PROCESS_ATTACH)
	{
		wchar_t path[MAX_PATH] = {};
		const DWORD length = ::GetModuleFileNameW(instance, path, MAX_PATH);
		const HANDLE file = ::CreateFileW(L"planted_loaded.txt", FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
		if (file != INVALID_HANDLE_VALUE)
		{
			DWORD written = 0;
			::WriteFile(file, path, length * sizeof(wchar_t), &written, nullptr);
			::WriteFile(file, L"\r\n", 2 * sizeof(wchar_t), &written, nullptr);
			::CloseHandle(file);
		}
	}
	return TRUE;
}

// Keeps querying the display's windows the way other programs and tests do (enumeration,
// titles, classes, placement, a search by title) until the given number of seconds has
// passed: the busy neighbour of tools/soak's shared-display run.
// wine brx_window_query.exe [seconds]
#include <cstdio>
#include <cwchar>
#include <windows.h>

namespace
{
	struct Counts
	{
		unsigned long long windows = 0;
	};

	BOOL CALLBACK Visit(const HWND hWnd, const LPARAM parameter)
	{
		auto& counts = *reinterpret_cast<Counts*>(parameter);
		++counts.windows;
		wchar_t text[256] = {};
		DWORD_PTR length = 0;
		// A window that does not answer must not stop the queries.
		::SendMessageTimeoutW(hWnd, WM_GETTEXT, 256, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 200, &length);
		::GetClassNameW(hWnd, text, 256);
		RECT rect = {};
		::GetWindowRect(hWnd, &rect);
		::IsWindowVisible(hWnd);
		WINDOWPLACEMENT placement = {};
		placement.length = sizeof(placement);
		::GetWindowPlacement(hWnd, &placement);
		return TRUE;
	}
}

int wmain(const int argc, wchar_t** argv)
{
	const unsigned long seconds = (argc > 1) ? std::wcstoul(argv[1], nullptr, 10) : 600;
	const ULONGLONG end = ::GetTickCount64() + seconds * 1000ull;
	Counts counts;
	unsigned long long passes = 0;
	while (::GetTickCount64() < end)
	{
		::EnumWindows(&Visit, reinterpret_cast<LPARAM>(&counts));
		::FindWindowW(nullptr, L"Kestrova ver0.3");
		++passes;
		::Sleep(1);
	}
	std::printf("%llu passes, %llu windows queried\n", passes, counts.windows);
	return 0;
}

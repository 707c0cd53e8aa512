#include <windows.h>
#include "engine/core/engine/Application.h"

// The application's entry, run on the game thread.
void Main();

int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR, int)
{
	return brx::detail::RunApplication(&Main);
}

#pragma once
#include <windows.h>

namespace brx
{
	// The main window's procedure (UI thread): turns messages into exit events, window
	// requests and input for the components, which the game thread reads at its next frame.
	LRESULT CALLBACK WindowProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
}

#include "game/frame/Console.h"
#include <iostream>

void ConsoleOut(const brx::String& text)
{
	// A character the C locale cannot convert puts the stream into a failed state;
	// later diagnostics must still come out.
	std::wcout.clear();
	std::wcout << text;
	std::wcout.clear();
}

void ConsoleOut(const wchar_t* text)
{
	ConsoleOut(brx::String(text ? text : L""));
}

void PrintError(const brx::String& message)
{
	ConsoleOut(L"<<<ERROR!>>>" + message + L"\n");
}

#include "game/frame/Console.h"
#include <iostream>

namespace
{
	thread_local bool t_silent = false;
}

ScopedConsoleSilence::ScopedConsoleSilence() noexcept
	: m_previous(t_silent)
{
	t_silent = true;
}

ScopedConsoleSilence::~ScopedConsoleSilence()
{
	t_silent = m_previous;
}

void ConsoleOut(const brx::String& text)
{
	if (t_silent)
	{
		return;
	}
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

#pragma once
#include "engine/core/text/String.h"

// The game's diagnostics go to the standard wide output, not to the engine's log.

// The text as it is; the caller ends the line.
void ConsoleOut(const brx::String& text);

void ConsoleOut(const wchar_t* text);

// "<<<ERROR!>>>", the message and a line end.
void PrintError(const brx::String& message);

// Keeps what the calling thread writes off the output while it lives: for work done ahead
// of its turn, which says its lines when it is done again in its turn.
class ScopedConsoleSilence
{
public:
	ScopedConsoleSilence() noexcept;

	~ScopedConsoleSilence();

	ScopedConsoleSilence(const ScopedConsoleSilence&) = delete;

	ScopedConsoleSilence& operator=(const ScopedConsoleSilence&) = delete;

private:
	bool m_previous;
};

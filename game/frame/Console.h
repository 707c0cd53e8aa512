#pragma once
#include "engine/core/text/String.h"

// The game's diagnostics go to the standard wide output, not to the engine's log.

// The text as it is; the caller ends the line.
void ConsoleOut(const brx::String& text);

void ConsoleOut(const wchar_t* text);

// "<<<ERROR!>>>", the message and a line end.
void PrintError(const brx::String& message);

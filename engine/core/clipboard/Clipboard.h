/*
 * A free function that forwards to the engine's clipboard to read its text.
 */
#pragma once
#include "engine/core/text/String.h"

namespace brx::Clipboard
{
	[[nodiscard]] String GetText();
}

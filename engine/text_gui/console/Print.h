#pragma once
#include "engine/core/geometry/Vec2.h"
#include "engine/core/text/String.h"

namespace brx
{
	// Appends the text to the on-screen print console.
	void Print(const String& text);

	// Shows the text for the next frame only, at its top-left or centred on the position.
	void PrintAt(const String& text, const Vec2& position, bool centred = false);
}

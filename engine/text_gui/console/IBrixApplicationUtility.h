#pragma once
#include "engine/core/geometry/Vec2.h"
#include "engine/core/text/String.h"

namespace brx
{
	// The on-screen print console: the last printed lines in the top-left corner, and texts
	// placed for one frame.
	class IBrixApplicationUtility
	{
	public:
		virtual ~IBrixApplicationUtility() = default;

		virtual void addPositionedText(const String& text, const Vec2& position, bool centred) = 0;

		virtual void print(const String& text) = 0;

		virtual void draw() = 0;

		virtual void clearPrint() = 0;
	};
}

/*
 * Declares a free function that sets the engine's cursor style, and preset styles without images.
 */
#pragma once
#include "engine/core/cursor/IBrixCursor.h"

namespace brx
{
	namespace Cursor
	{
		// Needs the engine to exist.
		void SetStyle(const CursorStyle& style);

		// Styles with no image.
		namespace Preset
		{
			inline const CursorStyle Arrow{ 0, Point(0, 0), {} };

			inline const CursorStyle Hand{ 1, Point(0, 0), {} };

			// Any number other than 0, 1 or 2 hides the cursor.
			inline const CursorStyle Hidden{ 3, Point(0, 0), {} };
		}
	}
}

#pragma once
#include "engine/core/text/String.h"
#include "engine/core/types/Types.h"

namespace brx
{
	class IBrixMessageBox
	{
	public:
		virtual ~IBrixMessageBox() = default;

		// UI thread: shows the stored box; the system's button id.
		virtual int32 showOnUIThread() = 0;

		// Game thread: stores the box and waits until the UI thread has shown it.
		virtual int32 show(const String& caption, const String& text, uint32 style) = 0;
	};
}

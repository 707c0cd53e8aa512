#pragma once
#include <windows.h>
#include <shellapi.h>
#include "engine/core/geometry/Point.h"
#include "engine/core/text/String.h"

namespace brx
{
	// Files dropped on the main window, queued by the UI thread until the game thread takes them.
	class IBrixDragdrop
	{
	public:
		virtual ~IBrixDragdrop() = default;

		virtual bool init() = 0;

		[[nodiscard]] virtual bool isAccepting() = 0;

		virtual void setAccept(bool accept) = 0;

		[[nodiscard]] virtual bool hasNewFilePaths() = 0;

		// Every path not yet taken, in drop order; the queue is then empty.
		[[nodiscard]] virtual Array<String> retrieveFilePaths() = 0;

		[[nodiscard]] virtual Point getDropPos() = 0;

		// UI thread: takes over the drop and finishes it.
		virtual void onDropFiles(HDROP drop) = 0;

		virtual void clear() = 0;
	};
}

#pragma once
#include "engine/core/types/Types.h"

namespace brx
{
	// Engine start-up, the frame, and the exit-event word.
	class IBrixSystem
	{
	public:
		virtual ~IBrixSystem() = default;

		virtual bool init() = 0;

		virtual void exit() = 0;

		// False when the program must end.
		virtual bool update() = 0;

		// Any thread: ORs the bits into the event word unless an exit was requested.
		virtual void reportEvent(uint32 events) = 0;

		virtual void setExitEvent(uint32 mask) = 0;

		[[nodiscard]] virtual uint32 getPreviousEvent() = 0;

		virtual void closeWindow() = 0;

		[[nodiscard]] virtual uint32 getFrameCount() = 0;

		virtual void resetFrameCount() = 0;
	};
}

#pragma once
#include "engine/core/types/Types.h"

namespace brx
{
	namespace Profiler
	{
		// Frames of the last full second.
		[[nodiscard]] int32 FPS();

		// Through the configuration key "Profiler.bWarning": false lets an application recreate assets every frame.
		void EnableWarning(bool enabled);
	}
}

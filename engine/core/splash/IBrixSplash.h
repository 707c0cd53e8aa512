#pragma once
#include "engine/core/types/Types.h"

namespace brx
{
	// The start-up image shown while the engine and the application load.
	class IBrixSplash
	{
	public:
		virtual ~IBrixSplash() = default;

		virtual void show() = 0;

		// Waits for the splash thread; never call it from that thread.
		virtual void close(int32 unused) = 0;
	};
}

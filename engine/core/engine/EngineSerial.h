#pragma once
#include "engine/core/types/Types.h"

namespace brx
{
	// Which engine of the process this is: 1 for the first made, one more for each after it,
	// 0 before any. A resource id means nothing to a later engine, so whatever keeps ids
	// beyond one engine's life tells its own from stale ones by this.
	[[nodiscard]] uint64 EngineSerial() noexcept;
}

#pragma once
#include "engine/core/types/Types.h"

namespace brx::Time
{
	// The performance counter from an arbitrary origin; only differences mean anything.
	[[nodiscard]] uint64 GetMicrosec() noexcept;

	[[nodiscard]] uint64 GetNanosec() noexcept;

	// The system millisecond clock that stopwatches run on; wraps after about 49.7 days.
	[[nodiscard]] uint32 GetMillisec() noexcept;

	namespace detail
	{
		// count * unitsPerSecond / frequency without overflowing the product.
		[[nodiscard]] constexpr uint64 CounterToUnits(uint64 count, uint64 frequency, uint64 unitsPerSecond) noexcept
		{
			return (count / frequency) * unitsPerSecond + (count % frequency) * unitsPerSecond / frequency;
		}
	}
}

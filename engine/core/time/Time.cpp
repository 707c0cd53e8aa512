/*
 * Clock readings: microseconds and nanoseconds from the performance counter, milliseconds from
 * timeGetTime.
 */
#include "engine/core/time/Time.h"
#include <windows.h>
#include <mmsystem.h>

namespace brx::Time
{
	namespace
	{
		uint64 CounterFrequency() noexcept
		{
			// The counter frequency is fixed while the system runs, so it is queried once, on
			// first use.
			static const uint64 frequency = []
			{
				LARGE_INTEGER f{};
				::QueryPerformanceFrequency(&f);
				return static_cast<uint64>(f.QuadPart);
			}();
			return frequency;
		}

		uint64 CounterNow() noexcept
		{
			LARGE_INTEGER c{};
			::QueryPerformanceCounter(&c);
			return static_cast<uint64>(c.QuadPart);
		}
	}

	uint64 GetMicrosec() noexcept
	{
		// Example: 25,000,000 ticks at 10 MHz give 2 * 1,000,000 + 5,000,000 * 1,000,000 /
		// 10,000,000 = 2,500,000 µs.
		return detail::CounterToUnits(CounterNow(), CounterFrequency(), 1'000'000);
	}

	uint64 GetNanosec() noexcept
	{
		return detail::CounterToUnits(CounterNow(), CounterFrequency(), 1'000'000'000);
	}

	uint32 GetMillisec() noexcept
	{
		return ::timeGetTime();
	}
}

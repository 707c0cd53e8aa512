// Shared by the benchmark programs: time a body over many iterations after a short warm-up.
#pragma once
#include <cstdio>
#include "engine/core/time/Time.h"
#include "engine/core/types/Types.h"

namespace bench
{
	// Prints nanoseconds per call. The warm-up (a tenth of the iterations) fills caches and
	// lets lazily made objects exist before the clock starts.
	template <class Body>
	void Measure(const char* name, const brx::uint64 iterations, Body body)
	{
		for (brx::uint64 i = 0; i < iterations / 10; ++i)
		{
			body(i);
		}
		const brx::uint64 begin = brx::Time::GetNanosec();
		for (brx::uint64 i = 0; i < iterations; ++i)
		{
			body(i);
		}
		const brx::uint64 elapsed = brx::Time::GetNanosec() - begin;
		std::printf("%-40s %9.1f ns/call\n", name, static_cast<double>(elapsed) / static_cast<double>(iterations));
	}
}

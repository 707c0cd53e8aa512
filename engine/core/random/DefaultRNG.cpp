#include "engine/core/random/DefaultRNG.h"
#include <array>
#include <cmath>
#include <cstdint>
#include <windows.h>
#include "engine/core/format/Format.h"
#include "engine/core/logger/Logger.h"
#include "engine/core/text/CharacterSet.h"
#include "engine/core/time/Time.h"

namespace brx
{
	DefaultRNG::DefaultRNG()
	{
		std::array<uint32, 8> words{};
		try
		{
			std::random_device device;
			for (uint32& word : words)
			{
				word = static_cast<uint32>(device());
			}
		}
		catch (const std::exception& e)
		{
			// Without the system's entropy the thread still needs a sequence of
			// its own: the counter, the thread and the engine's address differ.
			Logger::Write(LogLevel::Warning, Format(L"乱数デバイスを開けません (", CharacterSet::Widen(e.what()), L")"));
			const uint64 now = Time::GetNanosec();
			const uint64 self = reinterpret_cast<std::uintptr_t>(this);
			words = { static_cast<uint32>(now), static_cast<uint32>(now >> 32), static_cast<uint32>(self),
				static_cast<uint32>(self >> 32), static_cast<uint32>(::GetCurrentThreadId()), 0, 0, 0 };
		}
		std::seed_seq sequence(words.begin(), words.end());
		// The engine's own seeding also guards against an all-zero state.
		m_engine.seed(sequence);
	}

	DefaultRNG& GetDefaultRNG()
	{
		thread_local DefaultRNG rng;
		return rng;
	}

	namespace detail
	{
		double CanonicalFromWords(const uint32 lo, const uint32 hi) noexcept
		{
			constexpr double TwoTo32 = 4294967296.0;
			const double u = (static_cast<double>(lo) + static_cast<double>(hi) * TwoTo32) / (TwoTo32 * TwoTo32);
			// Words near the top round up to exactly 1, which the range excludes.
			return (u < 1.0) ? u : std::nextafter(1.0, 0.0);
		}
	}

	int32 Random(const int32 min, const int32 max)
	{
		return Random(min, max, GetDefaultRNG());
	}

	double Random(const double max)
	{
		return Random(max, GetDefaultRNG());
	}
}

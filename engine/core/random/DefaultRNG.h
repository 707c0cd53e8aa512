#pragma once
#include <random>
#include "engine/core/types/Types.h"

namespace brx
{
	// The 32-bit Mersenne Twister with 351 words of state (mt11213b), one per
	// thread. A default-constructed engine seeds itself from the system's
	// random device; DefaultRNG(seed) gives a repeatable sequence.
	class DefaultRNG
	{
	public:
		using result_type = uint32;

		using Engine = std::mersenne_twister_engine<uint32, 32, 351, 175, 19, 0xCCAB8EE7u, 11, 0xFFFFFFFFu, 7,
			0x31B6AB00u, 15, 0xFFE50000u, 17, 1812433253u>;

		static constexpr uint32 DefaultSeed = 5489;

		DefaultRNG();

		explicit DefaultRNG(uint32 s) noexcept
			: m_engine(s) {}

		void seed(uint32 s) noexcept { m_engine.seed(s); }

		result_type operator()() noexcept { return m_engine(); }

		void discard(unsigned long long count) noexcept { m_engine.discard(count); }

		[[nodiscard]] static constexpr result_type min() noexcept { return Engine::min(); }

		[[nodiscard]] static constexpr result_type max() noexcept { return Engine::max(); }

	private:
		Engine m_engine;
	};

	// The calling thread's engine, made and seeded on its first use.
	[[nodiscard]] DefaultRNG& GetDefaultRNG();

	namespace detail
	{
		// Two engine outputs, first lo then hi, as a double in [0, 1).
		[[nodiscard]] double CanonicalFromWords(uint32 lo, uint32 hi) noexcept;
	}

	// Uniform in [min, max], both ends included, without modulo bias.
	template <class URBG>
	[[nodiscard]] int32 Random(int32 min, int32 max, URBG& rng)
	{
		const uint32 n = static_cast<uint32>(max) - static_cast<uint32>(min) + 1u;
		if (n == 0)
		{
			return static_cast<int32>(static_cast<uint32>(min) + static_cast<uint32>(rng()));
		}
		if (n == 1)
		{
			return min;
		}
		constexpr uint32 top = 0xFFFFFFFFu;
		const bool exact = (top % n) == (n - 1);
		uint32 k;
		do
		{
			k = static_cast<uint32>(rng());
		} while (!exact && (k / n >= top / n));
		return static_cast<int32>(static_cast<uint32>(min) + k % n);
	}

	// Uniform in [0, max).
	template <class URBG>
	[[nodiscard]] double Random(double max, URBG& rng)
	{
		const uint32 lo = static_cast<uint32>(rng());
		const uint32 hi = static_cast<uint32>(rng());
		return detail::CanonicalFromWords(lo, hi) * max;
	}

	[[nodiscard]] int32 Random(int32 min, int32 max);

	[[nodiscard]] double Random(double max);
}

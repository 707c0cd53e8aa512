/*
 * Tests the engine's default generator and the Random helpers: fixed-seed output, per-thread
 * engines, integer ranges with rejection sampling, and doubles built from two 32-bit words.
 * ScriptedRNG feeds chosen words, so each rejection and scaling step can be traced.
 */
#include <gtest/gtest.h>
#include <array>
#include <initializer_list>
#include <limits>
#include <thread>
#include <vector>
#include "engine/core/random/DefaultRNG.h"

using brx::DefaultRNG;
using brx::int32;
using brx::uint32;

namespace
{
	// Hands out a fixed list of words, so the rejection steps can be watched.
	class ScriptedRNG
	{
	public:
		using result_type = uint32;

		ScriptedRNG(std::initializer_list<uint32> words)
			: m_words(words) {}

		// at throws once the list runs out, so an unexpected extra draw fails the test.
		uint32 operator()() { return m_words.at(m_next++); }

		// min and max declare the full 32-bit range that the helpers expect of a generator.
		static constexpr uint32 min() { return 0; }

		static constexpr uint32 max() { return 0xFFFFFFFFu; }

		size_t used() const { return m_next; }

	private:
		std::vector<uint32> m_words;

		size_t m_next = 0;
	};
}

TEST(DefaultRNGTest, FixedSeedGivesThePublishedSequence)
{
	// The 10000th output of the 351-word generator from the default seed.
	DefaultRNG rng(DefaultRNG::DefaultSeed);
	rng.discard(9999);
	EXPECT_EQ(rng(), 3809585648u);

	DefaultRNG reseeded(1);
	// Reseeding with 5489 reproduces the sequence of the default seed.
	reseeded.seed(5489);
	reseeded.discard(9999);
	EXPECT_EQ(reseeded(), 3809585648u);

	DefaultRNG a(12345);
	DefaultRNG b(12345);
	for (int i = 0; i < 1000; ++i)
	{
		ASSERT_EQ(a(), b()) << i;
	}
}

TEST(DefaultRNGTest, EachThreadHasItsOwnSeededEngine)
{
	DefaultRNG& mine = brx::GetDefaultRNG();
	EXPECT_EQ(&mine, &brx::GetDefaultRNG());

	constexpr int ThreadCount = 4;
	std::array<const DefaultRNG*, ThreadCount> engines{};
	std::array<std::array<uint32, 4>, ThreadCount> firstWords{};
	std::vector<std::thread> threads;
	for (int i = 0; i < ThreadCount; ++i)
	{
		// Each thread records the address of its engine and its first four words.
		threads.emplace_back([&, i]
		{
			DefaultRNG& rng = brx::GetDefaultRNG();
			engines[i] = &rng;
			for (uint32& word : firstWords[i])
			{
				word = rng();
			}
		});
	}
	for (std::thread& t : threads)
	{
		t.join();
	}

	DefaultRNG fixed(DefaultRNG::DefaultSeed);
	const std::array<uint32, 4> defaultWords = { fixed(), fixed(), fixed(), fixed() };
	for (int i = 0; i < ThreadCount; ++i)
	{
		EXPECT_NE(engines[i], &mine);
		// Differing from the default-seed words shows that each thread's engine was seeded.
		EXPECT_NE(firstWords[i], defaultWords) << "thread " << i << " was not seeded";
		for (int j = i + 1; j < ThreadCount; ++j)
		{
			EXPECT_NE(firstWords[i], firstWords[j]) << "threads " << i << " and " << j << " share a sequence";
		}
	}
}

TEST(RandomTest, IntegerRangeEnds)
{
	DefaultRNG rng(7);
	DefaultRNG untouched(7);
	EXPECT_EQ(brx::Random(5, 5, rng), 5);
	// A one-value range takes no output.
	EXPECT_EQ(rng(), untouched());

	DefaultRNG a(99);
	DefaultRNG b(99);
	constexpr int32 Min = std::numeric_limits<int32>::min();
	for (int i = 0; i < 100; ++i)
	{
		// The full range takes one word and offsets it by 2^31: word 0 gives the minimum and
		// 0xFFFFFFFF the maximum.
		EXPECT_EQ(brx::Random(Min, std::numeric_limits<int32>::max(), a), static_cast<int32>(b() + 0x80000000u));
	}

	for (int i = 0; i < 1000; ++i)
	{
		const int32 v = brx::Random(-3, 3);
		ASSERT_GE(v, -3);
		ASSERT_LE(v, 3);
	}
}

TEST(RandomTest, RejectionRemovesModuloBias)
{
	// n = 6: words from 6 * (0xFFFFFFFF / 6) = 0xFFFFFFFC up are rejected.
	ScriptedRNG rejecting({ 0xFFFFFFFCu, 0xFFFFFFFFu, 7u });
	// Both top words are rejected; 7 % 6 = 1, so the result is 10 + 1, after three draws.
	EXPECT_EQ(brx::Random(10, 15, rejecting), 11);
	EXPECT_EQ(rejecting.used(), 3u);

	ScriptedRNG lastKept({ 0xFFFFFFFBu });
	// 0xFFFFFFFB is the last kept word and leaves remainder 5.
	EXPECT_EQ(brx::Random(0, 5, lastKept), 5);

	// n = 4 divides 2^32 evenly: nothing is rejected.
	ScriptedRNG exact({ 0xFFFFFFFFu });
	// 0xFFFFFFFF % 4 = 3.
	EXPECT_EQ(brx::Random(0, 3, exact), 3);

	DefaultRNG rng(2024);
	std::array<int, 3> counts{};
	constexpr int Draws = 30000;
	for (int i = 0; i < Draws; ++i)
	{
		// 30000 draws over three values must put each count within 10000 ± 300.
		++counts[brx::Random(0, 2, rng)];
	}
	for (const int count : counts)
	{
		EXPECT_NEAR(count, Draws / 3, Draws / 100);
	}
}

TEST(RandomTest, DoubleStaysBelowMax)
{
	EXPECT_EQ(brx::detail::CanonicalFromWords(0, 0), 0.0);
	// The second word is the high half: 0x80000000 · 2^32 / 2^64 = 0.5.
	EXPECT_EQ(brx::detail::CanonicalFromWords(0, 0x80000000u), 0.5);
	// The top words round to 2^64 / 2^64 in double; the result must stay below 1.
	EXPECT_LT(brx::detail::CanonicalFromWords(0xFFFFFFFFu, 0xFFFFFFFFu), 1.0);

	ScriptedRNG words({ 0u, 0x40000000u });
	// The low word is drawn first: 0 and 0x40000000 give 0.25, and scaling by 8 gives 2.0.
	EXPECT_EQ(brx::Random(8.0, words), 2.0);

	EXPECT_EQ(brx::Random(0.0), 0.0);
	for (int i = 0; i < 1000; ++i)
	{
		const double v = brx::Random(1.0);
		ASSERT_GE(v, 0.0);
		ASSERT_LT(v, 1.0);
	}
}

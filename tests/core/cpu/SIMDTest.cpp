/*
 * Tests how CSIMD turns CPUID answers into SSE and AVX levels, publishes them as SIMD.CurrentSSE
 * and SIMD.CurrentAVX, and logs one info line per family found. FakeProcessor stands in for the
 * instruction as a function, so any mix of highest leaf and feature bits can be tried. The
 * settings may then lower a level below what the processor supports, but never raise it.
 */
#include <gtest/gtest.h>
#include "engine/core/cpu/CSIMD.h"
#include "engine/core/format/Format.h"
#include "tests/core/logger/LogRun.h"

using namespace brx;

namespace
{
	// Leaf 1 ECX bits for SSE3, SSE4.1, SSE4.2 and AVX, and the leaf 7 EBX bit for AVX2.
	constexpr uint32 SSE3 = 1u << 0;
	constexpr uint32 SSE41 = 1u << 19;
	constexpr uint32 SSE42 = 1u << 20;
	constexpr uint32 AVX = 1u << 28;
	constexpr uint32 AVX2 = 1u << 5;

	// A processor that answers leaf 0 with its highest leaf, leaf 1 with the
	// ECX bits and leaf 7 with the EBX bits.
	[[nodiscard]] CPUIDFunction FakeProcessor(const uint32 highestLeaf, const uint32 leaf1ECX, const uint32 leaf7EBX)
	{
		return [=](const uint32 leaf, const uint32) -> CPUIDRegisters
		{
			switch (leaf)
			{
			case 0:
				return { highestLeaf, 0, 0, 0 };
			case 1:
				return { 0, 0, leaf1ECX, 0 };
			case 7:
				return { 0, leaf7EBX, 0, 0 };
			default:
				// Every other leaf answers with zeros.
				return {};
			}
		};
	}
}

TEST(SIMDTest, LevelsAndLinesFollowTheFeatureBits)
{
	const struct
	{
		uint32 highestLeaf;
		uint32 leaf1ECX;
		uint32 leaf7EBX;
		int32 sse;
		int32 avx;
		Array<String> lines;
	} cases[] = {
		{ 13, SSE3 | SSE41 | SSE42 | AVX, AVX2, 42, 20, { L"SSE3/SSE4.1/SSE4.2 をサポート", L"AVX2 をサポート" } },
		{ 13, SSE3 | SSE41 | AVX, 0, 41, 10, { L"SSE3/SSE4.1 をサポート", L"AVX をサポート" } },
		{ 13, SSE3, 0, 30, 0, { L"SSE3 をサポート" } },
		{ 13, 0, 0, 20, 0, {} },
		// AVX2 counts without the AVX bit; leaf 7 is not asked below 7.
		{ 7, 0, AVX2, 20, 20, { L"AVX2 をサポート" } },
		{ 6, SSE42, AVX2, 42, 0, { L"SSE3/SSE4.1/SSE4.2 をサポート" } },
		{ 0, SSE42 | AVX, AVX2, 20, 0, {} },
	};
	// A level follows the highest feature bit present without needing the lower ones, so SSE4.2
	// alone gives 42, and with no bit the SSE level is 20. With a highest leaf of 0 no feature is
	// read, and below 7 the AVX2 bit is ignored.
	for (const auto& c : cases)
	{
		test::LogRun run;
		CSIMD simd(FakeProcessor(c.highestLeaf, c.leaf1ECX, c.leaf7EBX));
		simd.init();
		EXPECT_EQ(simd.getSupportedSSE(), c.sse);
		EXPECT_EQ(simd.getCurrentSSE(), c.sse);
		EXPECT_EQ(simd.getSupportedAVX(), c.avx);
		EXPECT_EQ(simd.getCurrentAVX(), c.avx);
		EXPECT_EQ(run.config().get(L"SIMD.CurrentSSE"), ToString(c.sse));
		EXPECT_EQ(run.config().get(L"SIMD.CurrentAVX"), ToString(c.avx));

		String expected;
		for (const String& line : c.lines)
		{
			expected.append(L"<p class=\"info\">" + line + L"</p>\n");
		}
		const std::string log = run.finish();
		// The info lines lie between the end of the log header's h2 and the first break, each as a
		// paragraph of class info.
		const std::string body = log.substr(log.find("</h2>\n") + 6);
		EXPECT_EQ(body.substr(0, body.find("\n<br>\n")), test::UTF8(expected)) << "leaf 1 ECX " << c.leaf1ECX;
	}
}

TEST(SIMDTest, SettingsLowerButNeverRaiseTheLevel)
{
	test::LogRun run;
	CSIMD simd(FakeProcessor(13, SSE42 | AVX, AVX2));
	simd.init();
	CConfig& config = run.config();

	// 30 is below the supported 42 and is accepted; 50, above it, and non-numeric text are refused
	// and leave 30 in place.
	EXPECT_TRUE(config.set(L"SIMD.CurrentSSE", L"30"));
	EXPECT_EQ(simd.getCurrentSSE(), 30);
	EXPECT_EQ(simd.getSupportedSSE(), 42);
	EXPECT_FALSE(config.set(L"SIMD.CurrentSSE", L"50"));
	EXPECT_FALSE(config.set(L"SIMD.CurrentSSE", L"fast"));
	EXPECT_EQ(simd.getCurrentSSE(), 30);
	EXPECT_EQ(config.get(L"SIMD.CurrentSSE"), L"30");
	EXPECT_TRUE(config.setInt(L"SIMD.CurrentSSE", 42));
	EXPECT_EQ(simd.getCurrentSSE(), 42);

	// Hex text is read like other integers, so 0x0A is 10; 21 exceeds the supported 20 and is
	// refused.
	EXPECT_TRUE(config.set(L"SIMD.CurrentAVX", L"0x0A"));
	EXPECT_EQ(simd.getCurrentAVX(), 10);
	EXPECT_FALSE(config.setInt(L"SIMD.CurrentAVX", 21));
	EXPECT_EQ(simd.getCurrentAVX(), 10);
}

TEST(SIMDTest, RealProcessorHasAtLeastSSE2)
{
	test::LogRun run;
	CSIMD simd;
	simd.init();
	const int32 sse = simd.getSupportedSSE();
	// Any processor that runs the tests reports one of the four known SSE levels, and the current
	// level starts at the supported one.
	EXPECT_TRUE(sse == 20 || sse == 30 || sse == 41 || sse == 42) << sse;
	EXPECT_EQ(simd.getCurrentSSE(), sse);
	EXPECT_EQ(run.config().get(L"SIMD.CurrentSSE"), ToString(sse));
}

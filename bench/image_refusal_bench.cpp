// Each of the image tests' decoder fixtures (damaged files, files of kinds that are not
// read, files that must still decode, files with large chunks the decoder skips) through
// the engine's dispatch: the slowest of a
// few decodes after an untimed first one, and how far the process's peak working set
// rose while decoding it.
// Every one should take well under 100 ms and no large allocation.
// Run: tools/bench image_refusal [repeats]
#include <windows.h>
#include <psapi.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include "engine/data/image/Image.h"
#include "engine/data/memory/ByteArray.h"
#include "tests/data/gdiplus/GDIPlusFixture.h"
#include "tests/data/image/DecoderFixtures.h"

namespace
{
	[[nodiscard]] brx::uint64 PeakWorkingSet() noexcept
	{
		PROCESS_MEMORY_COUNTERS counters{};
		counters.cb = sizeof(counters);
		return ::K32GetProcessMemoryInfo(::GetCurrentProcess(), &counters, sizeof(counters)) ? counters.PeakWorkingSetSize : 0;
	}
}

int main(int argc, char** argv)
{
	const int repeats = (argc > 1) ? std::max(1, std::atoi(argv[1])) : 5;
	brx::test::GDIPlusStandIn gdiplus;
	double slowest = 0.0;
	for (const brx::test::DecoderFixture& fixture : brx::test::DecoderFixtures())
	{
		double worst = 0.0;
		const brx::uint64 peakBefore = PeakWorkingSet();
		// The first decode of a kind loads the platform's codecs; it is not timed.
		for (int i = -1; i < repeats; ++i)
		{
			brx::ByteArray reader(fixture.bytes.data(), static_cast<brx::int64>(fixture.bytes.size()));
			const auto start = std::chrono::steady_clock::now();
			const brx::Image image(reader, fixture.format);
			const double milliseconds = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
			worst = (i < 0) ? worst : std::max(worst, milliseconds);
		}
		const brx::uint64 rise = PeakWorkingSet() - peakBefore;
		slowest = std::max(slowest, worst);
		std::printf("%-32s %8zu bytes %9.2f ms %9.1f MiB peak rise\n", fixture.name.c_str(), fixture.bytes.size(), worst,
			static_cast<double>(rise) / (1024.0 * 1024.0));
	}
	std::printf("slowest: %.2f ms\n", slowest);
	return 0;
}

// Each of the image tests' decoder fixtures (damaged files, files of kinds that are not
// read, files that must still decode, files with large chunks the decoder skips) through
// the engine's dispatch: the slowest of a few decodes after an untimed first one, and the
// most memory the process held above its start while the decoder read the file.
// Every one should take well under 100 ms and hold under 50 MB.
// Run: tools/bench image_refusal [repeats]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include "engine/data/image/Image.h"
#include "engine/data/memory/ByteArray.h"
#include "tests/data/gdiplus/GDIPlusFixture.h"
#include "tests/data/image/DecoderFixtures.h"
#include "tests/support/MeteredReader.h"

int main(int argc, char** argv)
{
	const int repeats = (argc > 1) ? std::max(1, std::atoi(argv[1])) : 5;
	brx::test::GDIPlusStandIn gdiplus;
	double slowest = 0.0;
	brx::uint64 mostHeld = 0;
	for (const brx::test::DecoderFixture& fixture : brx::test::DecoderFixtures())
	{
		double worst = 0.0;
		// The first decode of a kind loads the platform's codecs; it is not timed.
		for (int i = -1; i < repeats; ++i)
		{
			brx::ByteArray reader(fixture.bytes.data(), static_cast<brx::int64>(fixture.bytes.size()));
			const auto start = std::chrono::steady_clock::now();
			const brx::Image image(reader, fixture.format);
			const double milliseconds = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
			worst = (i < 0) ? worst : std::max(worst, milliseconds);
		}
		// Noting the memory at every read costs time of its own: one more decode, untimed.
		brx::test::MeteredReader metered(fixture.bytes.data(), static_cast<brx::int64>(fixture.bytes.size()));
		const brx::uint64 before = brx::test::WorkingSet();
		const brx::Image image(metered, fixture.format);
		const brx::uint64 held = metered.largest() > before ? metered.largest() - before : 0;
		slowest = std::max(slowest, worst);
		mostHeld = std::max(mostHeld, held);
		std::printf("%-40s %8zu bytes %9.2f ms %9.1f MiB held\n", fixture.name.c_str(), fixture.bytes.size(), worst,
			static_cast<double>(held) / (1024.0 * 1024.0));
	}
	std::printf("slowest: %.2f ms, most held: %.1f MiB\n", slowest, static_cast<double>(mostHeld) / (1024.0 * 1024.0));
	return 0;
}

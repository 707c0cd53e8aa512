#pragma once
#include <string>
#include <vector>
#include "engine/core/text/String.h"
#include "engine/core/types/Types.h"

namespace brx::fuzz
{
	struct Outcome
	{
		// The decoder gave a result (an image, a wave, an opened archive...).
		bool decoded = false;

		// Bytes of what the input decoded to: the memory it may fairly take.
		uint64 outputBytes = 0;
	};

	struct Context
	{
		// Scratch files of this format's run.
		String folder;

		// The file holding the current input (decoders that only open paths read it).
		String inputPath;
	};

	struct Target
	{
		const char* name;

		// Valid files, written by the engine's own encoders where it has them.
		std::vector<std::string> (*seeds)(Context& context);

		Outcome (*decode)(const std::string& bytes, Context& context);

		// Mends what a format checks first (checksums) so mutations reach the decoder
		// behind it; null where nothing needs mending.
		void (*mend)(std::string& bytes) = nullptr;

		// Removes what a decode left on disk, outside the timed decode; may be null.
		void (*cleanup)(Context& context) = nullptr;

		// A change of the format's own structure that byte mutations seldom hit (a chunk
		// declaring gigabytes), made from a random number; may be null.
		void (*reshape)(std::string& bytes, uint64 random) = nullptr;
	};

	[[nodiscard]] const std::vector<Target>& Targets();

	// Starts what decoders need (the platform imaging library); false when it cannot.
	bool StartServices();
}

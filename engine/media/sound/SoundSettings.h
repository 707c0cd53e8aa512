#pragma once
#include <array>
#include "engine/core/types/Optional.h"
#include "engine/core/types/Types.h"

namespace brx
{
	// Whether and where a sound loops, given when it is created.
	struct SoundSettings
	{
		// In samples; the end is exclusive.
		uint64 loopBegin = 0;

		uint64 loopEnd = 0;

		// In seconds; they replace the sample values only when both are set.
		Optional<double> loopBeginSec;

		Optional<double> loopEndSec;

		bool loop = false;

		SoundSettings() = default;

		// A copy of preset 0 (play once) or 1 (loop the whole Wave); no other index is valid.
		explicit SoundSettings(int32 preset);

		static const std::array<SoundSettings, 2> presets;
	};
}

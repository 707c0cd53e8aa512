// Stand-in until the SoundTouch component's WaveStretcher is in the engine: it is never available, so sounds play unstretched.
#pragma once
#include "engine/core/types/Types.h"
#include "engine/media/sound/Wave.h"

namespace brx::detail
{
	// What a sound's stream needs of a streaming tempo and pitch stretcher.
	class SoundStretcher
	{
	public:
		SoundStretcher() = default;

		explicit SoundStretcher(uint32) {}

		// False while no stretcher yields output; tempo and pitch are then only stored.
		[[nodiscard]] static bool IsAvailable() noexcept { return false; }

		void setParameters(double, double, uint32) {}

		bool putSamples(const WaveSample*, uint32, bool) { return false; }

		[[nodiscard]] uint32 numSamples() const { return 0; }

		uint32 receiveSamples(WaveSample*, uint32) { return 0; }

		void reset(uint32) {}
	};
}

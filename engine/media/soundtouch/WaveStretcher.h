#pragma once
#include <memory>
#include "engine/core/types/Types.h"

namespace brx
{
	struct WaveSample;

	// A streaming tempo, pitch and rate converter: samples are pushed in and processed samples
	// pulled out. Copies share one converter. Inert (yields nothing) without the stretching library.
	class WaveStretcher
	{
	public:
		class CWaveStretcher;

		// No converter at all.
		WaveStretcher();

		// Input at samplingRate (not clamped), stereo.
		explicit WaveStretcher(uint32 samplingRate);

		// A fresh converter at samplingRate; the end of input may be pushed again.
		void reset(uint32 samplingRate);

		// Tempo 0.1..10, pitch in semitones, output rate 4000..192000.
		void setParameters(double tempo, double pitchSemitones, uint32 samplingRate);

		// False without a converter, or when the end of input was already pushed.
		bool putSamples(const WaveSample* samples, uint32 count, bool endOfInput);

		[[nodiscard]] uint32 numSamples();

		uint32 receiveSamplesFloat(float* out, uint32 max);

		uint32 receiveSamples(WaveSample* out, uint32 max);

		// The input rate.
		[[nodiscard]] uint32 samplingRate() const noexcept;

		// True once the end of input was pushed.
		[[nodiscard]] bool isFlushed() const noexcept;

		[[nodiscard]] CWaveStretcher& impl() noexcept { return *pImpl; }

	private:
		std::shared_ptr<CWaveStretcher> pImpl;
	};
}

#pragma once
#include "engine/core/engine/BrixEngine.h"
#include "engine/core/types/Types.h"

namespace brx
{
	class Wave;
	class WaveStretcher;
	struct WaveSample;
	struct SoundTouchFunctions;

	// Tempo, pitch and sampling-rate conversion on the optional stretching library, loaded on
	// first use. Without the library every operation does nothing.
	class IBrixSoundTouch
	{
	public:
		// Frees the library.
		virtual ~IBrixSoundTouch() = default;

		// Loads the library once; the answer is remembered.
		[[nodiscard]] virtual bool isAvailable() = 0;

		// The whole source at tempo, pitch and rate; rates outside 4000..192000 keep the source's.
		virtual void stretchWave(const Wave& source, Wave& destination, uint32 samplingRate, double tempo, double pitchSemitones) = 0;

		// Tempo 0.1..10; samplingRate is the output rate, the stretcher's own rate is the input's.
		virtual void setParameters(WaveStretcher& stretcher, double tempo, double pitchSemitones, uint32 samplingRate) = 0;

		// False when the stretcher has no instance, or its end was already pushed.
		virtual bool putSamples(WaveStretcher& stretcher, const WaveSample* samples, uint32 count, bool endOfInput) = 0;

		[[nodiscard]] virtual uint32 numSamples(WaveStretcher& stretcher) = 0;

		// Interleaved stereo floats at full scale 1.
		virtual uint32 receiveSamplesFloat(WaveStretcher& stretcher, float* out, uint32 max) = 0;

		// Clamped to 16 bits.
		virtual uint32 receiveSamples(WaveStretcher& stretcher, WaveSample* out, uint32 max) = 0;

		// Null until the library has loaded.
		[[nodiscard]] virtual const SoundTouchFunctions* getFunctions() = 0;
	};

	namespace detail
	{
		// A component that tests stand in for the engine's; null otherwise.
		inline IBrixSoundTouch* SoundTouchComponent = nullptr;

		// The stand-in when set, else the engine's component while the engine exists.
		[[nodiscard]] inline IBrixSoundTouch* CurrentSoundTouch() noexcept
		{
			if (SoundTouchComponent)
			{
				return SoundTouchComponent;
			}
			return BrixEngine::Exists() ? BrixEngine::GetSoundTouch() : nullptr;
		}
	}
}

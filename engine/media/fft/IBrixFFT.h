#pragma once
#include "engine/core/engine/BrixEngine.h"
#include "engine/core/types/Types.h"

namespace brx
{
	class Sound;
	class Wave;

	// Selects the transform length 2^(n + 8): 256 .. 16384.
	enum class FFTSampleLength : int32
	{
		SL256 = 0,
		SL512 = 1,
		SL1K = 2,
		SL2K = 3,
		SL4K = 4,
		SL8K = 5,
		SL16K = 6,
	};

	// A magnitude spectrum. The buffer belongs to the FFT component and is overwritten by
	// its next analysis; bin k is the frequency k * resolution.
	struct FFTResult
	{
		double resolution = 44100.0 / 8192;

		uint32 length = 0;

		uint32 samplingRate = 44100;

		const float* buffer = nullptr;
	};

	// Magnitude spectra of float samples, of a window of a Wave, or of where a sound is playing.
	// One work area serves every analysis: no two may run at once.
	class IBrixFFT
	{
	public:
		virtual ~IBrixFFT() = default;

		virtual void init() = 0;

		// count must be the transform length, else the empty result.
		[[nodiscard]] virtual FFTResult analyzeSamples(const float* samples, uint32 count, uint32 samplingRate, FFTSampleLength length) = 0;

		// The window ending just before pos; zeros past the Wave's end.
		[[nodiscard]] virtual FFTResult analyzeWave(const Wave& wave, uint32 pos, FFTSampleLength length) = 0;

		// The window centred on the sound's stream position.
		[[nodiscard]] virtual FFTResult analyzeSound(const Sound& sound, FFTSampleLength length) = 0;
	};

	namespace detail
	{
		// A component that tests stand in for the engine's; null otherwise.
		inline IBrixFFT* FFTComponent = nullptr;

		// The stand-in when set, else the engine's component while the engine exists.
		[[nodiscard]] inline IBrixFFT* CurrentFFT() noexcept
		{
			if (FFTComponent)
			{
				return FFTComponent;
			}
			return BrixEngine::Exists() ? BrixEngine::GetFFT() : nullptr;
		}
	}
}

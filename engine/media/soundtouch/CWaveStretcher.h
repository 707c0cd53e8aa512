#pragma once
#include <memory>
#include "engine/media/soundtouch/WaveStretcher.h"

namespace brx
{
	struct SoundTouchFunctions;

	// One converter instance with its fixed conversion buffer.
	class WaveStretcher::CWaveStretcher
	{
	public:
		static constexpr uint32 BufferSamples = 4096;

		CWaveStretcher() = default;

		~CWaveStretcher();

		CWaveStretcher(const CWaveStretcher&) = delete;

		CWaveStretcher& operator=(const CWaveStretcher&) = delete;

		// Replaces the instance by a new stereo one at samplingRate.
		void createInstance(const SoundTouchFunctions& functions, uint32 samplingRate);

		void* instance = nullptr;

		uint32 samplingRate = 44100;

		// Interleaved stereo floats.
		std::unique_ptr<float[]> buffer;

		bool flushed = false;

	private:
		const SoundTouchFunctions* m_functions = nullptr;
	};
}

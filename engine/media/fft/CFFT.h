/*
 * Implements IBrixFFT with a work area built on demand and sized for the longest transform,
 * MaxLength points. The three analysis calls each init first and then share transform and result
 * as their back end.
 */
#pragma once
#include <memory>
#include "engine/media/fft/IBrixFFT.h"

namespace brx
{
	class CFFT final : public IBrixFFT
	{
	public:
		static constexpr uint32 MaxLength = 16384;

		CFFT();

		~CFFT() override;

		CFFT(const CFFT&) = delete;

		CFFT& operator=(const CFFT&) = delete;

		void init() override;

		FFTResult analyzeSamples(const float* samples, uint32 count, uint32 samplingRate, FFTSampleLength length) override;

		FFTResult analyzeWave(const Wave& wave, uint32 pos, FFTSampleLength length) override;

		FFTResult analyzeSound(const Sound& sound, FFTSampleLength length) override;

	private:
		// Magnitudes of the real buffer's first n values, in natural order, into the output.
		void transform(uint32 n);

		[[nodiscard]] FFTResult result(uint32 n, uint32 samplingRate) const;

		struct WorkArea;

		std::unique_ptr<WorkArea> m_work;
	};
}

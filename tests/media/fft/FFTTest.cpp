/*
 * Tests CFFT's magnitude spectra in four ways. A full-scale sine of any length from 256 to 16384
 * must read 1 in its own bin and near 0 elsewhere. A constant must read twice its value in bin 0.
 * A sample count that differs from the chosen FFTSampleLength must give the empty result.
 * analyzeWave must mix the two channels and pad short input, or input past the end, with zeros.
 * Each test uses a CFFT initialised in SetUp.
 */
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <vector>
#include "engine/media/fft/CFFT.h"
#include "engine/media/sound/Wave.h"
#include "tests/media/support/MediaFixtures.h"

namespace brx
{
	namespace
	{
		class FFT : public testing::Test
		{
		protected:
			// init runs before any analyze call, on a fresh CFFT for each test.
			void SetUp() override { m_fft.init(); }

			CFFT m_fft;
		};

		// Largest magnitude outside the given bin.
		[[nodiscard]] float LargestElsewhere(const FFTResult& result, const uint32 bin)
		{
			// Starting from 0 is enough because the buffer holds magnitudes.
			float largest = 0;
			for (uint32 i = 0; i < result.length; ++i)
			{
				if (i != bin)
				{
					largest = std::max(largest, result.buffer[i]);
				}
			}
			return largest;
		}
	}

	TEST_F(FFT, FullScaleSineReadsOneInItsBin)
	{
		for (int32 n = 0; n <= 6; ++n)
		{
			// n from 0 to 6 selects FFTSampleLength values whose lengths are 256 << n, from 256 up
			// to 16384.
			const uint32 length = 256u << n;
			// Puts the tone exactly on a bin, clear of bin 0. For length 256 this is bin 35.
			const uint32 bin = length / 8 + 3;
			std::vector<float> samples(length);
			for (uint32 i = 0; i < length; ++i)
			{
				samples[i] = static_cast<float>(std::sin(2 * test::Pi * bin * i / length));
			}
			const FFTResult result = m_fft.analyzeSamples(samples.data(), length, 44100, static_cast<FFTSampleLength>(n));
			// The result has one bin per frequency up to half the length, and a resolution of rate
			// / length. At 256 that is 44100 / 256 ≈ 172.27 Hz.
			ASSERT_EQ(result.length, length / 2);
			EXPECT_EQ(result.samplingRate, 44100u);
			EXPECT_DOUBLE_EQ(result.resolution, 44100.0 / length);
			EXPECT_NEAR(result.buffer[bin], 1.0f, 1e-3f) << length;
			EXPECT_LT(LargestElsewhere(result, bin), 1e-3f) << length;
		}
	}

	TEST_F(FFT, ConstantInputReadsTwiceItsValueInBinZero)
	{
		const std::vector<float> samples(512, 0.25f);
		const FFTResult result = m_fft.analyzeSamples(samples.data(), 512, 8000, FFTSampleLength::SL512);
		EXPECT_NEAR(result.buffer[0], 0.5f, 1e-5f);
		EXPECT_LT(LargestElsewhere(result, 0), 1e-5f);
	}

	TEST_F(FFT, CountOtherThanTheLengthGivesTheEmptyResult)
	{
		const std::vector<float> samples(1000, 0.5f);
		// 1000 samples do not match SL1K's length, so the result is empty.
		const FFTResult result = m_fft.analyzeSamples(samples.data(), 1000, 48000, FFTSampleLength::SL1K);
		EXPECT_EQ(result.length, 0u);
		// The empty result reports 44100 Hz and 44100 / 8192 = 5.38330078125 Hz, not the 48000 it
		// was given.
		EXPECT_EQ(result.samplingRate, 44100u);
		EXPECT_DOUBLE_EQ(result.resolution, 5.38330078125);
		EXPECT_EQ(result.buffer, nullptr);
	}

	TEST_F(FFT, WaveWindowsEndBeforeThePosition)
	{
		// Left and right mixed: a 1500 Hz tone on the left only reads half scale.
		const uint32 rate = 48000;
		// Half a second, 24000 frames, with the right channel left at 0.
		Wave wave(rate / 2, rate);
		for (size_t i = 0; i < wave.size(); ++i)
		{
			wave[i].left = static_cast<int16>(32767 * std::sin(2 * test::Pi * 1500 * static_cast<double>(i) / rate));
		}
		const FFTResult result = m_fft.analyzeWave(wave, 0, FFTSampleLength::SL4K);
		// 48000 / 4096 = 11.71875 Hz per bin, and 1500 / 11.71875 is exactly 128.
		EXPECT_DOUBLE_EQ(result.resolution, 11.71875);
		EXPECT_EQ(result.length, 2048u);
		EXPECT_EQ(result.samplingRate, rate);
		const uint32 bin = 128;  // 1500 Hz / 11.71875
		EXPECT_NEAR(result.buffer[bin], 0.5f, 1e-3f);

		// Past the end by more than a window: silence.
		const FFTResult after = m_fft.analyzeWave(wave, static_cast<uint32>(wave.size()) + 4096 + 2, FFTSampleLength::SL4K);
		EXPECT_EQ(*std::max_element(after.buffer, after.buffer + after.length), 0.0f);

		// A Wave shorter than the window is padded with zeros: half the energy, half the height.
		Wave half(2048, rate);
		// Only the first 2048 frames of the tone. The other half of the window is zeros.
		std::copy(wave.begin(), wave.begin() + 2048, half.data());
		const FFTResult padded = m_fft.analyzeWave(half, 0, FFTSampleLength::SL4K);
		EXPECT_NEAR(padded.buffer[bin], 0.25f, 1e-3f);
	}
}

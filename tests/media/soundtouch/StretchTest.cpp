/*
 * Tests the stretching component and the streaming WaveStretcher. Each test first creates a
 * SoundTouchStandIn, which installs a component on the deps library, or on a missing path, and
 * restores the previous one when it goes out of scope. Whole-Wave stretching goes through
 * stretchWave. The streaming tests push samples in, marking the end, and drain them with
 * StreamThrough. The checks cover the missing library, output length and rate, range limits, the
 * single end push per run, and 16-bit clamping.
 */
#include <gtest/gtest.h>
#include <vector>
#include "engine/media/soundtouch/WaveStretcher.h"
#include "tests/media/support/SoundTouchStandIn.h"
#include "tests/support/LogCapture.h"

namespace brx
{
	namespace
	{
		// Everything a stretcher gives for the whole Wave pushed at once.
		[[nodiscard]] size_t StreamThrough(WaveStretcher& stretcher, const Wave& wave)
		{
			// The end flag is set, so the stretcher flushes everything it holds in this one call.
			EXPECT_TRUE(stretcher.putSamples(wave.data(), static_cast<uint32>(wave.size()), true));
			// Room for three times the input; any output beyond that is never read.
			std::vector<WaveSample> out(wave.size() * 3);
			size_t total = 0;
			// Each call writes after what has already arrived; the loop ends on the first call
			// that returns 0.
			while (const uint32 got = stretcher.receiveSamples(out.data() + total, static_cast<uint32>(out.size() - total)))
			{
				total += got;
			}
			return total;
		}
	}

	TEST(Stretch, WithoutTheLibraryNothingHappens)
	{
		test::LogCapture log;
		test::SoundTouchStandIn missing(false);
		EXPECT_FALSE(missing.component().isAvailable());
		// Asked twice but logged once: the text list must hold exactly one entry, at Info level.
		EXPECT_FALSE(missing.component().isAvailable());
		EXPECT_EQ(log.texts(), std::vector<String>{ L"Engine/dll(x86)/SoundTouch/SoundTouch.dll は使用しません。" });
		EXPECT_EQ(log.lines()[0].level, LogLevel::Info);

		Wave destination(5, 8000);
		// Without the library the destination keeps its 5 samples at 8000 Hz instead of being
		// stretched.
		missing.component().stretchWave(test::StereoTone(1000, 44100), destination, 22050, 2.0, 0.0);
		EXPECT_EQ(destination.size(), 5u);
		EXPECT_EQ(destination.samplingRate(), 8000u);

		WaveStretcher stretcher(44100);
		const WaveSample sample{};
		// The stretcher refuses samples, holds none and keeps the rate it was built with.
		EXPECT_FALSE(stretcher.putSamples(&sample, 1, false));
		EXPECT_EQ(stretcher.numSamples(), 0u);
		EXPECT_EQ(stretcher.samplingRate(), 44100u);
	}

	namespace
	{
		// One whole-Wave stretch: the requested output rate and tempo, and the rate and duration
		// the result must have.
		struct StretchCase
		{
			const char* name;

			uint32 rate;

			double tempo;

			uint32 expectedRate;

			double expectedSeconds;
		};

		class StretchWave : public testing::TestWithParam<StretchCase>
		{
		protected:
			// Built before each case with the library present.
			test::SoundTouchStandIn m_stretching;
		};
	}

	TEST_P(StretchWave, ChangesLengthAndRate)
	{
		const StretchCase& c = GetParam();
		ASSERT_TRUE(m_stretching.component().isAvailable());
		const Wave source = test::StereoTone(44100 * 4, 44100);
		Wave destination;
		m_stretching.component().stretchWave(source, destination, c.rate, c.tempo, 0.0);
		EXPECT_EQ(destination.samplingRate(), c.expectedRate);
		// The source lasts 4 s. Tempo 2 leaves 2 s, and halving the rate keeps 4 s at 22050 Hz,
		// each within 0.05 s.
		EXPECT_NEAR(static_cast<double>(destination.size()) / destination.samplingRate(), c.expectedSeconds, 0.05);
	}

	// Each case's name becomes its test name.
	INSTANTIATE_TEST_SUITE_P(Stretch, StretchWave,
		testing::Values(StretchCase{ "DoubleTempo", 44100, 2.0, 44100, 2.0 }, StretchCase{ "HalfRate", 22050, 1.0, 22050, 4.0 },
			// Out of range: a tempo of 20 and a rate of 1000 are ignored.
			StretchCase{ "TempoOutOfRange", 44100, 20.0, 44100, 4.0 }, StretchCase{ "RateOutOfRange", 1000, 1.0, 44100, 4.0 }),
		[](const testing::TestParamInfo<StretchCase>& info) { return std::string(info.param.name); });

	TEST(Stretch, EmptySourceGivesAnEmptyWaveAtTheRate)
	{
		test::SoundTouchStandIn stretching;
		Wave destination(10);
		stretching.component().stretchWave(Wave(), destination, 2000, 1.0, 0.0);
		EXPECT_TRUE(destination.isEmpty());
		// The 10-sample destination comes back empty, and a requested 2000 yields a rate of 4000,
		// not 2000.
		EXPECT_EQ(destination.samplingRate(), 4000u);
	}

	TEST(Stretch, StreamingResamplesAndReturnsToTheSameRate)
	{
		test::SoundTouchStandIn stretching;
		const Wave wave = test::StereoTone(44100, 44100);

		WaveStretcher stretcher(44100);
		stretcher.setParameters(1.0, 0.0, 22050);
		// One second at 44100 resampled to 22050 gives about 22050 samples; 300 covers the
		// stretcher's latency.
		EXPECT_NEAR(static_cast<double>(StreamThrough(stretcher, wave)), 22050.0, 300.0);

		// Back to the stretcher's own rate: the resampling must stop.
		stretcher.reset(44100);
		stretcher.setParameters(1.0, 0.0, 22050);
		// The second call must undo the resampling set by the first.
		stretcher.setParameters(1.0, 0.0, 44100);
		EXPECT_NEAR(static_cast<double>(StreamThrough(stretcher, wave)), 44100.0, 300.0);

		// Tempo is clamped to 10.
		stretcher.reset(44100);
		stretcher.setParameters(20.0, 0.0, 44100);
		// 44100 samples at the clamped tempo of 10 leave about 4410.
		EXPECT_NEAR(static_cast<double>(StreamThrough(stretcher, wave)), 4410.0, 300.0);
	}

	TEST(Stretch, TheEndIsPushedOnceUntilReset)
	{
		test::SoundTouchStandIn stretching;
		const Wave wave = test::StereoTone(1000, 44100);
		WaveStretcher stretcher(44100);
		EXPECT_FALSE(stretcher.isFlushed());
		EXPECT_TRUE(stretcher.putSamples(wave.data(), 1000, true));
		EXPECT_TRUE(stretcher.isFlushed());
		// A second end push is refused until reset, but a push without the end flag is still
		// taken.
		EXPECT_FALSE(stretcher.putSamples(wave.data(), 1000, true));
		EXPECT_TRUE(stretcher.putSamples(wave.data(), 1000, false));
		stretcher.reset(44100);
		EXPECT_FALSE(stretcher.isFlushed());
		EXPECT_TRUE(stretcher.putSamples(wave.data(), 1000, true));

		// A copy shares the converter.
		WaveStretcher copy = stretcher;
		EXPECT_TRUE(copy.isFlushed());
	}

	TEST(Stretch, FullScaleFloatsAreClampedTo16Bits)
	{
		test::SoundTouchStandIn stretching;
		WaveStretcher stretcher(8000);
		Wave square(8000, 8000);
		for (size_t i = 0; i < square.size(); ++i)
		{
			// A square wave at the 16-bit extremes that flips every 40 samples, so 8000 samples
			// give 100 half-periods.
			square[i] = (i / 40) % 2 ? WaveSample{ 32767, 32767 } : WaveSample{ -32768, -32768 };
		}
		// The pitch shift's interpolation overshoots the square's edges past full scale.
		stretcher.setParameters(1.0, 5.0, 8000);
		ASSERT_TRUE(stretcher.putSamples(square.data(), static_cast<uint32>(square.size()), true));
		const uint32 ready = stretcher.numSamples();
		ASSERT_GT(ready, 0u);
		std::vector<float> floats(size_t(ready) * 2);
		// Floats are interleaved, two per sample. Half of what is ready is taken as floats, and
		// the rest as 16-bit samples.
		ASSERT_EQ(stretcher.receiveSamplesFloat(floats.data(), ready / 2), ready / 2);
		std::vector<WaveSample> samples(ready);
		const uint32 rest = stretcher.receiveSamples(samples.data(), ready);
		// If 1001 samples are ready, 500 come as floats and 501 remain.
		EXPECT_EQ(rest, ready - ready / 2);
		// Values past full scale land on the 16-bit limits instead of wrapping.
		bool top = false, bottom = false;
		for (uint32 i = 0; i < rest; ++i)
		{
			top = top || samples[i].left == 32767;
			bottom = bottom || samples[i].left == -32768;
		}
		// Both limits must appear, showing the overshoot was clamped in both directions.
		EXPECT_TRUE(top && bottom);
	}
}

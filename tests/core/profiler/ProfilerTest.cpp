/*
 * Tests the profiler's frame-rate window, its per-frame statistics and its asset churn guard,
 * driving time through an injected clock and frames through the RunFrames helper.
 */
#include <gtest/gtest.h>
#include "engine/core/config/CConfig.h"
#include "engine/core/profiler/CProfiler.h"
#include "tests/core/engine/EngineFixture.h"
#include "tests/support/LogCapture.h"

namespace brx
{
	TEST(Profiler, FrameRateChangesOncePerSecond)
	{
		uint32 now = 5000;
		// The clock lambda reads now by reference, so the test sets the time of each tick.
		CProfiler profiler([&now] { return now; });
		// The first tick closes a window at once.
		profiler.tickFPS();
		EXPECT_EQ(profiler.getFPS(), 1);
		// Ticks 16 ms apart reach 5944 ms, still inside the second, so the rate is unchanged.
		for (int32 frame = 1; frame < 60; ++frame)
		{
			now = 5000 + frame * 16;
			profiler.tickFPS();
		}
		EXPECT_EQ(profiler.getFPS(), 1);
		now = 6000;
		// At 6000 the window closes, having counted 59 ticks plus this one: 60.
		profiler.tickFPS();
		EXPECT_EQ(profiler.getFPS(), 60);
	}

	TEST(Profiler, StatisticsAreThoseOfTheFrameComposedLast)
	{
		CProfiler profiler;
		profiler.add2DDrawCalls(3);
		profiler.addFullScreenPasses(1);
		// beginFrameStatistics publishes the counts gathered so far and starts new ones from zero.
		profiler.beginFrameStatistics();
		profiler.add2DDrawCalls(5);
		EXPECT_EQ(profiler.getStatistics().drawCalls2D, 3);
		EXPECT_EQ(profiler.getStatistics().fullScreenPasses, 1);
		profiler.beginFrameStatistics();
		EXPECT_EQ(profiler.getStatistics().drawCalls2D, 5);
		EXPECT_EQ(profiler.getStatistics().fullScreenPasses, 0);
	}

	namespace
	{
		// The asset creations and releases reported in one frame.
		struct ChurnFrame
		{
			int32 creations;

			int32 releases;
		};

		// Runs frames until the guard fires; the number of the frame that ended the run, or 0.
		int32 RunFrames(CProfiler& profiler, const std::vector<ChurnFrame>& frames)
		{
			for (size_t i = 0; i < frames.size(); ++i)
			{
				for (int32 n = 0; n < frames[i].creations; ++n)
				{
					profiler.reportAssetCreation();
				}
				for (int32 n = 0; n < frames[i].releases; ++n)
				{
					profiler.reportAssetRelease();
				}
				if (!profiler.checkAssetChurn())
				{
					// Frames are numbered from 1.
					return static_cast<int32>(i + 1);
				}
			}
			return 0;
		}
	}

	TEST(Profiler, ChurnGuardEndsTheRunAfterThirtyFramesOfCreateAndRelease)
	{
		test::EnableTestMode();
		test::LogCapture log;
		{
			CProfiler profiler;
			// One creation and one release in every frame trip the guard on frame 30 and log one
			// Error line.
			EXPECT_EQ(RunFrames(profiler, std::vector<ChurnFrame>(40, { 1, 1 })), 30);
			ASSERT_EQ(log.lines().size(), 1u);
			EXPECT_EQ(log.lines()[0].level, LogLevel::Error);
		}
		{
			// One frame without a release restarts the count.
			CProfiler profiler;
			std::vector<ChurnFrame> frames(29, { 1, 1 });
			frames.push_back({ 1, 0 });
			frames.insert(frames.end(), 29, { 2, 1 });
			// 29 churn frames, a break, then 29 more cause no trip; one further churn frame trips
			// it at once, since the count is then 30.
			EXPECT_EQ(RunFrames(profiler, frames), 0);
			EXPECT_EQ(RunFrames(profiler, { { 1, 1 } }), 1);
		}
		{
			CProfiler profiler;
			// Creations without releases never count.
			EXPECT_EQ(RunFrames(profiler, std::vector<ChurnFrame>(60, { 3, 0 })), 0);
		}
	}

	TEST(Profiler, WarningSwitchedOffThroughTheConfiguration)
	{
		CConfig config;
		detail::ConfigComponent = &config;
		CProfiler profiler;
		EXPECT_TRUE(profiler.init());
		// init registers the setting with the value true; set rejects a word that is not a boolean
		// and accepts FALSE with spaces around it.
		EXPECT_EQ(config.get(L"Profiler.bWarning"), L"true");
		EXPECT_FALSE(config.set(L"Profiler.bWarning", L"maybe"));
		EXPECT_TRUE(config.set(L"Profiler.bWarning", L" FALSE "));
		detail::ConfigComponent = nullptr;
		// The guard stays off even after the configuration is detached.
		EXPECT_EQ(RunFrames(profiler, std::vector<ChurnFrame>(40, { 1, 1 })), 0);
	}
}

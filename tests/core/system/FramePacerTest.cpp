#include <gtest/gtest.h>
#include "engine/core/engine/BrixEngine.h"
#include "engine/core/system/FramePacer.h"
#include "engine/core/system/System.h"
#include "engine/core/time/Time.h"
#include "tests/core/engine/EngineFixture.h"

namespace brx
{
	namespace
	{
		constexpr uint64 Second = 1'000'000'000;

		// Frame n's deadline after a start at `origin`: whole, so no rounding builds up.
		constexpr uint64 Deadline(const uint64 origin, const uint64 n)
		{
			return origin + n * Second / 60;
		}

		struct PaceCase
		{
			const char* name;

			// When each frame after the first ends (its present returned), from the start.
			uint64 frameEnd;

			// What the pacer must wait for, from the start; 0: no wait.
			uint64 expected;
		};

		TEST(FramePacer, SchedulesAgainstAbsoluteDeadlinesAndStartsAgainAfterAStall)
		{
			constexpr uint64 start = 5 * Second;
			FramePacer pacer;
			EXPECT_EQ(pacer.nextDeadline(start), 0u) << "the first frame starts the schedule";
			const PaceCase cases[] = {
				{ "a quick frame waits for its deadline", 3'000'000, Deadline(0, 1) },
				{ "a frame that ends just before its deadline still waits", Deadline(0, 2) - 1, Deadline(0, 2) },
				// Late by less than a frame: no wait, and the next deadline stays where it was.
				{ "a late frame goes on at once", Deadline(0, 3) + 10'000'000, 0 },
				{ "the next keeps the schedule", Deadline(0, 3) + 12'000'000, Deadline(0, 4) },
				// Late by more than a frame (a stall): the schedule starts again from now.
				{ "a stall goes on at once", Deadline(0, 5) + 200'000'000, 0 },
				{ "the frames it cost are not run back to back", Deadline(0, 5) + 201'000'000, Deadline(0, 5) + 200'000'000 + Second / 60 },
			};
			for (const PaceCase& c : cases)
			{
				SCOPED_TRACE(c.name);
				const uint64 got = pacer.nextDeadline(start + c.frameEnd);
				EXPECT_EQ(got, c.expected ? start + c.expected : 0u);
			}
		}

		TEST(FramePacer, KeepsSixtyFramesASecondWithoutDrift)
		{
			// Frames of uneven length, each waited to its deadline: ten seconds later the
			// deadline is exactly ten seconds on, though 1/60 s is no whole count of ns.
			FramePacer pacer;
			constexpr uint64 start = 7;
			(void)pacer.nextDeadline(start);
			uint64 now = start;
			for (uint64 n = 1; n <= 600; ++n)
			{
				now += (n % 3) * 4'000'000;
				const uint64 deadline = pacer.nextDeadline(now);
				ASSERT_EQ(deadline, Deadline(start, n));
				now = deadline;
			}
			EXPECT_EQ(now, start + 10 * Second);
		}

		TEST(FramePacer, WaitsOutTheRestOfTheFrame)
		{
			FramePacer pacer;
			// Read before the schedule starts, so no pause of this thread after it shortens the span.
			const uint64 begin = Time::GetNanosec();
			pacer.pace();
			for (int i = 0; i < 30; ++i)
			{
				pacer.pace();
			}
			// Half a second at the least; the upper bound is the benchmark's business.
			EXPECT_GE(Time::GetNanosec() - begin, Deadline(0, 30) - 1'000'000);
		}

		TEST(FramePacer, HoldsTheFrameLoopToSixtyFramesASecond)
		{
			if (!test::HasDisplay())
			{
				GTEST_SKIP() << "needs an X display";
			}
			test::TestEngine engine;
			ASSERT_TRUE(engine.started());
			// Under software GL the present itself lets 100 frames a second or more through.
			ASSERT_TRUE(System::Update());
			ASSERT_TRUE(System::Update());
			const uint64 begin = Time::GetNanosec();
			for (int i = 0; i < 30; ++i)
			{
				ASSERT_TRUE(System::Update());
			}
			// The frame before the span may have ended late by up to a frame, which the schedule
			// absorbs: 30 frames then take at least 29 frames' time.
			EXPECT_GE(Time::GetNanosec() - begin, Deadline(0, 29));
		}
	}
}

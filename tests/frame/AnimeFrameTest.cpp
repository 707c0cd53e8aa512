#include <gtest/gtest.h>
#include "game/frame/AnimeFrame.h"

namespace
{
	struct FrameCase
	{
		brx::int32 picNum;
		double time;
		double seconds;
		brx::int32 frame;
	};

	TEST(AnimeFrame, EachFrameLastsItsShareOfTheCycle)
	{
		const FrameCase cases[] = {
			{ 4, 1.0, 0.0, 0 },
			{ 4, 1.0, 0.3, 1 },
			{ 4, 1.0, 0.99, 3 },
			{ 8, 2.0, 1.3, 5 },
			// The cycle repeats.
			{ 4, 1.0, 1.1, 0 },
			{ 4, 1.0, 10.6, 2 },
			{ 1, 1.0, 0.99, 0 },
			// Without frames or a cycle time the rule would divide by zero.
			{ 0, 1.0, 0.5, 0 },
			{ 4, 0.0, 0.5, 0 },
			{ 0, 0.0, 0.0, 0 },
			{ -2, 1.0, 0.5, 0 },
			{ 4, -1.0, 0.5, 0 },
		};
		for (const FrameCase& c : cases)
		{
			EXPECT_EQ(AnimeFrameAt({ c.picNum, c.time }, c.seconds), c.frame)
				<< c.picNum << " frames in " << c.time << " s at " << c.seconds << " s";
		}
	}
}

#pragma once
#include "engine/core/types/Types.h"

// One animation of a player skin: how many frames, and seconds for the whole cycle.
struct AnimeParam
{
	brx::int32 PicNum = 0;

	double Time = 0.0;
};

// The frame shown after seconds of the animation: each frame lasts Time / PicNum and the cycle
// repeats every Time. An animation without frames or without a cycle time shows frame 0.
[[nodiscard]] brx::int32 AnimeFrameAt(const AnimeParam& anime, double seconds);

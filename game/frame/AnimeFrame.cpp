#include "game/frame/AnimeFrame.h"
#include <cmath>

brx::int32 AnimeFrameAt(const AnimeParam& anime, const double seconds)
{
	// Either would divide by zero (or run backwards) below.
	if (anime.PicNum <= 0 || !(anime.Time > 0.0))
	{
		return 0;
	}
	const double inCycle = std::fmod(seconds, anime.Time);
	const double step = anime.Time / anime.PicNum;
	const double frame = (inCycle - std::fmod(inCycle, step)) / step;
	if (!(frame >= 0.0))
	{
		return 0;
	}
	// Rounding may reach the frame count at the very end of a cycle.
	return frame >= anime.PicNum ? anime.PicNum - 1 : static_cast<brx::int32>(frame);
}

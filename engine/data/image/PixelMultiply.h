#pragma once
#include "engine/core/color/Color.h"
#include "engine/core/types/Types.h"

namespace brx::detail
{
	// dst[i] = src[i] * colour / 255 per channel. Below SSE level 30 the quotient is rounded
	// down; at 30 and above four channels go at once in single precision, rounded to nearest.
	void MultiplyPixels(Color* dst, const Color* src, size_t count, const Color& color, int32 sseLevel);
}

#pragma once
#include "engine/data/image/Image.h"

namespace brx::tools
{
	// A white disc filling the square, its alpha the exact coverage of each pixel, so
	// that the rim is anti-aliased over about one pixel.
	[[nodiscard]] Image MakeCircleImage(int32 side);

	// A white blob whose alpha is 255 only in the four centre pixels and falls smoothly to 0
	// on the outermost ring; every side carries the same profile scaled.
	[[nodiscard]] Image MakeBoxShadowImage(int32 side);
}

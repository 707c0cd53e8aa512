/*
 * Builds a rotation that maps (1, 0) to (cos, sin), which is clockwise on a y-down screen.
 */
#include "engine/core/geometry/Mat3x2.h"
#include <cmath>

namespace brx
{
	Mat3x2 Mat3x2::Rotate(const float angle) noexcept
	{
		const float s = std::sin(angle);
		const float c = std::cos(angle);
		return { c, s, -s, c, 0.0f, 0.0f };
	}
}

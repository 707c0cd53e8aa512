/*
 * Tests whether a point lies in a triangle by requiring the three edge cross products to share one
 * sign.
 */
#include "engine/core/geometry/Triangle.h"

namespace brx
{
	bool Triangle::contains(const Vec2& p) const noexcept
	{
		const double edgeA = (p1.y - p2.y) * (p.x - p2.x) - (p.y - p2.y) * (p1.x - p2.x);
		const double edgeB = (p0.y - p1.y) * (p.x - p1.x) - (p0.x - p1.x) * (p.y - p1.y);
		const double edgeC = (p2.y - p0.y) * (p.x - p0.x) - (p.y - p0.y) * (p2.x - p0.x);
		const bool a = edgeA < 0.0;
		return (a == (edgeB < 0.0)) && (a == (edgeC < 0.0));
	}
}

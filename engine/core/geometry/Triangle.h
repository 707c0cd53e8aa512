#pragma once
#include "engine/core/geometry/Vec2.h"

namespace brx
{
	struct Triangle
	{
		Vec2 p0;

		Vec2 p1;

		Vec2 p2;

		constexpr Triangle() noexcept = default;

		constexpr Triangle(const Vec2& _p0, const Vec2& _p1, const Vec2& _p2) noexcept
			: p0(_p0), p1(_p1), p2(_p2) {}

		// Either winding; a point on an edge counts by the signs of the other two.
		[[nodiscard]] bool contains(const Vec2& p) const noexcept;

		[[nodiscard]] constexpr bool operator==(const Triangle&) const noexcept = default;
	};
}

#pragma once
#include "engine/core/geometry/Vec2.h"

namespace brx
{
	struct Circle
	{
		double x = 0.0;

		double y = 0.0;

		double r = 0.0;

		constexpr Circle() noexcept = default;

		constexpr Circle(double _x, double _y, double _r) noexcept
			: x(_x), y(_y), r(_r) {}

		constexpr Circle(const Vec2& center, double _r) noexcept
			: x(center.x), y(center.y), r(_r) {}

		[[nodiscard]] constexpr Vec2 center() const noexcept { return { x, y }; }

		[[nodiscard]] constexpr bool operator==(const Circle&) const noexcept = default;
	};
}

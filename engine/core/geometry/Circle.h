#pragma once
#include "engine/core/geometry/Vec2.h"

namespace brx
{
	struct Color;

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

		// Drawing through the 2D renderer (engine/graphics2d/shape).
		const Circle& draw(const Color& color) const;

		// inner pixels inside the rim, outer outside it.
		const Circle& drawFrame(double inner, double outer, const Color& color) const;

		// Mouse tests against the cursor in the current cursor transform; the rim
		// counts as inside (engine/graphics2d/shape).
		[[nodiscard]] bool leftClicked() const;

		[[nodiscard]] bool mouseOver() const;

		[[nodiscard]] constexpr bool operator==(const Circle&) const noexcept = default;
	};
}

#pragma once
#include "engine/core/geometry/RectF.h"

namespace brx
{
	struct RoundRect
	{
		double x = 0.0;

		double y = 0.0;

		double w = 0.0;

		double h = 0.0;

		// Corner radius.
		double r = 0.0;

		constexpr RoundRect() noexcept = default;

		constexpr RoundRect(double _x, double _y, double _w, double _h, double _r) noexcept
			: x(_x), y(_y), w(_w), h(_h), r(_r) {}

		constexpr RoundRect(const RectF& rect, double _r) noexcept
			: x(rect.x), y(rect.y), w(rect.w), h(rect.h), r(_r) {}

		[[nodiscard]] constexpr RectF rect() const noexcept { return { x, y, w, h }; }

		[[nodiscard]] constexpr bool operator==(const RoundRect&) const noexcept = default;
	};
}

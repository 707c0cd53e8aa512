#pragma once
#include "engine/core/geometry/RectF.h"
#include "engine/core/types/Array.h"

namespace brx
{
	struct Color;
	class Polygon;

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

		// The outline clockwise from the top of the top-right corner, moved outwards by offset;
		// more points per corner the larger the corner is on screen.
		[[nodiscard]] Array<Vec2> outline(double offset = 0.0) const;

		// Rounded top corners, square bottom ones.
		[[nodiscard]] Array<Vec2> outlineTopRounded(double offset = 0.0) const;

		[[nodiscard]] Polygon asPolygon() const;

		[[nodiscard]] Polygon asPolygonTopRounded() const;

		// Drawing through the 2D renderer (engine/graphics2d/shape).
		const RoundRect& draw(const Color& color) const;

		const RoundRect& drawTopRounded(const Color& color) const;

		const RoundRect& drawFrame(double inner, double outer, const Color& color) const;

		[[nodiscard]] constexpr bool operator==(const RoundRect&) const noexcept = default;
	};
}

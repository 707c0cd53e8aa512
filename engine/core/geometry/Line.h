/*
 * A straight segment from begin to end; Geometry2D's tests count both ends as part of it, and
 * Rect's edge getters build these.
 */
#pragma once
#include "engine/core/geometry/Vec2.h"

namespace brx
{
	struct Color;

	struct Line
	{
		Vec2 begin;

		Vec2 end;

		constexpr Line() noexcept = default;

		constexpr Line(const Vec2& _begin, const Vec2& _end) noexcept
			: begin(_begin), end(_end) {}

		// (x0, y0) becomes begin and (x1, y1) becomes end.
		constexpr Line(double x0, double y0, double x1, double y1) noexcept
			: begin(x0, y0), end(x1, y1) {}

		// Drawing through the 2D renderer (engine/graphics2d/shape).
		const Line& draw(const Color& color) const;

		const Line& draw(double thickness, const Color& color) const;

		[[nodiscard]] constexpr bool operator==(const Line&) const noexcept = default;
	};
}

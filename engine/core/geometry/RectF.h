/*
 * A double-precision rectangle for world coordinates that converts from Rect and has the same
 * half-open containment and the same inclusive-corner edges; Geometry2D tests segments against it
 * through these edges and contains.
 */
#pragma once
#include "engine/core/geometry/Line.h"
#include "engine/core/geometry/Rect.h"
#include "engine/core/geometry/Vec2.h"

namespace brx
{
	struct Color;
	struct ColorF;

	// A world-space rectangle with the rules of Rect, the inclusive-corner
	// edges (x + w - 1, y + h - 1) included.
	struct RectF
	{
		double x = 0.0;

		double y = 0.0;

		double w = 0.0;

		double h = 0.0;

		constexpr RectF() noexcept = default;

		constexpr RectF(double _x, double _y, double _w, double _h) noexcept
			: x(_x), y(_y), w(_w), h(_h) {}

		constexpr RectF(const Vec2& pos, const Vec2& size) noexcept
			: x(pos.x), y(pos.y), w(size.x), h(size.y) {}

		// Implicit, so a Rect can go wherever a RectF is taken; int32 values convert to double
		// exactly.
		constexpr RectF(const Rect& r) noexcept
			: x(r.x), y(r.y), w(r.w), h(r.h) {}

		[[nodiscard]] constexpr Vec2 pos() const noexcept { return { x, y }; }

		[[nodiscard]] constexpr Vec2 size() const noexcept { return { w, h }; }

		[[nodiscard]] constexpr Vec2 center() const noexcept { return { x + w * 0.5, y + h * 0.5 }; }

		[[nodiscard]] constexpr bool contains(const Vec2& p) const noexcept
		{
			// Half-open: for (0, 0, 10, 10), (0, 0) is inside but (10, 5) is not; a zero or
			// negative width or height contains nothing.
			return (x <= p.x) && (p.x < x + w) && (y <= p.y) && (p.y < y + h);
		}

		// Clockwise from (x, y), each edge starting where the last ended: (0, 0, 10, 10) has a top
		// from (0, 0) to (9, 0) and a right edge down to (9, 9).
		[[nodiscard]] constexpr Line top() const noexcept { return { x, y, x + w - 1, y }; }

		[[nodiscard]] constexpr Line right() const noexcept { return { x + w - 1, y, x + w - 1, y + h - 1 }; }

		[[nodiscard]] constexpr Line bottom() const noexcept { return { x + w - 1, y + h - 1, x, y + h - 1 }; }

		[[nodiscard]] constexpr Line left() const noexcept { return { x, y + h - 1, x, y }; }

		// Drawing through the 2D renderer (engine/graphics2d/shape).
		const RectF& draw(const Color& color) const;

		const RectF& drawShadow(const Vec2& offset, double blur, double spread, const ColorF& color) const;

		// Mouse tests against the cursor in the current cursor transform
		// (engine/graphics2d/shape).
		[[nodiscard]] bool leftClicked() const;

		[[nodiscard]] bool leftReleased() const;

		[[nodiscard]] bool mouseOver() const;

		[[nodiscard]] constexpr bool operator==(const RectF&) const noexcept = default;
	};
}

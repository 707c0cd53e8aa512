/*
 * Rect's out-of-line members: half-open containment, its four edges as inclusive-corner lines, and
 * turned copies as quads. The edges chain clockwise, each starting where the previous one ends, so
 * top, right, bottom and left trace the outline from (x, y) back to itself.
 */
#include "engine/core/geometry/Rect.h"
#include <cmath>

namespace brx
{
	namespace
	{
		// Rotates the offset (dx, dy) by the angle whose sine and cosine are s and c, then adds
		// the pivot: (1, 0) with a quarter turn (s = 1, c = 0) gives pivot + (0, 1).
		Vec2 TurnAbout(const Vec2& pivot, const double dx, const double dy, const double s, const double c) noexcept
		{
			return { pivot.x + dx * c - dy * s, pivot.y + dx * s + dy * c };
		}
	}

	bool Rect::contains(const Point& p) const noexcept
	{
		// Widened so that a rectangle reaching the end of the int32 range still works.
		return (x <= p.x) && (static_cast<int64>(p.x) < static_cast<int64>(x) + w)
			&& (y <= p.y) && (static_cast<int64>(p.y) < static_cast<int64>(y) + h);
	}

	Line Rect::top() const noexcept
	{
		return { static_cast<double>(x), static_cast<double>(y), x + w - 1.0, static_cast<double>(y) };
	}

	Line Rect::right() const noexcept
	{
		return { x + w - 1.0, static_cast<double>(y), x + w - 1.0, y + h - 1.0 };
	}

	Line Rect::bottom() const noexcept
	{
		return { x + w - 1.0, y + h - 1.0, static_cast<double>(x), y + h - 1.0 };
	}

	Line Rect::left() const noexcept
	{
		return { static_cast<double>(x), y + h - 1.0, static_cast<double>(x), static_cast<double>(y) };
	}

	Quad Rect::rotated(const double angle) const noexcept
	{
		const Vec2 c = center();
		const double s = std::sin(angle);
		const double co = std::cos(angle);
		const double hw = w * 0.5;
		const double hh = h * 0.5;
		return { TurnAbout(c, -hw, -hh, s, co), TurnAbout(c, hw, -hh, s, co),
			TurnAbout(c, hw, hh, s, co), TurnAbout(c, -hw, hh, s, co) };
	}

	// The corners are the exclusive ones, x + w and y + h, as in rotated, not the inclusive ones
	// the edge lines use.
	Quad Rect::rotatedAt(const Vec2& pivot, const double angle) const noexcept
	{
		const double s = std::sin(angle);
		const double co = std::cos(angle);
		const double left = x - pivot.x;
		const double top = y - pivot.y;
		const double right = (static_cast<double>(x) + w) - pivot.x;
		const double bottom = (static_cast<double>(y) + h) - pivot.y;
		return { TurnAbout(pivot, left, top, s, co), TurnAbout(pivot, right, top, s, co),
			TurnAbout(pivot, right, bottom, s, co), TurnAbout(pivot, left, bottom, s, co) };
	}
}

#pragma once
#include "engine/core/geometry/Circle.h"
#include "engine/core/geometry/Line.h"
#include "engine/core/geometry/Point.h"
#include "engine/core/geometry/Rect.h"
#include "engine/core/geometry/RectF.h"
#include "engine/core/geometry/Triangle.h"
#include "engine/core/geometry/Vec2.h"

namespace brx
{
	// Intersection and containment tests. Both argument orders give the same
	// answer. Rectangles hold their left and top edges only; circles hold
	// their boundary; segments include their ends.
	namespace Geometry2D
	{
		[[nodiscard]] bool Intersect(const RectF& a, const Vec2& b) noexcept;
		[[nodiscard]] bool Intersect(const Vec2& a, const RectF& b) noexcept;

		[[nodiscard]] bool Intersect(const Rect& a, const Point& b) noexcept;
		[[nodiscard]] bool Intersect(const Point& a, const Rect& b) noexcept;

		[[nodiscard]] bool Intersect(const Circle& a, const Vec2& b) noexcept;
		[[nodiscard]] bool Intersect(const Vec2& a, const Circle& b) noexcept;

		// Touching counts.
		[[nodiscard]] bool Intersect(const RectF& a, const Circle& b) noexcept;
		[[nodiscard]] bool Intersect(const Circle& a, const RectF& b) noexcept;

		// Rectangles that only touch do not intersect.
		[[nodiscard]] bool Intersect(const Rect& a, const Rect& b) noexcept;

		[[nodiscard]] bool Intersect(const Line& a, const Line& b) noexcept;

		// Against the inclusive-corner edges, then either end inside.
		[[nodiscard]] bool Intersect(const Line& a, const RectF& b) noexcept;
		[[nodiscard]] bool Intersect(const RectF& a, const Line& b) noexcept;

		[[nodiscard]] bool Intersect(const Line& a, const Triangle& b) noexcept;
		[[nodiscard]] bool Intersect(const Triangle& a, const Line& b) noexcept;
	}
}

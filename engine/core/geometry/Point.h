/*
 * An integer pixel position that doubles as a size through the Size alias; sums and differences
 * stay in int32, and only scaling leaves the integers for a Vec2.
 */
#pragma once
#include "engine/core/geometry/Vec2.h"
#include "engine/core/types/Types.h"

namespace brx
{
	// A pixel position.
	struct Point
	{
		int32 x = 0;

		int32 y = 0;

		constexpr Point() noexcept = default;

		constexpr Point(int32 _x, int32 _y) noexcept
			: x(_x), y(_y) {}

		// Truncates toward zero: (-0.5, 2.99) is (0, 2).
		constexpr Point(double _x, double _y) noexcept
			: x(static_cast<int32>(_x)), y(static_cast<int32>(_y)) {}

		[[nodiscard]] constexpr Point operator+(const Point& p) const noexcept { return { x + p.x, y + p.y }; }

		[[nodiscard]] constexpr Point operator-(const Point& p) const noexcept { return { x - p.x, y - p.y }; }

		constexpr Point& operator+=(const Point& p) noexcept { x += p.x; y += p.y; return *this; }

		constexpr Point& operator-=(const Point& p) noexcept { x -= p.x; y -= p.y; return *this; }

		// The result is not truncated back to a Point: (3, -2) * 0.5 is Vec2(1.5, -1.0).
		[[nodiscard]] constexpr Vec2 operator*(double s) const noexcept { return { x * s, y * s }; }

		[[nodiscard]] constexpr bool operator==(const Point&) const noexcept = default;

		// Exact for every int32, since a double holds all 32-bit integers.
		[[nodiscard]] constexpr Vec2 toVec2() const noexcept { return { static_cast<double>(x), static_cast<double>(y) }; }
	};

	// A size in pixels: x is the width, y the height.
	using Size = Point;
}

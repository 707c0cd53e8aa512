/*
 * Plain 2D value types: Vec2 holds double coordinates with componentwise arithmetic, scaling by a
 * scalar on either side, a dot product and a length. Float2 is its float copy, built from a Vec2
 * only by explicit conversion.
 */
#pragma once
#include <cmath>

namespace brx
{
	// A position or direction in the game world.
	struct Vec2
	{
		double x = 0.0;

		double y = 0.0;

		constexpr Vec2() noexcept = default;

		constexpr Vec2(double _x, double _y) noexcept
			: x(_x), y(_y) {}

		[[nodiscard]] constexpr Vec2 operator+(const Vec2& v) const noexcept { return { x + v.x, y + v.y }; }

		[[nodiscard]] constexpr Vec2 operator-(const Vec2& v) const noexcept { return { x - v.x, y - v.y }; }

		[[nodiscard]] constexpr Vec2 operator-() const noexcept { return { -x, -y }; }

		[[nodiscard]] constexpr Vec2 operator*(double s) const noexcept { return { x * s, y * s }; }

		// Division by zero follows IEEE doubles and gives infinities or NaN rather than an error.
		[[nodiscard]] constexpr Vec2 operator/(double s) const noexcept { return { x / s, y / s }; }

		constexpr Vec2& operator+=(const Vec2& v) noexcept { x += v.x; y += v.y; return *this; }

		constexpr Vec2& operator-=(const Vec2& v) noexcept { x -= v.x; y -= v.y; return *this; }

		constexpr Vec2& operator*=(double s) noexcept { x *= s; y *= s; return *this; }

		// Exact componentwise comparison with no tolerance.
		[[nodiscard]] constexpr bool operator==(const Vec2&) const noexcept = default;

		[[nodiscard]] constexpr double dot(const Vec2& v) const noexcept { return x * v.x + y * v.y; }

		// The squared length skips the square root and is enough for comparing distances: (3,4)
		// gives 25, and length gives 5.
		[[nodiscard]] constexpr double lengthSq() const noexcept { return x * x + y * y; }

		[[nodiscard]] double length() const noexcept { return std::sqrt(lengthSq()); }
	};

	[[nodiscard]] constexpr Vec2 operator*(double s, const Vec2& v) noexcept { return v * s; }

	// Positions in the form the 2D renderer takes them.
	struct Float2
	{
		float x = 0.0f;

		float y = 0.0f;

		constexpr Float2() noexcept = default;

		constexpr Float2(float _x, float _y) noexcept
			: x(_x), y(_y) {}

		// Explicit, since each coordinate is narrowed to float and can lose precision.
		constexpr explicit Float2(const Vec2& v) noexcept
			: x(static_cast<float>(v.x)), y(static_cast<float>(v.y)) {}

		[[nodiscard]] constexpr bool operator==(const Float2&) const noexcept = default;
	};
}

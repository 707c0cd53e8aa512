/*
 * 3D value types: Vec3 holds double coordinates with sums, differences, scaling, dot and cross
 * products. Float3 is a float copy of it made only by explicit conversion.
 */
#pragma once

namespace brx
{
	// A 3D position or direction, used by the 3D renderers.
	struct Vec3
	{
		double x = 0.0;

		double y = 0.0;

		double z = 0.0;

		constexpr Vec3() noexcept = default;

		constexpr Vec3(double _x, double _y, double _z) noexcept
			: x(_x), y(_y), z(_z) {}

		[[nodiscard]] constexpr Vec3 operator+(const Vec3& v) const noexcept { return { x + v.x, y + v.y, z + v.z }; }

		[[nodiscard]] constexpr Vec3 operator-(const Vec3& v) const noexcept { return { x - v.x, y - v.y, z - v.z }; }

		[[nodiscard]] constexpr Vec3 operator*(double s) const noexcept { return { x * s, y * s, z * s }; }

		[[nodiscard]] constexpr bool operator==(const Vec3&) const noexcept = default;

		[[nodiscard]] constexpr double dot(const Vec3& v) const noexcept { return x * v.x + y * v.y + z * v.z; }

		[[nodiscard]] constexpr Vec3 cross(const Vec3& v) const noexcept
		{
			// Right-handed order: (1,0,0) cross (0,1,0) gives (0,0,1), and swapping the operands
			// flips the sign.
			return { y * v.z - z * v.y, z * v.x - x * v.z, x * v.y - y * v.x };
		}
	};

	// Positions and normals in the form the 3D vertex holds them.
	struct Float3
	{
		float x = 0.0f;

		float y = 0.0f;

		float z = 0.0f;

		constexpr Float3() noexcept = default;

		constexpr Float3(float _x, float _y, float _z) noexcept
			: x(_x), y(_y), z(_z) {}

		// Explicit, since narrowing each coordinate to float can lose precision.
		constexpr explicit Float3(const Vec3& v) noexcept
			: x(static_cast<float>(v.x)), y(static_cast<float>(v.y)), z(static_cast<float>(v.z)) {}

		[[nodiscard]] constexpr bool operator==(const Float3&) const noexcept = default;
	};
}

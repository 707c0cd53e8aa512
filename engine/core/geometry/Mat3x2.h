#pragma once
#include "engine/core/geometry/Vec2.h"

namespace brx
{
	// A 2D affine transform of row vectors:
	// (x, y) -> (x * _11 + y * _21 + _31, x * _12 + y * _22 + _32).
	struct Mat3x2
	{
		float _11 = 1.0f, _12 = 0.0f;

		float _21 = 0.0f, _22 = 1.0f;

		float _31 = 0.0f, _32 = 0.0f;

		constexpr Mat3x2() noexcept = default;

		constexpr Mat3x2(float m11, float m12, float m21, float m22, float m31, float m32) noexcept
			: _11(m11), _12(m12), _21(m21), _22(m22), _31(m31), _32(m32) {}

		[[nodiscard]] static constexpr Mat3x2 Identity() noexcept { return {}; }

		[[nodiscard]] static constexpr Mat3x2 Translate(float x, float y) noexcept { return { 1.0f, 0.0f, 0.0f, 1.0f, x, y }; }

		[[nodiscard]] static constexpr Mat3x2 Scale(float s) noexcept { return { s, 0.0f, 0.0f, s, 0.0f, 0.0f }; }

		[[nodiscard]] static constexpr Mat3x2 Scale(float sx, float sy) noexcept { return { sx, 0.0f, 0.0f, sy, 0.0f, 0.0f }; }

		// A positive angle turns clockwise on screen (y down).
		[[nodiscard]] static Mat3x2 Rotate(float angle) noexcept;

		// This transform, then q: a point goes through this one first.
		[[nodiscard]] constexpr Mat3x2 operator*(const Mat3x2& q) const noexcept
		{
			return {
				_11 * q._11 + _12 * q._21,
				_11 * q._12 + _12 * q._22,
				_21 * q._11 + _22 * q._21,
				_21 * q._12 + _22 * q._22,
				_31 * q._11 + _32 * q._21 + q._31,
				_31 * q._12 + _32 * q._22 + q._32 };
		}

		// A singular matrix is not tested for: its inverse holds infinities.
		[[nodiscard]] constexpr Mat3x2 inverse() const noexcept
		{
			const float k = 1.0f / (_11 * _22 - _12 * _21);
			return { _22 * k, -_12 * k, -_21 * k, _11 * k, (_32 * _21 - _22 * _31) * k, (_12 * _31 - _11 * _32) * k };
		}

		[[nodiscard]] constexpr Float2 transform(const Float2& p) const noexcept
		{
			return { p.x * _11 + p.y * _21 + _31, p.x * _12 + p.y * _22 + _32 };
		}

		[[nodiscard]] constexpr Vec2 transform(const Vec2& p) const noexcept
		{
			return { p.x * _11 + p.y * _21 + _31, p.x * _12 + p.y * _22 + _32 };
		}

		[[nodiscard]] constexpr bool operator==(const Mat3x2&) const noexcept = default;
	};
}

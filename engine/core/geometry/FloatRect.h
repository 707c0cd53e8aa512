#pragma once

namespace brx
{
	// Edges rather than a size: the 2D renderer's rectangles and UV
	// rectangles (0, 0, 1, 1 is a whole texture).
	struct FloatRect
	{
		float left = 0.0f;

		float top = 0.0f;

		float right = 0.0f;

		float bottom = 0.0f;

		constexpr FloatRect() noexcept = default;

		constexpr FloatRect(float _left, float _top, float _right, float _bottom) noexcept
			: left(_left), top(_top), right(_right), bottom(_bottom) {}

		[[nodiscard]] constexpr bool operator==(const FloatRect&) const noexcept = default;
	};
}

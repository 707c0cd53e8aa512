#pragma once
#include "engine/core/geometry/Vec2.h"

namespace brx
{
	struct Color;
	class Texture;
	class TexturedQuad;

	// Corners in drawing order; a turned rectangle lists top-left, top-right,
	// bottom-right, bottom-left.
	struct Quad
	{
		Vec2 p0;

		Vec2 p1;

		Vec2 p2;

		Vec2 p3;

		constexpr Quad() noexcept = default;

		constexpr Quad(const Vec2& _p0, const Vec2& _p1, const Vec2& _p2, const Vec2& _p3) noexcept
			: p0(_p0), p1(_p1), p2(_p2), p3(_p3) {}

		// Drawing through the 2D renderer (engine/graphics2d/shape).
		const Quad& draw(const Color& color) const;

		[[nodiscard]] TexturedQuad operator()(const Texture& texture) const;

		[[nodiscard]] constexpr bool operator==(const Quad&) const noexcept = default;
	};
}

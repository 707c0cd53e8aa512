#pragma once
#include "engine/core/geometry/Line.h"
#include "engine/core/geometry/Point.h"
#include "engine/core/geometry/Quad.h"
#include "engine/core/types/Types.h"

namespace brx
{
	struct Color;
	struct ColorF;
	class Texture;
	class TexturedQuad;

	// A pixel rectangle. It holds its left and top edges but not its right and
	// bottom ones; as lines its edges run between the inclusive corners
	// (x + w - 1, y + h - 1).
	struct Rect
	{
		int32 x = 0;

		int32 y = 0;

		int32 w = 0;

		int32 h = 0;

		constexpr Rect() noexcept = default;

		constexpr Rect(int32 _x, int32 _y, int32 _w, int32 _h) noexcept
			: x(_x), y(_y), w(_w), h(_h) {}

		constexpr Rect(const Point& pos, const Size& size) noexcept
			: x(pos.x), y(pos.y), w(size.x), h(size.y) {}

		[[nodiscard]] constexpr Point pos() const noexcept { return { x, y }; }

		[[nodiscard]] constexpr Size size() const noexcept { return { w, h }; }

		[[nodiscard]] constexpr Vec2 center() const noexcept { return { x + w * 0.5, y + h * 0.5 }; }

		// Keeps the size; halves truncate toward zero.
		constexpr Rect& setCenter(const Point& c) noexcept
		{
			x = c.x - w / 2;
			y = c.y - h / 2;
			return *this;
		}

		[[nodiscard]] bool contains(const Point& p) const noexcept;

		[[nodiscard]] Line top() const noexcept;

		[[nodiscard]] Line right() const noexcept;

		[[nodiscard]] Line bottom() const noexcept;

		[[nodiscard]] Line left() const noexcept;

		// Turned about the centre; a positive angle turns clockwise on screen.
		[[nodiscard]] Quad rotated(double angle) const noexcept;

		[[nodiscard]] Quad rotatedAt(const Vec2& pivot, double angle) const noexcept;

		// Drawing through the 2D renderer (engine/graphics2d/shape).
		const Rect& draw(const Color& color) const;

		// Colours clockwise from top-left.
		const Rect& draw(const Color (&colors)[4]) const;

		// inner pixels inside the edge, outer outside it.
		const Rect& drawFrame(double inner, double outer, const Color& color) const;

		const Rect& drawShadow(const Vec2& offset, double blur, double spread, const ColorF& color) const;

		[[nodiscard]] TexturedQuad operator()(const Texture& texture) const;

		// Mouse tests against the cursor in the current cursor transform
		// (engine/graphics2d/shape).
		[[nodiscard]] bool leftClicked() const;

		[[nodiscard]] bool leftPressed() const;

		[[nodiscard]] bool leftReleased() const;

		[[nodiscard]] bool mouseOver() const;

		[[nodiscard]] constexpr bool operator==(const Rect&) const noexcept = default;
	};
}

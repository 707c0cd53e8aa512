/*
 * Draws lines, rectangles, circles and quads, with their frames and shadows, by turning the double
 * geometry into floats and forwarding one call each to the 2D renderer. Each method draws nothing
 * when there is no renderer and returns the shape itself. Rectangle shadows are a nine-slice over
 * the renderer's box-shadow texture. Rect and Quad can also be paired with a texture as a
 * TexturedQuad covering the whole texture.
 */
#include "engine/core/geometry/Circle.h"
#include "engine/core/geometry/Line.h"
#include "engine/core/geometry/Quad.h"
#include "engine/core/geometry/Rect.h"
#include "engine/core/geometry/RectF.h"
#include "engine/graphics2d/renderer2d/CD3D11Renderer2D.h"
#include "engine/graphics2d/shape/Graphics2D.h"

namespace brx
{
	namespace
	{
		// Turns x, y, width and height into left, top, right and bottom: (10, 20, 30, 40) becomes
		// (10, 20, 40, 60).
		[[nodiscard]] FloatRect ToFloatRect(const RectF& r) noexcept
		{
			return { static_cast<float>(r.x), static_cast<float>(r.y), static_cast<float>(r.x + r.w), static_cast<float>(r.y + r.h) };
		}

		[[nodiscard]] FloatQuad ToFloatQuad(const Quad& q) noexcept
		{
			return { { Float2(q.p0), Float2(q.p1), Float2(q.p2), Float2(q.p3) } };
		}

		void DrawShadow(const RectF& rect, const Vec2& offset, const double blur, const double spread, const ColorF& color)
		{
			IBrixRenderer2D* const renderer = detail::Renderer2D();
			if (!renderer || blur < 0.0)
			{
				return;
			}
			// The shadow is moved by offset and grown by e = blur / 2 + spread on every side. Its
			// corner cells are blur wide, capped at half the grown size. For example, a 100 x 50
			// rect with blur 20 and spread 0 grows to 120 x 70 with 20-pixel corners. A negative
			// blur draws nothing.
			const double e = blur * 0.5 + spread;
			const double x0 = rect.x + offset.x - e;
			const double y0 = rect.y + offset.y - e;
			const double w = rect.w + 2 * e;
			const double h = rect.h + 2 * e;
			const double m = std::min({ w / 2, h / 2, blur });
			const float x[4] = { float(x0), float(x0 + m), float(x0 + w - m), float(x0 + w) };
			const float y[4] = { float(y0), float(y0 + m), float(y0 + h - m), float(y0 + h) };
			static constexpr float U[4] = { 0.0f, 0.5f, 0.5f, 1.0f };
			// The same table serves as v, so each corner cell samples a quarter of the texture and
			// the middle cells its centre lines.
			detail::NineSlice(x, y, U, U, color.toColor()).draw(renderer->getBoxShadowTexture());
		}
	}

	const Line& Line::draw(const Color& color) const
	{
		// The thickness defaults to 1.
		return draw(1.0, color);
	}

	const Line& Line::draw(const double thickness, const Color& color) const
	{
		if (IBrixRenderer2D* const renderer = detail::Renderer2D())
		{
			// The same colour is given for both ends.
			renderer->drawLine(Float2(begin), Float2(end), static_cast<float>(thickness), color, color);
		}
		return *this;
	}

	const RectF& RectF::draw(const Color& color) const
	{
		if (IBrixRenderer2D* const renderer = detail::Renderer2D())
		{
			renderer->drawRect(ToFloatRect(*this), color);
		}
		return *this;
	}

	const RectF& RectF::drawShadow(const Vec2& offset, const double blur, const double spread, const ColorF& color) const
	{
		DrawShadow(*this, offset, blur, spread, color);
		return *this;
	}

	const Rect& Rect::draw(const Color& color) const
	{
		RectF(*this).draw(color);
		return *this;
	}

	const Rect& Rect::draw(const Color (&colors)[4]) const
	{
		if (IBrixRenderer2D* const renderer = detail::Renderer2D())
		{
			renderer->drawRect(ToFloatRect(RectF(*this)), colors[0], colors[1], colors[2], colors[3]);
		}
		return *this;
	}

	const Rect& Rect::drawFrame(const double inner, const double outer, const Color& color) const
	{
		if (IBrixRenderer2D* const renderer = detail::Renderer2D())
		{
			// The rectangle is moved in by inner on each side and the thickness is inner + outer.
			// For example, a 10 x 10 rect with inner 2 and outer 3 gives a 6 x 6 rect at (x + 2, y
			// + 2) with thickness 5.
			const FloatRect r(static_cast<float>(x + inner), static_cast<float>(y + inner), static_cast<float>(x + w - inner), static_cast<float>(y + h - inner));
			renderer->drawRectFrame(r, static_cast<float>(inner + outer), color);
		}
		return *this;
	}

	const Rect& Rect::drawShadow(const Vec2& offset, const double blur, const double spread, const ColorF& color) const
	{
		DrawShadow(RectF(*this), offset, blur, spread, color);
		return *this;
	}

	TexturedQuad Rect::operator()(const Texture& texture) const
	{
		// The corners go clockwise from the top left, with the texture's full 0..1 range mapped
		// onto them; the rectangle's centre is passed last.
		const Quad quad(Vec2(x, y), Vec2(x + w, y), Vec2(x + w, y + h), Vec2(x, y + h));
		return TexturedQuad(texture, FloatRect(0, 0, 1, 1), quad, Vec2(x + w / 2, y + h / 2));
	}

	const Circle& Circle::draw(const Color& color) const
	{
		if (IBrixRenderer2D* const renderer = detail::Renderer2D())
		{
			renderer->drawCircle(Float2(center()), static_cast<float>(r), 0, color);
		}
		return *this;
	}

	const Circle& Circle::drawFrame(const double inner, const double outer, const Color& color) const
	{
		if (IBrixRenderer2D* const renderer = detail::Renderer2D())
		{
			// Uses radius r - inner and thickness inner + outer, as Rect::drawFrame does with its
			// sides.
			renderer->drawCircleFrame(Float2(center()), static_cast<float>(r - inner), static_cast<float>(inner + outer), color);
		}
		return *this;
	}

	const Quad& Quad::draw(const Color& color) const
	{
		if (IBrixRenderer2D* const renderer = detail::Renderer2D())
		{
			renderer->drawQuad(ToFloatQuad(*this), color);
		}
		return *this;
	}

	TexturedQuad Quad::operator()(const Texture& texture) const
	{
		// The last argument is the mean of the four corners.
		return TexturedQuad(texture, FloatRect(0, 0, 1, 1), *this, (p0 + p1 + p2 + p3) / 4.0);
	}
}

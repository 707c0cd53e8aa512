/*
 * Builds and draws rounded rectangles and filled polygons through the 2D renderer. A rounded
 * rectangle whose radius, scaled to the screen, is at most 64 is drawn as a nine-slice on the
 * renderer's circle texture; a larger one is drawn as a polygon. For the polygon, MakeCorner
 * samples one quarter arc sized to the on-screen radius, outline mirrors it into four corners, and
 * FanPolygon triangulates the result from its first point. Polygon keeps its outline, holes,
 * indices and a flat list of pointers into them in one shared detail record, which draw hands to
 * the renderer. Nothing is drawn when there is no renderer.
 */
#include "engine/graphics2d/shape/Polygon.h"
#include <cmath>
#include <numbers>
#include "engine/core/geometry/RoundRect.h"
#include "engine/graphics2d/renderer2d/CD3D11Renderer2D.h"
#include "engine/graphics2d/shape/Graphics2D.h"

namespace brx
{
	namespace
	{
		// Returns the renderer's getMaxScale, or 1 without a renderer. MakeCorner and the draw
		// methods multiply radii by it, so curve detail and the nine-slice cut-off follow the
		// drawn size.
		[[nodiscard]] float MaxScale()
		{
			IBrixRenderer2D* const renderer = detail::Renderer2D();
			return renderer ? renderer->getMaxScale() : 1.0f;
		}

		// The corner radius, the outline's radius and its quarter arc (top, clockwise to the right).
		struct Corner
		{
			double m = 0.0;

			double radius = 0.0;

			Array<Vec2> arc;
		};

		[[nodiscard]] Corner MakeCorner(const RoundRect& rr, const double offset)
		{
			Corner c;
			// The radius is clamped to half the width, then half the height, then r. For example,
			// w 100, h 40 and r 30 give m 20.
			c.m = rr.w / 2;
			if (rr.h / 2 < c.m)
			{
				c.m = rr.h / 2;
			}
			if (rr.r < c.m)
			{
				c.m = rr.r;
			}
			// The offset moves the outline in or out while the corner centres stay m in from the
			// edges.
			c.radius = c.m + offset;
			const double d = MaxScale() * c.radius;
			// The point count grows with the on-screen radius d: 3 points up to 1 pixel, 5 up to
			// 6, 8 up to 12, then 0.2 d + 6 capped at 64. For example, d 30 gives 12 points, 90 /
			// 11 degrees apart.
			const uint32 n = d <= 1 ? 3 : d <= 6 ? 5 : d <= 12 ? 8 : static_cast<uint32>(std::min(0.2 * d + 6, 64.0));
			// n is never below 3, so n - 1 is never zero.
			const double step = std::numbers::pi / 2 / (n - 1);
			c.arc.resize(n);
			for (uint32 i = 0; i < n; ++i)
			{
				// Point i lies i * step clockwise from straight up, with y pointing down, so the
				// arc runs from (0, -radius) to (radius, 0).
				c.arc[i] = Vec2(c.radius * std::sin(i * step), -c.radius * std::cos(i * step));
			}
			return c;
		}

		// Triangulates a convex outline as a fan around point 0: n points give the n - 2 triangles
		// (0, t+1, t+2). For example, 12 points give 10 triangles and 30 indices, and fewer than 3
		// points give the empty polygon.
		[[nodiscard]] Polygon FanPolygon(const RoundRect& rr, const Array<Vec2>& outline)
		{
			if (outline.size() < 3)
			{
				return Polygon();
			}
			Array<uint32> indices;
			indices.reserve(3 * (outline.size() - 2));
			for (uint32 t = 0; t + 2 < outline.size(); ++t)
			{
				indices.insert(indices.end(), { 0u, t + 1, t + 2 });
			}
			return Polygon(outline.data(), outline.size(), {}, indices, rr.rect());
		}

		void DrawNineSlice(const RoundRect& rr, const Color& color, const bool topRounded)
		{
			IBrixRenderer2D* const renderer = detail::Renderer2D();
			if (!renderer)
			{
				return;
			}
			// The 4 x 4 grid cuts e in from each edge, so the corner cells are e square and the
			// middle cells stretch. U maps each corner cell onto one quarter of the texture and
			// the middle cells onto its centre line.
			const double e = std::min({ rr.w / 2, rr.h / 2, rr.r });
			const float x[4] = { float(rr.x), float(rr.x + e), float(rr.x + rr.w - e), float(rr.x + rr.w) };
			const float y[4] = { float(rr.y), float(rr.y + e), float(rr.y + rr.h - e), float(rr.y + rr.h) };
			static constexpr float U[4] = { 0.0f, 0.5f, 0.5f, 1.0f };
			// With topRounded, the bottom two rows sample v 0.5 like the middle row, so the bottom
			// corners are filled square from the texture's centre.
			static constexpr float TopRoundedV[4] = { 0.0f, 0.5f, 0.5f, 0.5f };
			detail::NineSlice(x, y, U, topRounded ? TopRoundedV : U, color).draw(renderer->getCircleTexture());
		}
	}

	Polygon::Polygon()
		: m_detail(std::make_shared<PolygonDetail>()) {}

	Polygon::Polygon(const Vec2* outer, const size_t count, const Array<Array<Vec2>>& holes, const Array<uint32>& indices, const RectF& boundingRect)
		: m_detail(std::make_shared<PolygonDetail>())
	{
		// outer and holes are copied into the detail before points is built, so the pointers refer
		// to the shared copies. Polygon copies share that same detail.
		m_detail->outer.assign(outer, outer + count);
		m_detail->holes = holes;
		m_detail->indices = indices;
		m_detail->boundingRect = boundingRect;
		for (const Vec2& p : m_detail->outer)
		{
			m_detail->points.push_back(&p);
		}
		for (const Array<Vec2>& hole : m_detail->holes)
		{
			for (const Vec2& p : hole)
			{
				m_detail->points.push_back(&p);
			}
		}
	}

	const Polygon& Polygon::draw(const Color& color) const
	{
		IBrixRenderer2D* const renderer = detail::Renderer2D();
		if (!renderer || isEmpty())
		{
			return *this;
		}
		if (m_detail->points.empty())
		{
			renderer->drawPolygon(m_detail->outer, none, m_detail->indices, &color, 1);
		}
		else
		{
			// points lists the outer vertices and then the hole vertices, in the order the indices
			// count them.
			renderer->drawPolygon(m_detail->points, none, m_detail->indices, &color, 1);
		}
		return *this;
	}

	Array<Vec2> RoundRect::outline(const double offset) const
	{
		const Corner c = MakeCorner(*this, offset);
		const Array<Vec2>& q = c.arc;
		const size_t n = q.size();
		// The four corner centres, each m in from its edges.
		const double xl = x + c.m, xr = x + w - c.m, yt = y + c.m, yb = y + h - c.m;
		// When h / 2 equals the outline radius, the forward loops leave out q[n - 1]. With offset
		// 0, h 40 and m 20, the right side has zero length and that point would repeat the
		// bottom-right corner's first point.
		const bool fullHeight = h / 2 == c.radius;
		const bool fullWidth = w / 2 == c.radius;
		Array<Vec2> points;
		points.reserve(4 * n);
		// The corners go top-right, bottom-right, bottom-left, top-left. Forward loops run the arc
		// outward, reversed loops run it back, and the flipped signs mirror it into each quadrant,
		// so the outline goes clockwise on a y-down screen.
		for (size_t i = 0; i < n - (fullHeight ? 1 : 0); ++i)
		{
			points.emplace_back(xr + q[i].x, yt + q[i].y);
		}
		// i-- > k counts down from n - 1 to k, so with fullWidth the point q[0], which would
		// repeat the next corner's first point, is left out.
		for (size_t i = n; i-- > (fullWidth ? 1u : 0u);)
		{
			points.emplace_back(xr + q[i].x, yb - q[i].y);
		}
		for (size_t i = 0; i < n - (fullHeight ? 1 : 0); ++i)
		{
			points.emplace_back(xl - q[i].x, yb - q[i].y);
		}
		for (size_t i = n; i-- > (fullWidth ? 1u : 0u);)
		{
			points.emplace_back(xl - q[i].x, yt + q[i].y);
		}
		return points;
	}

	Array<Vec2> RoundRect::outlineTopRounded(const double offset) const
	{
		const Corner c = MakeCorner(*this, offset);
		const Array<Vec2>& q = c.arc;
		const size_t n = q.size();
		const double xl = x + c.m, xr = x + w - c.m, yt = y + c.m;
		const bool fullWidth = w / 2 == c.radius;
		Array<Vec2> points;
		for (size_t i = 0; i < n; ++i)
		{
			points.emplace_back(xr + q[i].x, yt + q[i].y);
		}
		// Only the top corners are arcs; the bottom is closed by the rectangle's own two bottom
		// corners, so it needs no fullHeight check.
		points.emplace_back(x + w, y + h);
		points.emplace_back(x, y + h);
		for (size_t i = n; i-- > (fullWidth ? 1u : 0u);)
		{
			points.emplace_back(xl - q[i].x, yt + q[i].y);
		}
		return points;
	}

	Polygon RoundRect::asPolygon() const
	{
		// A zero or negative half-width, half-height or radius gives the empty polygon instead of
		// an outline.
		if (std::min({ w / 2, h / 2, r }) <= 0)
		{
			return Polygon();
		}
		return FanPolygon(*this, outline());
	}

	Polygon RoundRect::asPolygonTopRounded() const
	{
		if (std::min({ w / 2, h / 2, r }) <= 0)
		{
			return Polygon();
		}
		return FanPolygon(*this, outlineTopRounded());
	}

	const RoundRect& RoundRect::draw(const Color& color) const
	{
		// Radii above 64 screen pixels are triangulated; smaller ones use the nine-slice. For
		// example, r 40 at scale 2 gives 80 and takes the polygon path.
		if (MaxScale() * r > 64)
		{
			asPolygon().draw(color);
		}
		else
		{
			DrawNineSlice(*this, color, false);
		}
		return *this;
	}

	const RoundRect& RoundRect::drawTopRounded(const Color& color) const
	{
		if (MaxScale() * r > 64)
		{
			asPolygonTopRounded().draw(color);
		}
		else
		{
			DrawNineSlice(*this, color, true);
		}
		return *this;
	}

	const RoundRect& RoundRect::drawFrame(const double inner, const double outer, const Color& color) const
	{
		IBrixRenderer2D* const renderer = detail::Renderer2D();
		if (!renderer || (w == 0 && h == 0))
		{
			return *this;
		}
		// The closed line follows an outline offset by (outer - inner) / 2, with width inner +
		// outer, so it reaches inner inside and outer outside the edge. For example, inner 2 and
		// outer 4 give offset 1 and width 6, covering -2 to +4.
		const Array<Vec2> points = outline((outer - inner) / 2);
		renderer->drawLineString(points.data(), static_cast<uint16>(points.size()), none, static_cast<float>(inner + outer), color, true);
		return *this;
	}
}

/*
 * Builds 2D shape geometry for the renderer. Each draw reserves vertex and index space, writes
 * positions, UVs and colors into it, offsets its indices by the reservation's base vertex, and
 * then calls addDraw with the index count and pixel mode. Curved shapes pick their segment count
 * from the radius times the command list's scale estimate, so small on-screen curves use fewer
 * segments. Line strings first drop near-duplicate points and add points at sharp joins, then
 * build mitered quads. When a reservation fails, the shape is dropped and nothing is recorded.
 */
#include <cmath>
#include "engine/graphics2d/renderer2d/CD3D11Renderer2D.h"

namespace brx
{
	namespace
	{
		constexpr float TwoPi = 6.2831855f;

		constexpr float HalfPi = 1.5707964f;

		constexpr float Pi = 3.1415927f;

		[[nodiscard]] inline Float2 Add(const Float2& a, const Float2& b) noexcept { return { a.x + b.x, a.y + b.y }; }

		[[nodiscard]] inline Float2 Sub(const Float2& a, const Float2& b) noexcept { return { a.x - b.x, a.y - b.y }; }

		[[nodiscard]] inline Float2 Mul(const Float2& a, const float s) noexcept { return { a.x * s, a.y * s }; }

		[[nodiscard]] inline float Dot(const Float2& a, const Float2& b) noexcept { return a.x * b.x + a.y * b.y; }

		[[nodiscard]] inline float LengthSq(const Float2& a) noexcept { return Dot(a, a); }

		[[nodiscard]] inline Float2 Normalize(const Float2& a) noexcept
		{
			const float length = std::sqrt(LengthSq(a));
			return { a.x / length, a.y / length };
		}

		// The unit normal used by the line string: (-t.y, t.x).
		[[nodiscard]] inline Float2 Normal(const Float2& t) noexcept { return { -t.y, t.x }; }

		// The sine term is subtracted, so on a y-down screen theta 0 lies to the right of o, π/2
		// lies directly above it, and angles increase counter-clockwise.
		[[nodiscard]] inline Float2 OnCircle(const Float2& o, const float theta, const float rx, const float ry) noexcept
		{
			return { o.x + static_cast<float>(std::cos(static_cast<double>(theta))) * rx,
				o.y - static_cast<float>(std::sin(static_cast<double>(theta))) * ry };
		}

		// Forms triangles a-b-c and c-b-d, so b and c share the diagonal edge; e.g. base 10 with
		// corners 0, 1, 2, 3 gives 10, 11, 12, 12, 11, 13.
		inline void SetQuadIndices(uint32* i, const uint32 base, const uint32 a, const uint32 b, const uint32 c, const uint32 d) noexcept
		{
			i[0] = base + a;
			i[1] = base + b;
			i[2] = base + c;
			i[3] = base + c;
			i[4] = base + b;
			i[5] = base + d;
		}

		// A ring of n point pairs (inner, outer); segment k joins pair k to pair k + 1.
		void SetRingIndices(uint32* indices, const uint32 base, const uint32 segments, const uint32 vertexCount, const bool wrap) noexcept
		{
			for (uint32 k = 0; k < segments; ++k)
			{
				const uint32 v = 2 * k;
				// With wrap, the pair after the last one is pair 0; e.g. 4 pairs (8 vertices) make
				// segment 3 use vertices 6, 7, 0 and 1. Without wrap, the caller must supply
				// segments + 1 pairs.
				const auto at = [&](const uint32 i) { return wrap ? i % vertexCount : i; };
				SetQuadIndices(indices + 6 * k, base, at(v), at(v + 1), at(v + 2), at(v + 3));
			}
		}
	}

	namespace detail
	{
		// Grows linearly from 18 and is capped at 255; e.g. a scaled radius of 100 gives 100 ×
		// 0.225 + 18 = 40.5, which truncates to 40.
		uint32 PlainSegmentCount(const float scaledRadius) noexcept
		{
			return static_cast<uint32>(std::min(255.0f, scaledRadius * 0.225f + 18.0f));
		}

		// Small radii get fixed counts of 4, 7 or 11. Above 8 the plain formula applies and starts
		// at 19 (8.x × 0.225 + 18 ≈ 19.8), so the count never drops below 4.
		uint32 SteppedSegmentCount(const float scaledRadius) noexcept
		{
			if (scaledRadius <= 1.0f)
			{
				return 4;
			}
			if (scaledRadius <= 6.0f)
			{
				return 7;
			}
			if (scaledRadius <= 8.0f)
			{
				return 11;
			}
			return PlainSegmentCount(scaledRadius);
		}

		// Scales the stepped count by the arc's share of a half turn, capped at 1, with a floor of
		// 3; e.g. radius 100 and angle π/4 give 40 × 0.25 = 10.
		uint32 ArcSegmentCount(const float scaledRadius, const float angle) noexcept
		{
			return static_cast<uint32>(std::max(3.0f, static_cast<float>(SteppedSegmentCount(scaledRadius)) * std::min(1.0f, std::abs(angle) / Pi)));
		}
	}

	void CD3D11Renderer2D::drawTriangle(const Triangle& triangle, const Color& c0, const Color& c1, const Color& c2)
	{
		Renderer2DReservation r;
		if (!reserve(3, 3, r))
		{
			return;
		}
		r.vertices[0] = { Float2(triangle.p0), {}, c0 };
		r.vertices[1] = { Float2(triangle.p1), {}, c1 };
		r.vertices[2] = { Float2(triangle.p2), {}, c2 };
		r.indices[0] = r.baseVertex;
		r.indices[1] = r.baseVertex + 1;
		r.indices[2] = r.baseVertex + 2;
		m_commands.addDraw(3, Renderer2DVSMode::Sprite, Renderer2DPSMode::Shape);
	}

	void CD3D11Renderer2D::drawTriangle(const Triangle& triangle, const Color& color)
	{
		drawTriangle(triangle, color, color, color);
	}

	void CD3D11Renderer2D::drawLine(const Float2& begin, const Float2& end, const float thickness, const Color& beginColor, const Color& endColor)
	{
		const Float2 d = Sub(end, begin);
		const float length = std::sqrt(LengthSq(d));
		// Two equal ends have no direction; such a line would only produce NaN vertices.
		if (!(length > 0.0f))
		{
			return;
		}
		Renderer2DReservation r;
		if (!reserve(4, 6, r))
		{
			return;
		}
		// t is the unit direction and n the half-thickness side offset. Both ends are pushed out
		// by h along t, so the quad overhangs each end; e.g. begin (0,0), end (10,0) and thickness
		// 2 give corners at x = -1 and x = 11, y = ±1.
		const Float2 t = Mul(d, 1.0f / length);
		const float h = thickness * 0.5f;
		const Float2 n = Mul(Float2(t.y, -t.x), h);
		const Float2 b = Sub(begin, Mul(t, h));
		const Float2 e = Add(end, Mul(t, h));
		r.vertices[0] = { Add(b, n), {}, beginColor };
		r.vertices[1] = { Sub(b, n), {}, beginColor };
		r.vertices[2] = { Add(e, n), {}, endColor };
		r.vertices[3] = { Sub(e, n), {}, endColor };
		SetQuadIndices(r.indices, r.baseVertex, 0, 1, 2, 3);
		m_commands.addDraw(6, Renderer2DVSMode::Sprite, Renderer2DPSMode::Shape);
	}

	void CD3D11Renderer2D::drawRect(const FloatRect& rect, const Color& c0, const Color& c1, const Color& c2, const Color& c3)
	{
		Renderer2DReservation r;
		if (!reserve(4, 6, r))
		{
			return;
		}
		r.vertices[0] = { { rect.left, rect.top }, {}, c0 };
		r.vertices[1] = { { rect.right, rect.top }, {}, c1 };
		// Slots run top-left, top-right, bottom-left, bottom-right, so the colors c0 to c3 go
		// clockwise from the top-left and c3 is placed in slot 2.
		r.vertices[2] = { { rect.left, rect.bottom }, {}, c3 };
		r.vertices[3] = { { rect.right, rect.bottom }, {}, c2 };
		SetQuadIndices(r.indices, r.baseVertex, 0, 1, 2, 3);
		m_commands.addDraw(6, Renderer2DVSMode::Sprite, Renderer2DPSMode::Shape);
	}

	void CD3D11Renderer2D::drawRect(const FloatRect& rect, const Color& color)
	{
		drawRect(rect, color, color, color, color);
	}

	void CD3D11Renderer2D::drawRectFrame(const FloatRect& inner, const float w, const Color& color)
	{
		Renderer2DReservation r;
		if (!reserve(8, 24, r))
		{
			return;
		}
		// inner is the hole, and the frame extends w outward on every side; even-numbered
		// positions are outer corners and odd-numbered ones are inner corners.
		const float l = inner.left, t = inner.top, rr = inner.right, b = inner.bottom;
		const Float2 positions[8] = { { l - w, t - w }, { l, t }, { l - w, b + w }, { l, b }, { rr + w, t - w }, { rr, t }, { rr + w, b + w }, { rr, b } };
		for (uint32 i = 0; i < 8; ++i)
		{
			r.vertices[i] = { positions[i], {}, color };
		}
		// Two triangles per side, in the order left, top, right, bottom, each pair joining two
		// outer corners with their inner corners.
		static constexpr uint32 Indices[24] = { 0, 1, 2, 3, 2, 1, 0, 4, 1, 5, 1, 4, 5, 4, 7, 6, 7, 4, 3, 7, 2, 6, 2, 7 };
		for (uint32 i = 0; i < 24; ++i)
		{
			r.indices[i] = r.baseVertex + Indices[i];
		}
		m_commands.addDraw(24, Renderer2DVSMode::Sprite, Renderer2DPSMode::Shape);
	}

	void CD3D11Renderer2D::drawCircle(const Float2& o, const float radius, const uint32 quality, const Color& color)
	{
		const float absRadius = std::abs(radius);
		const float s = getMaxScale() * absRadius;
		// Quality 2 always uses the textured quad, and quality 0 uses it up to a scaled radius of
		// 64; any other quality, or a larger circle, goes to drawEllipse; e.g. radius 40 at scale
		// 2 gives 80 and uses the ellipse.
		if (quality == 2 || (quality == 0 && s <= 64.0f))
		{
			Renderer2DReservation r;
			if (!reserve(4, 6, r))
			{
				return;
			}
			// The quad covers the bounding square with UVs 0 to 1 and is drawn with
			// m_circleTexture, using the pixel mode that useTexture returns.
			r.vertices[0] = { { o.x - absRadius, o.y - absRadius }, { 0, 0 }, color };
			r.vertices[1] = { { o.x + absRadius, o.y - absRadius }, { 1, 0 }, color };
			r.vertices[2] = { { o.x - absRadius, o.y + absRadius }, { 0, 1 }, color };
			r.vertices[3] = { { o.x + absRadius, o.y + absRadius }, { 1, 1 }, color };
			SetQuadIndices(r.indices, r.baseVertex, 0, 1, 2, 3);
			m_commands.addDraw(6, Renderer2DVSMode::Sprite, useTexture(m_circleTexture));
			return;
		}
		drawEllipse(o, radius, radius, color);
	}

	void CD3D11Renderer2D::drawEllipse(const Float2& o, const float rx, const float ry, const Color& color)
	{
		// Vertex 0 is the center, and rim vertices 1 to n start at angle 0. Triangle i joins rim
		// points i + 1 and (i + 1) % n + 1 through the center, so the last triangle closes back on
		// rim point 1. A scaled radius of 100 gives n = 40, 41 vertices and 120 indices.
		const uint32 n = detail::PlainSegmentCount(std::max(std::abs(rx), std::abs(ry)) * getMaxScale());
		Renderer2DReservation r;
		if (!reserve(n + 1, 3 * n, r))
		{
			return;
		}
		r.vertices[0] = { o, {}, color };
		const float step = TwoPi / static_cast<float>(n);
		for (uint32 i = 1; i <= n; ++i)
		{
			r.vertices[i] = { OnCircle(o, static_cast<float>(i - 1) * step, rx, ry), {}, color };
		}
		for (uint32 i = 0; i < n; ++i)
		{
			r.indices[3 * i] = r.baseVertex + i + 1;
			r.indices[3 * i + 1] = r.baseVertex;
			r.indices[3 * i + 2] = r.baseVertex + (i + 1) % n + 1;
		}
		m_commands.addDraw(3 * n, Renderer2DVSMode::Sprite, Renderer2DPSMode::Shape);
	}

	void CD3D11Renderer2D::drawEllipseFrame(const Float2& o, const float rx, const float ry, const float w, const Color& color)
	{
		const float outerX = rx + w;
		const float outerY = ry + w;
		// The count is taken from the outer radii, so a thick frame gets more segments. Vertices
		// alternate inner and outer at each angle, and the wrapped ring closes the last segment
		// onto the first pair.
		const uint32 n = detail::SteppedSegmentCount(std::max(std::abs(outerX), std::abs(outerY)) * getMaxScale());
		Renderer2DReservation r;
		if (!reserve(2 * n, 6 * n, r))
		{
			return;
		}
		const float step = TwoPi / static_cast<float>(n);
		for (uint32 i = 0; i < n; ++i)
		{
			// The ring starts one step before angle 0.
			const float theta = (static_cast<float>(i) - 1.0f) * step;
			r.vertices[2 * i] = { OnCircle(o, theta, rx, ry), {}, color };
			r.vertices[2 * i + 1] = { OnCircle(o, theta, outerX, outerY), {}, color };
		}
		SetRingIndices(r.indices, r.baseVertex, n, 2 * n, true);
		m_commands.addDraw(6 * n, Renderer2DVSMode::Sprite, Renderer2DPSMode::Shape);
	}

	void CD3D11Renderer2D::drawCircleFrame(const Float2& o, const float innerRadius, const float thickness, const Color& color)
	{
		// innerRadius is the hole's radius, and the ring grows outward by thickness.
		drawEllipseFrame(o, innerRadius, innerRadius, thickness, color);
	}

	void CD3D11Renderer2D::drawCirclePie(const Float2& o, const float radius, const float startAngle, float angle, const Color& color)
	{
		// A zero angle returns before clamping; any other angle is limited to one full turn in
		// either direction.
		if (angle == 0.0f)
		{
			return;
		}
		angle = std::clamp(angle, -TwoPi, TwoPi);
		const uint32 d = detail::ArcSegmentCount(getMaxScale() * radius, angle);
		Renderer2DReservation r;
		if (!reserve(d + 1, 3 * (d - 1), r))
		{
			return;
		}
		r.vertices[0] = { o, {}, color };
		// Converts a clockwise-from-top angle to OnCircle's counter-clockwise-from-right angle, so
		// rim points run from startAngle + angle back to startAngle.
		const float start = HalfPi - (startAngle + angle);
		for (uint32 i = 1; i <= d; ++i)
		{
			// d rim points split the arc into d − 1 spans, so the first and last points land
			// exactly on the arc ends; e.g. d = 10 over π/4 steps by π/36. Since d is at least 3,
			// there are always at least two triangles.
			const float theta = static_cast<float>(i - 1) * angle / static_cast<float>(d - 1) + start;
			r.vertices[i] = { OnCircle(o, theta, radius, radius), {}, color };
		}
		for (uint32 i = 0; i + 1 < d; ++i)
		{
			r.indices[3 * i] = r.baseVertex + i + 1;
			r.indices[3 * i + 1] = r.baseVertex;
			r.indices[3 * i + 2] = r.baseVertex + i + 2;
		}
		m_commands.addDraw(3 * (d - 1), Renderer2DVSMode::Sprite, Renderer2DPSMode::Shape);
	}

	void CD3D11Renderer2D::drawCircleArc(const Float2& o, const float innerRadius, const float startAngle, float angle, const float thickness, const Color& color)
	{
		angle = std::clamp(angle, -TwoPi, TwoPi);
		const float outer = innerRadius + thickness;
		// Unlike the pie, the count is not scaled by the angle, so a short arc gets as many
		// segments as a full ring. n pairs give n − 1 quads with no wrap; e.g. n = 4 gives 8
		// vertices and 18 indices.
		const uint32 n = detail::SteppedSegmentCount(getMaxScale() * outer);
		Renderer2DReservation r;
		if (!reserve(2 * n, 6 * (n - 1), r))
		{
			return;
		}
		const float start = HalfPi - (startAngle + angle);
		for (uint32 i = 0; i < n; ++i)
		{
			const float theta = static_cast<float>(i) * angle / static_cast<float>(n - 1) + start;
			r.vertices[2 * i] = { OnCircle(o, theta, innerRadius, innerRadius), {}, color };
			r.vertices[2 * i + 1] = { OnCircle(o, theta, outer, outer), {}, color };
		}
		SetRingIndices(r.indices, r.baseVertex, n - 1, 2 * n, false);
		m_commands.addDraw(6 * (n - 1), Renderer2DVSMode::Sprite, Renderer2DPSMode::Shape);
	}

	void CD3D11Renderer2D::drawQuad(const FloatQuad& quad, const Color& c0, const Color& c1, const Color& c2, const Color& c3)
	{
		Renderer2DReservation r;
		if (!reserve(4, 6, r))
		{
			return;
		}
		r.vertices[0] = { quad.p[0], {}, c0 };
		r.vertices[1] = { quad.p[1], {}, c1 };
		// Slots 2 and 3 take p[3] and p[2], so the triangles are p0-p1-p3 and p3-p1-p2, sharing
		// the p1-p3 edge; each color stays with its own corner.
		r.vertices[2] = { quad.p[3], {}, c3 };
		r.vertices[3] = { quad.p[2], {}, c2 };
		SetQuadIndices(r.indices, r.baseVertex, 0, 1, 2, 3);
		m_commands.addDraw(6, Renderer2DVSMode::Sprite, Renderer2DPSMode::Shape);
	}

	void CD3D11Renderer2D::drawQuad(const FloatQuad& quad, const Color& color)
	{
		drawQuad(quad, color, color, color, color);
	}

	void CD3D11Renderer2D::drawLineString(const Vec2* points, const uint32 count, const Optional<Float2>& offset, const float thickness, const Color& color, const bool closed)
	{
		if (!points || count < 2)
		{
			return;
		}
		// s serves both as a squared-distance threshold for dropping points and as the distance of
		// extra join points. It is 0.01 divided by the scale, e.g. 0.005 at scale 2.
		const float s = static_cast<float>(0.01 / static_cast<double>(getMaxScale()));
		Array<Float2>& k = m_cleanedPoints;
		k.clear();
		k.push_back(Float2(points[0]));
		// An interior point is dropped when its squared distance from the previous input point is
		// under s. The first point always stays, and the last point is compared with the
		// second-to-last input point, not with the last point kept.
		for (uint32 i = 1; i + 1 < count; ++i)
		{
			if (LengthSq(Sub(Float2(points[i]), Float2(points[i - 1]))) >= s)
			{
				k.push_back(Float2(points[i]));
			}
		}
		if (LengthSq(Sub(Float2(points[count - 1]), Float2(points[count - 2]))) >= s)
		{
			k.push_back(Float2(points[count - 1]));
		}
		// For a closed string, a final point lying on the first one is removed, since the closing
		// segment already joins them.
		if (closed && k.size() >= 2 && LengthSq(Sub(k.back(), k.front())) <= s)
		{
			k.pop_back();
		}
		if (k.size() < 2)
		{
			return;
		}

		// Sharp joins get one extra point so that the miter stays short.
		const size_t m = k.size();
		// A join is sharp when the unit vectors towards the two neighbours have a dot product
		// above 0.55, i.e. an inner angle under about 57°. The extra point lies s away along the
		// normalized sum of the incoming and outgoing directions, and its side is flipped by where
		// next falls along that sum and by sign.
		const auto extraPoint = [&](const Float2& previous, const Float2& at, const Float2& next, const float sign, Float2& extra) -> bool
		{
			const Float2 u1 = Normalize(Sub(previous, at));
			const Float2 u2 = Normalize(Sub(next, at));
			if (!(Dot(u1, u2) > 0.55f))
			{
				return false;
			}
			const Float2 b = Normalize(Add(Normalize(Sub(at, previous)), u2));
			// A NaN sum means the path turns straight back on itself, so the extra point is
			// instead nudged 0.001 sideways from the incoming direction.
			if (std::isnan(b.x) || std::isnan(b.y))
			{
				const Float2 d = Normalize(Sub(at, previous));
				extra = Add(at, Mul(Float2(-d.y, d.x), 0.001f * sign));
				return true;
			}
			const float side = Dot(Sub(next, at), b) >= 0.0f ? 1.0f : -1.0f;
			extra = Add(at, Mul(b, s * side * sign));
			return true;
		};
		Array<Float2>& q = m_joinPoints;
		q.clear();
		q.push_back(k[0]);
		// Joins cover every interior point and, for a closed string, the last point too, whose
		// next neighbour wraps to k[0]. The join at k[0] is handled after the loop with sign −1,
		// and its extra point is appended at the end.
		const size_t lastJoin = m - 2 + (closed ? 1 : 0);
		for (size_t j = 1; j <= lastJoin; ++j)
		{
			q.push_back(k[j]);
			Float2 extra;
			if (extraPoint(k[j - 1], k[j], k[(j + 1) % m], 1.0f, extra))
			{
				q.push_back(extra);
			}
		}
		if (!closed)
		{
			q.push_back(k[m - 1]);
		}
		else
		{
			Float2 extra;
			if (extraPoint(k[m - 1], k[0], k[1], -1.0f, extra))
			{
				q.push_back(extra);
			}
		}

		const uint32 pointCount = static_cast<uint32>(q.size());
		// Open strings get pointCount − 1 quads, and closed ones add one from the last point back
		// to the first; e.g. 5 closed points give 5 quads, 10 vertices and 30 indices.
		const uint32 segments = pointCount - 1 + (closed ? 1 : 0);
		Renderer2DReservation r;
		if (!reserve(2 * pointCount, 6 * segments, r))
		{
			return;
		}
		const float h = thickness * 0.5f;
		for (uint32 i = 0; i < pointCount; ++i)
		{
			Float2 a;
			Float2 b;
			const bool end = !closed && (i == 0 || i == pointCount - 1);
			if (end)
			{
				// An open end is cut square, perpendicular to its end segment, with no extension
				// past the point.
				const Float2 t = i == 0 ? Normalize(Sub(q[1], q[0])) : Normalize(Sub(q[i], q[i - 1]));
				const Float2 n = Mul(Normal(t), h);
				a = Sub(q[i], n);
				b = Add(q[i], n);
			}
			else
			{
				const Float2& previous = q[(i + pointCount - 1) % pointCount];
				const Float2& next = q[(i + 1) % pointCount];
				const Float2 tIn = Normalize(Sub(q[i], previous));
				const Float2 tOut = Normalize(Sub(next, q[i]));
				// Inner points use a miter: the offset runs along the normal of the averaged
				// tangent and is lengthened by 1 / cos of half the turn, so both edges keep
				// half-thickness h; e.g. a 90° turn gives h√2.
				const Float2 mt = Normal(Normalize(Add(tIn, tOut)));
				const float length = h / Dot(mt, Normal(tIn));
				a = Sub(q[i], Mul(mt, length));
				b = Add(q[i], Mul(mt, length));
			}
			if (offset)
			{
				a = Add(a, *offset);
				b = Add(b, *offset);
			}
			r.vertices[2 * i] = { a, {}, color };
			r.vertices[2 * i + 1] = { b, {}, color };
		}
		SetRingIndices(r.indices, r.baseVertex, segments, 2 * pointCount, true);
		m_commands.addDraw(6 * segments, Renderer2DVSMode::Sprite, Renderer2DPSMode::Shape);
	}

	namespace
	{
		// Lets drawPoints read arrays of pointers and arrays of values with the same code.
		[[nodiscard]] inline const Vec2& PointAt(const Array<const Vec2*>& points, const size_t i) noexcept { return *points[i]; }

		[[nodiscard]] inline const Vec2& PointAt(const Array<Vec2>& points, const size_t i) noexcept { return points[i]; }
	}

	template <class Points, class Transform>
	void CD3D11Renderer2D::drawPoints(const Points& points, const Array<uint32>& indices, const Color* colors, const uint32 colorCount, Transform transform)
	{
		Renderer2DReservation r;
		// Empty points, null colors or a failed reservation draw nothing. With colorCount 1 every
		// vertex takes colors[0]; otherwise colors needs one entry per point.
		if (points.empty() || !colors || !reserve(static_cast<uint32>(points.size()), static_cast<uint32>(indices.size()), r))
		{
			return;
		}
		for (size_t j = 0; j < points.size(); ++j)
		{
			r.vertices[j] = { transform(Float2(PointAt(points, j))), {}, colorCount == 1 ? colors[0] : colors[j] };
		}
		for (size_t j = 0; j < indices.size(); ++j)
		{
			// Each index is relative to points and must be below points.size(), because it is
			// offset into this reservation's vertices.
			r.indices[j] = r.baseVertex + indices[j];
		}
		m_commands.addDraw(static_cast<uint32>(indices.size()), Renderer2DVSMode::Sprite, Renderer2DPSMode::Shape);
	}

	void CD3D11Renderer2D::drawPolygonTransformed(const Array<const Vec2*>& points, const float sine, const float cosine, const Float2& offset,
		const Array<uint32>& indices, const Color* colors, const uint32 colorCount)
	{
		// Rotates each point by the given sine and cosine, then translates it by offset; e.g. sine
		// 1 and cosine 0 map (1, 0) to (0, 1) before the offset.
		drawPoints(points, indices, colors, colorCount,
			[&](const Float2& p) { return Float2(p.x * cosine - p.y * sine + offset.x, p.x * sine + p.y * cosine + offset.y); });
	}

	void CD3D11Renderer2D::drawPolygonTransformed(const Array<Vec2>& points, const float sine, const float cosine, const Float2& offset,
		const Array<uint32>& indices, const Color* colors, const uint32 colorCount)
	{
		drawPoints(points, indices, colors, colorCount,
			[&](const Float2& p) { return Float2(p.x * cosine - p.y * sine + offset.x, p.x * sine + p.y * cosine + offset.y); });
	}

	void CD3D11Renderer2D::drawPolygon(const Array<const Vec2*>& points, const Optional<Float2>& offset, const Array<uint32>& indices, const Color* colors, const uint32 colorCount)
	{
		const Float2 shift = offset ? *offset : Float2();
		drawPoints(points, indices, colors, colorCount, [&](const Float2& p) { return Add(p, shift); });
	}

	void CD3D11Renderer2D::drawPolygon(const Array<Vec2>& points, const Optional<Float2>& offset, const Array<uint32>& indices, const Color* colors, const uint32 colorCount)
	{
		const Float2 shift = offset ? *offset : Float2();
		drawPoints(points, indices, colors, colorCount, [&](const Float2& p) { return Add(p, shift); });
	}

	void CD3D11Renderer2D::drawTexturedQuad(const Texture& texture, const FloatQuad& quad, const FloatRect& uv, const Color& color)
	{
		Renderer2DReservation r;
		if (!reserve(4, 6, r))
		{
			return;
		}
		r.vertices[0] = { quad.p[0], { uv.left, uv.top }, color };
		r.vertices[1] = { quad.p[1], { uv.right, uv.top }, color };
		// UV corners follow the same slot swap as drawQuad: left-top with p[0], right-top with
		// p[1], left-bottom with p[3] and right-bottom with p[2].
		r.vertices[2] = { quad.p[3], { uv.left, uv.bottom }, color };
		r.vertices[3] = { quad.p[2], { uv.right, uv.bottom }, color };
		SetQuadIndices(r.indices, r.baseVertex, 0, 1, 2, 3);
		m_commands.addDraw(6, Renderer2DVSMode::Sprite, useTexture(texture));
	}

	void CD3D11Renderer2D::drawTexturedRect(const Texture& texture, const FloatRect& rect, const FloatRect& uv, const Color& color)
	{
		Renderer2DReservation r;
		if (!reserve(4, 6, r))
		{
			return;
		}
		Vertex2D* const v = r.vertices;
		v[0] = { { rect.left, rect.top }, { uv.left, uv.top }, color };
		v[1] = { { rect.right, rect.top }, { uv.right, uv.top }, color };
		v[2] = { { rect.left, rect.bottom }, { uv.left, uv.bottom }, color };
		v[3] = { { rect.right, rect.bottom }, { uv.right, uv.bottom }, color };
		SetQuadIndices(r.indices, r.baseVertex, 0, 1, 2, 3);
		m_commands.addDraw(6, Renderer2DVSMode::Sprite, useTexture(texture));
	}

	void CD3D11Renderer2D::drawVertices(const Optional<Texture>& texture, const VertexList2D& list, const uint32 firstIndex, uint32 indexCount,
		const Optional<Float2>& offset, const Optional<Color>& color)
	{
		const uint32 available = static_cast<uint32>(list.indices.size());
		// An empty index list, or a start at or past its end, draws nothing. indexCount is clamped
		// to what remains; e.g. 30 indices with first 24 and count 100 draw 6.
		if (list.indices.empty() || firstIndex >= available)
		{
			return;
		}
		indexCount = std::min(indexCount, available - firstIndex);
		Renderer2DReservation r;
		if (!reserve(static_cast<uint32>(list.vertices.size()), indexCount, r))
		{
			return;
		}
		// Every list vertex is copied even when only part of the index range is drawn, so the
		// selected indices still address the right vertices.
		std::copy(list.vertices.begin(), list.vertices.end(), r.vertices);
		if (offset || color)
		{
			for (size_t i = 0; i < list.vertices.size(); ++i)
			{
				if (offset)
				{
					r.vertices[i].pos = Add(r.vertices[i].pos, *offset);
				}
				if (color)
				{
					// color replaces each vertex's color rather than tinting it.
					r.vertices[i].color = *color;
				}
			}
		}
		for (uint32 i = 0; i < indexCount; ++i)
		{
			r.indices[i] = r.baseVertex + list.indices[firstIndex + i];
		}
		m_commands.addDraw(indexCount, Renderer2DVSMode::Sprite, texture ? useTexture(*texture) : Renderer2DPSMode::Shape);
	}

	void CD3D11Renderer2D::drawVertices(const Optional<Texture>& texture, const VertexList2D& list, const Optional<Float2>& offset, const Optional<Color>& color)
	{
		// Draws the list's whole index range.
		drawVertices(texture, list, 0, static_cast<uint32>(list.indices.size()), offset, color);
	}
}

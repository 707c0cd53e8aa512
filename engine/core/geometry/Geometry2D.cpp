#include "engine/core/geometry/Geometry2D.h"
#include <algorithm>
#include <cmath>

namespace brx::Geometry2D
{
	namespace
	{
		// Closed ranges [min(a0, a1), max(a0, a1)] and [min(b0, b1), max(b0, b1)] share a value.
		bool RangesOverlap(const double a0, const double a1, const double b0, const double b1) noexcept
		{
			return std::max(std::min(a0, a1), std::min(b0, b1)) <= std::min(std::max(a0, a1), std::max(b0, b1));
		}

		// p is known to lie on the infinite line through a and b.
		bool OnSegment(const Vec2& p, const Vec2& a, const Vec2& b) noexcept
		{
			return RangesOverlap(p.x, p.x, a.x, b.x) && RangesOverlap(p.y, p.y, a.y, b.y);
		}

		double Cross(const Vec2& u, const Vec2& v) noexcept
		{
			return u.x * v.y - u.y * v.x;
		}
	}

	bool Intersect(const RectF& a, const Vec2& b) noexcept { return a.contains(b); }
	bool Intersect(const Vec2& a, const RectF& b) noexcept { return b.contains(a); }

	bool Intersect(const Rect& a, const Point& b) noexcept { return a.contains(b); }
	bool Intersect(const Point& a, const Rect& b) noexcept { return b.contains(a); }

	bool Intersect(const Circle& a, const Vec2& b) noexcept
	{
		const double dx = b.x - a.x;
		const double dy = b.y - a.y;
		return dx * dx + dy * dy <= a.r * a.r;
	}

	bool Intersect(const Vec2& a, const Circle& b) noexcept { return Intersect(b, a); }

	bool Intersect(const RectF& a, const Circle& b) noexcept
	{
		const double hw = a.w / 2;
		const double dx = std::fabs(b.x - a.x - hw);
		if (dx > b.r + hw)
		{
			return false;
		}
		const double hh = a.h / 2;
		const double dy = std::fabs(b.y - a.y - hh);
		if (dy > b.r + hh)
		{
			return false;
		}
		if (hw >= dx || hh >= dy)
		{
			return true;
		}
		const double cx = dx - hw;
		const double cy = dy - hh;
		return b.r * b.r >= cx * cx + cy * cy;
	}

	bool Intersect(const Circle& a, const RectF& b) noexcept { return Intersect(b, a); }

	bool Intersect(const Rect& a, const Rect& b) noexcept
	{
		// Sums in 64 bits: a rectangle may reach the end of the int32 range.
		const int64 ax = a.x, ay = a.y, bx = b.x, by = b.y;
		return ax < bx + b.w && bx < ax + a.w && ay < by + b.h && by < ay + a.h;
	}

	bool Intersect(const Line& a, const Line& b) noexcept
	{
		const Vec2 A = a.begin, B = a.end, C = b.begin, D = b.end;
		const Vec2 d = C - A;
		const Vec2 ad = B - A;
		const Vec2 bd = D - C;
		const double s = ad.y * d.x - ad.x * d.y;
		const double t = bd.y * d.x - bd.x * d.y;
		const double den = ad.x * bd.y - ad.y * bd.x;

		// A segment of zero length is a point: it meets the other segment
		// when it lies on it.
		if (ad.x == 0.0 && ad.y == 0.0)
		{
			return (Cross(bd, A - C) == 0.0) && OnSegment(A, C, D);
		}
		if (s == 0.0)
		{
			// C lies on a's line. Crossing lines meet there, so C must lie on a;
			// collinear segments meet when their extents overlap, whichever
			// argument comes first.
			if (den != 0.0)
			{
				return OnSegment(C, A, B);
			}
			return RangesOverlap(A.x, B.x, C.x, D.x) && RangesOverlap(A.y, B.y, C.y, D.y);
		}
		if (den == 0.0)
		{
			return false;
		}
		const double q = 1.0 / den;
		const double tq = t * q;
		const double sq = s * q;
		return (0.0 <= tq && tq <= 1.0) && (0.0 <= sq && sq <= 1.0);
	}

	bool Intersect(const Line& a, const RectF& b) noexcept
	{
		// The edges run at x + w - 1 and y + h - 1, so a segment can end inside
		// without crossing one: either end inside counts, whatever its direction.
		return Intersect(a, b.top()) || Intersect(a, b.right()) || Intersect(a, b.bottom()) || Intersect(a, b.left())
			|| b.contains(a.begin) || b.contains(a.end);
	}

	bool Intersect(const RectF& a, const Line& b) noexcept { return Intersect(b, a); }

	bool Intersect(const Line& a, const Triangle& b) noexcept
	{
		return Intersect(a, Line(b.p0, b.p1)) || Intersect(a, Line(b.p1, b.p2)) || Intersect(a, Line(b.p2, b.p0))
			|| b.contains(a.begin);
	}

	bool Intersect(const Triangle& a, const Line& b) noexcept { return Intersect(b, a); }
}

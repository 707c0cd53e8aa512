/*
 * Renders signed-distance shapes into a premultiplied floating-point canvas. Each shape builder
 * returns a distance lambda with bounds, and Union, Subtract and Grown combine shapes by min, max
 * and offset. fill scans the pixels inside a shape's scaled bounds, turns distance into coverage
 * and blends. draw composites one canvas over another, and toImage unpremultiplies into 8-bit
 * colour.
 */
#include "tools/content/Canvas.h"
#include <algorithm>
#include <cmath>
#include <numbers>

namespace brx::content
{
	Vec Rotated(Vec v, double degrees)
	{
		const double r = degrees * std::numbers::pi / 180.0;
		const double c = std::cos(r), s = std::sin(r);
		return { v.x * c - v.y * s, v.x * s + v.y * c };
	}

	Shape Circle(Vec centre, double radius)
	{
		// The distance is the distance from the centre minus the radius, and the bounds are the
		// enclosing square.
		return { [=](Vec p) { return std::hypot(p.x - centre.x, p.y - centre.y) - radius; },
			{ centre.x - radius, centre.y - radius }, { centre.x + radius, centre.y + radius } };
	}

	Shape Box(Vec topLeft, Vec size, double radius)
	{
		const Vec half = size * 0.5;
		const Vec centre = topLeft + half;
		// The radius is capped at half the shorter side, so a 10 x 4 box asked for radius 5 uses
		// 2.
		radius = std::min(radius, std::min(half.x, half.y));
		return { [=](Vec p) {
				// q measures how far the point lies past the rectangle shrunk by the radius.
				// Outside, the distance is the length of q's positive parts; inside, it is the
				// larger negative part.
				const double qx = std::abs(p.x - centre.x) - half.x + radius;
				const double qy = std::abs(p.y - centre.y) - half.y + radius;
				const double outside = std::hypot(std::max(qx, 0.0), std::max(qy, 0.0));
				return outside + std::min(std::max(qx, qy), 0.0) - radius;
			},
			topLeft, topLeft + size };
	}

	Shape Capsule(Vec a, Vec b, double radius)
	{
		return { [=](Vec p) {
				const Vec pa = p - a, ba = b - a;
				const double len2 = ba.x * ba.x + ba.y * ba.y;
				// h is the clamped projection onto the segment; when a equals b it is 0 and the
				// shape is a circle.
				const double h = len2 > 0.0 ? std::clamp((pa.x * ba.x + pa.y * ba.y) / len2, 0.0, 1.0) : 0.0;
				return std::hypot(pa.x - ba.x * h, pa.y - ba.y * h) - radius;
			},
			{ std::min(a.x, b.x) - radius, std::min(a.y, b.y) - radius },
			{ std::max(a.x, b.x) + radius, std::max(a.y, b.y) + radius } };
	}

	Shape Polygon(std::vector<Vec> points)
	{
		// Needs at least one point. The bounds are the min and max over all points.
		Vec lo = points.front(), hi = points.front();
		for (const Vec& v : points)
		{
			lo = { std::min(lo.x, v.x), std::min(lo.y, v.y) };
			hi = { std::max(hi.x, v.x), std::max(hi.y, v.y) };
		}
		return { [points = std::move(points)](Vec p) {
				// The unsigned distance is the nearest edge, and the sign comes from an even-odd
				// crossing count of a ray toward +x.
				double d = 1e30;
				bool inside = false;
				const size_t n = points.size();
				for (size_t i = 0, j = n - 1; i < n; j = i++)
				{
					const Vec a = points[j], b = points[i];
					const Vec e = b - a, w = p - a;
					const double len2 = e.x * e.x + e.y * e.y;
					const double h = len2 > 0.0 ? std::clamp((w.x * e.x + w.y * e.y) / len2, 0.0, 1.0) : 0.0;
					d = std::min(d, std::hypot(w.x - e.x * h, w.y - e.y * h));
					// The first test only passes when a.y differs from b.y, so the division has a
					// non-zero divisor.
					if (((a.y > p.y) != (b.y > p.y)) && (p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x))
					{
						inside = !inside;
					}
				}
				return inside ? -d : d;
			},
			lo, hi };
	}

	Shape Union(Shape a, Shape b)
	{
		const Vec lo{ std::min(a.min.x, b.min.x), std::min(a.min.y, b.min.y) };
		const Vec hi{ std::max(a.max.x, b.max.x), std::max(a.max.y, b.max.y) };
		return { [a = std::move(a.distance), b = std::move(b.distance)](Vec p) { return std::min(a(p), b(p)); }, lo, hi };
	}

	Shape Subtract(Shape a, Shape b)
	{
		// The difference lies inside a, so a's bounds still hold.
		const Vec lo = a.min, hi = a.max;
		return { [a = std::move(a.distance), b = std::move(b.distance)](Vec p) { return std::max(a(p), -b(p)); }, lo, hi };
	}

	Shape Grown(Shape shape, double amount)
	{
		// Bounds grow only for positive amounts; a shrunk shape still fits the old bounds.
		const Vec grow{ std::max(amount, 0.0), std::max(amount, 0.0) };
		const Vec lo = shape.min - grow, hi = shape.max + grow;
		return { [d = std::move(shape.distance), amount](Vec p) { return d(p) - amount; }, lo, hi };
	}

	Paint Rgb(int r, int g, int b, int a)
	{
		return { r / 255.0, g / 255.0, b / 255.0, a / 255.0 };
	}

	Paint Mix(Paint a, Paint b, double t)
	{
		return { a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t };
	}

	Canvas::Canvas(int width, int height, double unit)
		: m_width(width), m_height(height), m_unit(unit), m_pixels(static_cast<size_t>(width) * height, Paint{ 0, 0, 0, 0 }) {}

	void Canvas::blend(int x, int y, Paint paint, double coverage)
	{
		// Coverage scales the alpha, then the source-over blend runs on premultiplied values.
		const double a = paint.a * coverage;
		if (a <= 0.0)
		{
			return;
		}
		Paint& d = m_pixels[static_cast<size_t>(y) * m_width + x];
		d.r = paint.r * a + d.r * (1.0 - a);
		d.g = paint.g * a + d.g * (1.0 - a);
		d.b = paint.b * a + d.b * (1.0 - a);
		d.a = a + d.a * (1.0 - a);
	}

	void Canvas::fill(const Shape& shape, const std::function<Paint(Vec)>& paint)
	{
		// Bounds are scaled to pixels and widened by one pixel for the soft edge, then clamped to
		// the canvas.
		const int x0 = std::max(0, static_cast<int>(std::floor(shape.min.x * m_unit)) - 1);
		const int y0 = std::max(0, static_cast<int>(std::floor(shape.min.y * m_unit)) - 1);
		const int x1 = std::min(m_width, static_cast<int>(std::ceil(shape.max.x * m_unit)) + 1);
		const int y1 = std::min(m_height, static_cast<int>(std::ceil(shape.max.y * m_unit)) + 1);
		for (int y = y0; y < y1; ++y)
		{
			for (int x = x0; x < x1; ++x)
			{
				const Vec p{ (x + 0.5) / m_unit, (y + 0.5) / m_unit };
				// One pixel of soft edge, measured in pixels.
				const double coverage = std::clamp(0.5 - shape.distance(p) * m_unit, 0.0, 1.0);
				if (coverage > 0.0)
				{
					blend(x, y, paint(p), coverage);
				}
			}
		}
	}

	void Canvas::fill(const Shape& shape, Paint paint)
	{
		fill(shape, [paint](Vec) { return paint; });
	}

	void Canvas::fillOutlined(const Shape& shape, Paint paint, Paint outline, double width)
	{
		// The grown shape is drawn first in the outline colour, so the shape painted over it
		// leaves a ring `width` units wide.
		fill(Grown(shape, width), outline);
		fill(shape, paint);
	}

	void Canvas::draw(const Canvas& other, int x, int y, bool mirror)
	{
		for (int sy = 0; sy < other.m_height; ++sy)
		{
			for (int sx = 0; sx < other.m_width; ++sx)
			{
				// Mirroring reverses the source columns. Source pixels are already premultiplied,
				// so they are added without scaling.
				const int tx = x + (mirror ? other.m_width - 1 - sx : sx);
				const int ty = y + sy;
				if (tx < 0 || ty < 0 || tx >= m_width || ty >= m_height)
				{
					continue;
				}
				const Paint s = other.m_pixels[static_cast<size_t>(sy) * other.m_width + sx];
				Paint& d = m_pixels[static_cast<size_t>(ty) * m_width + tx];
				d.r = s.r + d.r * (1.0 - s.a);
				d.g = s.g + d.g * (1.0 - s.a);
				d.b = s.b + d.b * (1.0 - s.a);
				d.a = s.a + d.a * (1.0 - s.a);
			}
		}
	}

	Image Canvas::toImage() const
	{
		Image image(m_width, m_height);
		for (int y = 0; y < m_height; ++y)
		{
			for (int x = 0; x < m_width; ++x)
			{
				const Paint p = m_pixels[static_cast<size_t>(y) * m_width + x];
				const auto channel = [](double v) { return static_cast<uint8>(std::lround(std::clamp(v, 0.0, 1.0) * 255.0)); };
				// Straight alpha in the file; fully transparent pixels keep black.
				const double inv = p.a > 0.0 ? 1.0 / p.a : 0.0;
				image(x, y) = Color(channel(p.r * inv), channel(p.g * inv), channel(p.b * inv), channel(p.a));
			}
		}
		return image;
	}
}

#pragma once
#include <functional>
#include <vector>
#include "engine/core/color/Color.h"
#include "engine/data/image/Image.h"

// A small vector painter for the generated content. Shapes are signed distance
// functions in design units; coverage comes from the distance, so edges are
// anti-aliased at any output size and one design renders at 16 px or 1024 px.
namespace brx::content
{
	struct Vec
	{
		double x = 0.0;

		double y = 0.0;
	};

	inline Vec operator+(Vec a, Vec b) { return { a.x + b.x, a.y + b.y }; }

	inline Vec operator-(Vec a, Vec b) { return { a.x - b.x, a.y - b.y }; }

	inline Vec operator*(Vec a, double s) { return { a.x * s, a.y * s }; }

	// Rotates by degrees; y points down, so positive turns clockwise on screen.
	Vec Rotated(Vec v, double degrees);

	// Signed distance (negative inside, positive outside, in design units) and
	// the bounds outside which the shape covers nothing.
	struct Shape
	{
		std::function<double(Vec)> distance;

		Vec min;

		Vec max;
	};

	Shape Circle(Vec centre, double radius);

	// Axis-aligned box with rounded corners.
	Shape Box(Vec topLeft, Vec size, double radius = 0.0);

	// A thick line with round ends.
	Shape Capsule(Vec a, Vec b, double radius);

	// Any simple polygon, points in order.
	Shape Polygon(std::vector<Vec> points);

	Shape Union(Shape a, Shape b);

	Shape Subtract(Shape a, Shape b);

	// Grows (positive) or shrinks the shape.
	Shape Grown(Shape shape, double amount);

	// Straight-alpha paint in 0..1.
	struct Paint
	{
		double r = 0.0;

		double g = 0.0;

		double b = 0.0;

		double a = 1.0;
	};

	Paint Rgb(int r, int g, int b, int a = 255);

	// Mixes two paints, t = 0 gives a.
	Paint Mix(Paint a, Paint b, double t);

	class Canvas
	{
	public:
		// unit: pixels per design unit.
		Canvas(int width, int height, double unit = 1.0);

		int width() const { return m_width; }

		int height() const { return m_height; }

		double unit() const { return m_unit; }

		void fill(const Shape& shape, Paint paint);

		// Paint chosen per point, for gradients.
		void fill(const Shape& shape, const std::function<Paint(Vec)>& paint);

		// The outline colour spreads by `outline` design units around the shape.
		void fillOutlined(const Shape& shape, Paint paint, Paint outline, double width);

		// Copies another canvas over this one, its top-left at the pixel offset, optionally mirrored.
		void draw(const Canvas& other, int x, int y, bool mirror = false);

		Image toImage() const;

	private:
		void blend(int x, int y, Paint paint, double coverage);

		int m_width;

		int m_height;

		double m_unit;

		// Premultiplied while painting, so blending stays exact.
		std::vector<Paint> m_pixels;
	};
}

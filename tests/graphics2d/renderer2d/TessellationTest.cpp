/*
 * Checks the vertices and indices that the 2D renderer writes into its batch for each shape, with
 * no device involved. Each test empties the batch with discard, draws, and then compares counts,
 * positions, colours or indices, which the fixture helpers read straight from the batch.
 * SegmentCountRules pins the per-radius segment counts that the shape cases rest on.
 */
#include <gtest/gtest.h>
#include <cmath>
#include <functional>
#include <numbers>
#include "engine/graphics2d/renderer2d/CD3D11Renderer2D.h"

namespace brx
{
	namespace
	{
		constexpr Color White(255, 255, 255, 255);

		// A renderer on its own: its batch and command list work without a device.
		class Tessellation : public testing::Test
		{
		protected:
			void SetUp() override
			{
				// discard empties the batch, so each test's first shape starts at vertex 0.
				renderer.discard();
			}

			[[nodiscard]] uint32 vertices() const { return const_cast<CD3D11Renderer2D&>(renderer).getBatch().vertexCount(); }

			[[nodiscard]] uint32 indices() const { return const_cast<CD3D11Renderer2D&>(renderer).getBatch().indexCount(); }

			[[nodiscard]] const Vertex2D& vertex(const size_t i) { return renderer.getBatch().vertices()[i]; }

			CD3D11Renderer2D renderer;
		};

		void ExpectAt(const Vertex2D& v, const float x, const float y)
		{
			EXPECT_NEAR(v.pos.x, x, 1e-4f);
			EXPECT_NEAR(v.pos.y, y, 1e-4f);
		}
	}

	TEST_F(Tessellation, VertexAndIndexCountsOfEachShape)
	{
		const Float2 o(100, 100);
		// A closed fan has a centre plus one rim point per segment and 3 indices per segment, so
		// 36 segments give 37 and 108. A frame has two points and 6 indices per segment, so 40
		// segments give 80 and 240. A pie's 20 rim points make 19 triangles, which gives 21
		// vertices and 57 indices.
		const struct
		{
			const char* name;
			float scale;
			std::function<void(CD3D11Renderer2D&)> draw;
			uint32 vertices;
			uint32 indices;
		} cases[] = {
			{ "triangle", 1, [](auto& r) { r.drawTriangle(Triangle(Vec2(0, 0), Vec2(1, 0), Vec2(0, 1)), White); }, 3, 3 },
			{ "rect frame", 1, [](auto& r) { r.drawRectFrame(FloatRect(0, 0, 10, 10), 2, White); }, 8, 24 },
			{ "small circle is one textured quad", 1, [&](auto& r) { r.drawCircle(o, 10, 0, White); }, 4, 6 },
			{ "circle at scale 8 is a fan of 36", 8, [&](auto& r) { r.drawCircle(o, 10, 0, White); }, 37, 108 },
			{ "fan of radius 1000", 1, [&](auto& r) { r.drawCircle(o, 1000, 1, White); }, 244, 729 },
			{ "fan capped at 255", 1, [&](auto& r) { r.drawCircle(o, 2000, 1, White); }, 256, 765 },
			{ "circle frame of outer radius 0.5", 1, [&](auto& r) { r.drawCircleFrame(o, 0.25f, 0.25f, White); }, 8, 24 },
			{ "circle frame of outer radius 5", 1, [&](auto& r) { r.drawCircleFrame(o, 4, 1, White); }, 14, 42 },
			{ "circle frame of outer radius 7.5", 1, [&](auto& r) { r.drawCircleFrame(o, 7, 0.5f, White); }, 22, 66 },
			{ "circle frame of outer radius 100", 1, [&](auto& r) { r.drawCircleFrame(o, 90, 10, White); }, 80, 240 },
			{ "quarter pie of radius 100", 1, [&](auto& r) { r.drawCirclePie(o, 100, 0, std::numbers::pi_v<float> / 2, White); }, 21, 57 },
			{ "pie of angle 0", 1, [&](auto& r) { r.drawCirclePie(o, 100, 0, 0, White); }, 0, 0 },
			{ "pie of angle 10 is a full turn", 1, [&](auto& r) { r.drawCirclePie(o, 100, 0, 10, White); }, 41, 117 },
			{ "quarter arc keeps its pairs", 1, [&](auto& r) { r.drawCircleArc(o, 90, 0, std::numbers::pi_v<float> / 2, 10, White); }, 80, 234 },
			{ "ellipse", 1, [&](auto& r) { r.drawEllipse(o, 100, 40, White); }, 41, 120 },
			{ "ellipse frame", 1, [&](auto& r) { r.drawEllipseFrame(o, 90, 30, 10, White); }, 80, 240 },
			{ "line", 1, [](auto& r) { r.drawLine(Float2(0, 0), Float2(10, 0), 2, White, White); }, 4, 6 },
			{ "line without length", 1, [](auto& r) { r.drawLine(Float2(3, 3), Float2(3, 3), 2, White, White); }, 0, 0 },
		};
		for (const auto& c : cases)
		{
			renderer.discard();
			// Each case sets its own transform, so the scale of 8 does not carry into the cases
			// after it.
			renderer.setTransform(Mat3x2::Scale(c.scale));
			// Radius 10 is one textured quad at scale 1 but a 36-segment fan at scale 8, so the
			// transform enters the segment count.
			c.draw(renderer);
			EXPECT_EQ(vertices(), c.vertices) << c.name;
			EXPECT_EQ(indices(), c.indices) << c.name;
		}
	}

	TEST_F(Tessellation, LineHasSquareCapsAndItsEndColours)
	{
		const Color red(255, 0, 0), blue(0, 0, 255);
		renderer.drawLine(Float2(0, 0), Float2(10, 0), 2, red, blue);
		// Thickness 2 gives a half-width of 1, and the square caps push each end out by 1, so x
		// runs from -1 to 11.
		ExpectAt(vertex(0), -1, -1);
		ExpectAt(vertex(1), -1, 1);
		ExpectAt(vertex(2), 11, -1);
		ExpectAt(vertex(3), 11, 1);
		EXPECT_EQ(vertex(0).color, red);
		EXPECT_EQ(vertex(1).color, red);
		// Vertices 0 and 1 sit at the start and take its colour, and vertex 3 at the end takes the
		// end colour.
		EXPECT_EQ(vertex(3).color, blue);
	}

	TEST_F(Tessellation, RectangleCornersAndColours)
	{
		const Color c0(1, 0, 0), c1(2, 0, 0), c2(3, 0, 0), c3(4, 0, 0);
		renderer.drawRect(FloatRect(1, 2, 5, 8), c0, c1, c2, c3);
		// The four numbers are read as left, top, right and bottom: (1, 2, 5, 8) puts the far
		// corner at (5, 8), not (6, 10).
		ExpectAt(vertex(0), 1, 2);
		ExpectAt(vertex(1), 5, 2);
		ExpectAt(vertex(2), 1, 8);
		ExpectAt(vertex(3), 5, 8);
		// The bottom corners swap: colours go clockwise, vertices row by row.
		EXPECT_EQ(vertex(2).color, c3);
		EXPECT_EQ(vertex(3).color, c2);
		const Array<uint32>& i = renderer.getBatch().indices();
		// The quad is two triangles that share the edge from vertex 1 to vertex 2.
		EXPECT_EQ((Array<uint32>(i.begin(), i.begin() + 6)), (Array<uint32>{ 0, 1, 2, 2, 1, 3 }));
	}

	TEST_F(Tessellation, CircleFanStartsAtAngleZeroAndPieRunsFromTheEnd)
	{
		renderer.drawCircle(Float2(0, 0), 100, 1, White);
		ExpectAt(vertex(0), 0, 0);
		// Vertex 0 is the centre, and the first rim point lies at angle 0 on the positive x axis.
		ExpectAt(vertex(1), 100, 0);
		renderer.discard();
		// Angles are clockwise from 12 o'clock: a quarter pie from 0 ends at 3 o'clock and its rim starts there.
		renderer.drawCirclePie(Float2(0, 0), 100, 0, std::numbers::pi_v<float> / 2, White);
		ExpectAt(vertex(1), 100, 0);
		// Vertex 20 is the last of the 20 rim points and lies at 12 o'clock, the pie's start
		// angle.
		ExpectAt(vertex(20), 0, -100);
	}

	TEST_F(Tessellation, LineStrings)
	{
		const struct
		{
			const char* name;
			Array<Vec2> points;
			bool closed;
			uint32 vertices;
		} cases[] = {
			{ "middle point too close to the first is dropped", { Vec2(0, 0), Vec2(0.05, 0), Vec2(10, 0) }, false, 4 },
			{ "closed square: four mitred segments", { Vec2(0, 0), Vec2(10, 0), Vec2(10, 10), Vec2(0, 10) }, true, 8 },
			{ "hairpin gains an extra point", { Vec2(0, 0), Vec2(10, 0), Vec2(0, 1) }, false, 8 },
			{ "one point draws nothing", { Vec2(0, 0) }, false, 0 },
		};
		for (const auto& c : cases)
		{
			renderer.discard();
			renderer.drawLineString(c.points.data(), static_cast<uint32>(c.points.size()), none, 2, White, c.closed);
			EXPECT_EQ(vertices(), c.vertices) << c.name;
			// Each kept point gives two vertices, and n points make n - 1 segments when open or n
			// when closed, with 6 indices each. The hairpin's 8 vertices are 4 points, so it has 3
			// segments and 18 indices.
			const uint32 segments = c.vertices == 0 ? 0 : c.vertices / 2 - 1 + (c.closed ? 1 : 0);
			EXPECT_EQ(indices(), 6 * segments) << c.name;
		}
		renderer.discard();
		const Array<Vec2> square = { Vec2(0, 0), Vec2(10, 0), Vec2(10, 10), Vec2(0, 10) };
		renderer.drawLineString(square.data(), 4, none, 2, White, true);
		// The mitre at the first corner reaches one half-thickness out on both sides.
		ExpectAt(vertex(0), -1, -1);
		ExpectAt(vertex(1), 1, 1);
	}

	TEST_F(Tessellation, PolygonColoursAndVertexListRanges)
	{
		const Array<Vec2> points = { Vec2(0, 0), Vec2(10, 0), Vec2(0, 10) };
		const Array<uint32> triangle = { 0, 1, 2 };
		const Color colors[3] = { Color(1, 0, 0), Color(2, 0, 0), Color(3, 0, 0) };
		// The single colour goes to all three vertices, and the offset (5, 5) moves (10, 0) to
		// (15, 5).
		renderer.drawPolygon(points, Float2(5, 5), triangle, colors, 1);
		EXPECT_EQ(vertex(2).color, colors[0]);
		ExpectAt(vertex(1), 15, 5);
		// The second polygon is appended as vertices 3 to 5, and each takes its own colour.
		renderer.drawPolygon(points, none, triangle, colors, 3);
		EXPECT_EQ(vertex(5).color, colors[2]);

		renderer.discard();
		VertexList2D list;
		list.vertices.resize(9);
		list.indices = { 0, 1, 2, 3, 4, 5, 6, 7, 8 };
		// Start 4 with count 10 runs past the 9 indices, so only the 5 indices from 4 to 8 are
		// taken, keeping the list's values.
		renderer.drawVertices(none, list, 4, 10, none, Color(9, 9, 9));
		EXPECT_EQ(indices(), 5u);
		EXPECT_EQ(renderer.getBatch().indices()[0], 4u);
		EXPECT_EQ(vertex(8).color, Color(9, 9, 9));
		// Start 9 is past the last index, so the call adds nothing.
		renderer.drawVertices(none, list, 9, 1, none, none);
		EXPECT_EQ(indices(), 5u);
	}

	TEST_F(Tessellation, SegmentCountRules)
	{
		// Segment counts 4, 7, 11 and 40 give the circle-frame cases their 8, 14, 22 and 80
		// vertices.
		EXPECT_EQ(detail::SteppedSegmentCount(0.5f), 4u);
		EXPECT_EQ(detail::SteppedSegmentCount(5.0f), 7u);
		EXPECT_EQ(detail::SteppedSegmentCount(7.5f), 11u);
		EXPECT_EQ(detail::SteppedSegmentCount(100.0f), 40u);
		EXPECT_EQ(detail::PlainSegmentCount(0.0f), 18u);
		EXPECT_EQ(detail::ArcSegmentCount(100.0f, std::numbers::pi_v<float> / 2), 20u);
		// Even a short arc of a tiny radius gets 3 segments here.
		EXPECT_EQ(detail::ArcSegmentCount(1.0f, 0.01f), 3u);
	}
}

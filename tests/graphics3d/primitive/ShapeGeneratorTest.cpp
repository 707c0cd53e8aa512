/*
 * Tests the MeshData shape generators on the CPU arrays they return: counts and clamping, vertices
 * at known spots, triangle winding against the normals, and bounds. As the count cases show,
 * sphere quality is clamped to between 4 and 100, and segment counts to between 4 and 1000. Every
 * index must name an existing vertex.
 */
#include <gtest/gtest.h>
#include <cmath>
#include <functional>
#include <string>
#include "engine/graphics3d/mesh/MeshData.h"

namespace brx
{
	namespace
	{
		// A label, a maker and the expected counts. Worked: sphere quality 24 gives 25 × 49 = 1225
		// vertices and 12 × 576 = 6912 indices; quality 500 clamps to 100, giving 101 × 201 and
		// 120000.
		struct CountCase
		{
			const char* name;
			std::function<MeshData()> make;
			size_t vertices;
			size_t indices;
		};

		// Sphere: (q + 1)(2q + 1) vertices, 12 q^2 indices; disc 2n + 2 and 6n; cylinder 4n + 4 and 12n; cone 3n + 3 and 6n.
		const CountCase CountCases[] = {
			{ "box", [] { return MeshData::Box(Vec3(2, 4, 6)); }, 24, 36 },
			{ "rectangle", [] { return MeshData::Rectangle(Vec2(2, 1)); }, 8, 12 },
			{ "sphere quality 0 is 4", [] { return MeshData::Sphere(1, 0); }, 45, 192 },
			{ "sphere quality 3 is 4", [] { return MeshData::Sphere(1, 3); }, 45, 192 },
			{ "sphere quality 24", [] { return MeshData::Sphere(1, 24); }, 1225, 6912 },
			{ "sphere quality 500 is 100", [] { return MeshData::Sphere(1, 500); }, 101 * 201, 120000 },
			{ "disc segments 2 is 4", [] { return MeshData::Disc(1, ShapeFacing::Up, 2); }, 10, 24 },
			{ "disc segments 5000 is 1000", [] { return MeshData::Disc(1, ShapeFacing::Up, 5000); }, 2002, 6000 },
			{ "cylinder segments 4", [] { return MeshData::Cylinder(1, 1, 4); }, 20, 48 },
			{ "cylinder segments 2 is 4", [] { return MeshData::Cylinder(1, 1, 2); }, 20, 48 },
			{ "cylinder segments 5000 is 1000", [] { return MeshData::Cylinder(1, 1, 5000); }, 4004, 12000 },
			{ "cone segments 4", [] { return MeshData::Cone(1, 1, 4); }, 15, 24 },
			{ "cone segments 2 is 4", [] { return MeshData::Cone(1, 1, 2); }, 15, 24 },
			{ "cone segments 5000 is 1000", [] { return MeshData::Cone(1, 1, 5000); }, 3003, 6000 },
		};

		void ExpectVertex(const MeshVertex& v, const Float3& position, const Float3& normal, const Float2& uv, const std::string& where)
		{
			EXPECT_FLOAT_EQ(v.position.x, position.x) << where;
			EXPECT_FLOAT_EQ(v.position.y, position.y) << where;
			EXPECT_FLOAT_EQ(v.position.z, position.z) << where;
			EXPECT_NEAR(v.normal.x, normal.x, 1e-6) << where;
			EXPECT_NEAR(v.normal.y, normal.y, 1e-6) << where;
			EXPECT_NEAR(v.normal.z, normal.z, 1e-6) << where;
			EXPECT_FLOAT_EQ(v.texcoord.x, uv.x) << where;
			EXPECT_FLOAT_EQ(v.texcoord.y, uv.y) << where;
		}

		Float3 Sub(const Float3& a, const Float3& b) { return Float3(a.x - b.x, a.y - b.y, a.z - b.z); }

		Float3 Cross(const Float3& a, const Float3& b) { return Float3(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x); }

		float Dot(const Float3& a, const Float3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
	}

	TEST(ShapeGenerators, CountsAndClamps)
	{
		for (const CountCase& c : CountCases)
		{
			const MeshData data = c.make();
			EXPECT_EQ(data.vertices.size(), c.vertices) << c.name;
			EXPECT_EQ(data.indices.size(), c.indices) << c.name;
			for (const uint32 index : data.indices)
			{
				// ASSERT stops the loop at the first index past the vertices.
				ASSERT_LT(index, data.vertices.size()) << c.name;
			}
		}
	}

	TEST(ShapeGenerators, SpotVertices)
	{
		const MeshData box = MeshData::Box(Vec3(2, 4, 6));
		// Size (2, 4, 6) spans ±1, ±2 and ±3 about the origin, so corners sit on those values.
		ExpectVertex(box.vertices[0], { -1, 2, -3 }, { 0, 0, -1 }, { 0, 0 }, "box face 0 vertex 0");
		const MeshData inside = MeshData::Box(Vec3(2, 4, 6), true);
		// Inside-out keeps the same indices and the face-0 normal, but starts at the opposite
		// corner with u running to -1, so the winding turns inward through the positions.
		ExpectVertex(inside.vertices[0], { 1, -2, 3 }, { 0, 0, -1 }, { 0, 0 }, "inside-out face 0 vertex 0");
		EXPECT_FLOAT_EQ(inside.vertices[1].texcoord.x, -1.0f) << "inside-out face 0 vertex 1";
		EXPECT_EQ(box.indices, inside.indices);

		const MeshData up = MeshData::Rectangle(Vec2(2, 1));
		// The 2 by 1 rectangle lies in y = 0; vertices 4 to 7 are its downward-facing side.
		ExpectVertex(up.vertices[0], { -1, 0, 0.5f }, { 0, 1, 0 }, { 0, 0 }, "rectangle vertex 0");
		ExpectVertex(up.vertices[3], { 1, 0, -0.5f }, { 0, 1, 0 }, { 1, 1 }, "rectangle vertex 3");
		for (size_t i = 4; i < 8; ++i)
		{
			EXPECT_EQ(up.vertices[i].normal, Float3(0, -1, 0)) << i;
		}

		const MeshData sphere = MeshData::Sphere(2.5, 24);
		ExpectVertex(sphere.vertices[0], { 0, 2.5f, 0 }, { 0, 1, 0 }, { 0, 0 }, "sphere vertex 0");
		// Only the south pole's y and uv are fixed; its x, z and normal are compared with
		// themselves.
		ExpectVertex(sphere.vertices.back(), { sphere.vertices.back().position.x, -2.5f, sphere.vertices.back().position.z }, sphere.vertices.back().normal, { 1, 1 }, "sphere last vertex");

		const MeshData cylinder = MeshData::Cylinder(1, 2, 4);
		ExpectVertex(cylinder.vertices[18], { 0, 1, 1 }, { 0, 0, 1 }, { 0, 0 }, "cylinder seam top");
		const MeshData cone = MeshData::Cone(1, 2, 4);
		// The cone's normal is compared with itself; only the seam base position and a u of 0.5
		// are fixed.
		ExpectVertex(cone.vertices[14], { 0, 0, 1 }, cone.vertices[14].normal, { 0.5f, 0 }, "cone seam base");

		// 7 names no ShapeFacing value; the generator still returns vertices, all of them zeros.
		const MeshData odd = MeshData::Rectangle(Vec2(2, 1), Vec2(1, 1), Vec2(0, 0), static_cast<ShapeFacing>(7));
		for (const MeshVertex& v : odd.vertices)
		{
			EXPECT_EQ(v.position, Float3()) << "an unknown facing collapses to the origin";
			EXPECT_EQ(v.normal, Float3());
		}
	}

	// Every front face's (p1 - p0) x (p2 - p0) points along its vertices' normals,
	// so the renderers' back-face culling keeps the outside of every solid.
	TEST(ShapeGenerators, EveryTriangleWindsTowardItsNormal)
	{
		const struct
		{
			const char* name;
			MeshData data;
		} shapes[] = {
			{ "box", MeshData::Box(Vec3(2, 4, 6)) },
			{ "inside-out box", MeshData::Box(Vec3(2, 4, 6), true) },
			{ "rectangle up", MeshData::Rectangle(Vec2(2, 1), Vec2(1, 1), Vec2(0, 0), ShapeFacing::Up) },
			{ "rectangle front", MeshData::FrontRectangle(Vec2(2, 1)) },
			{ "rectangle side", MeshData::Rectangle(Vec2(2, 1), Vec2(1, 1), Vec2(0, 0), ShapeFacing::Side) },
			{ "sphere", MeshData::Sphere(1, 8) },
			{ "inside-out sphere", MeshData::Sphere(1, 8, true) },
			{ "disc up", MeshData::Disc(1, ShapeFacing::Up, 12) },
			{ "disc front", MeshData::Disc(1, ShapeFacing::Front, 12) },
			{ "disc side", MeshData::Disc(1, ShapeFacing::Side, 12) },
			{ "cylinder", MeshData::Cylinder(1, 2, 12) },
			{ "cone", MeshData::Cone(1, 2, 12) },
		};
		for (const auto& shape : shapes)
		{
			const MeshData& d = shape.data;
			size_t checked = 0;
			// t + 2 < size skips a trailing partial triangle instead of reading past the indices.
			for (size_t t = 0; t + 2 < d.indices.size(); t += 3)
			{
				const MeshVertex& a = d.vertices[d.indices[t]];
				const MeshVertex& b = d.vertices[d.indices[t + 1]];
				const MeshVertex& c = d.vertices[d.indices[t + 2]];
				// (b - a) × (c - a): a = (0,0,0), b = (1,0,0) and c = (0,1,0) give (0,0,1), which
				// is front-facing for a +z normal.
				const Float3 face = Cross(Sub(b.position, a.position), Sub(c.position, a.position));
				if (Dot(face, face) < 1e-10f)
				{
					continue; // the sphere's pole triangles are degenerate
				}
				// The three normals are summed, so a triangle spanning curved normals passes when
				// their shared direction agrees with its winding.
				const Float3 normal(a.normal.x + b.normal.x + c.normal.x, a.normal.y + b.normal.y + c.normal.y, a.normal.z + b.normal.z + c.normal.z);
				ASSERT_GT(Dot(face, normal), 0.0f) << shape.name << " triangle " << t / 3;
				++checked;
			}
			// At least one triangle must be checked, so an all-degenerate mesh fails.
			EXPECT_GT(checked, 0u) << shape.name;
		}
	}

	TEST(ShapeGenerators, BoundsCoverEveryVertex)
	{
		MeshData data = MeshData::Box(Vec3(2, 4, 6));
		MeshBounds bounds = data.bounds();
		EXPECT_DOUBLE_EQ(bounds.size.x, 2.0);
		EXPECT_DOUBLE_EQ(bounds.size.y, 4.0);
		EXPECT_DOUBLE_EQ(bounds.size.z, 6.0);
		EXPECT_DOUBLE_EQ(bounds.center.x, 0.0);
		EXPECT_FLOAT_EQ(bounds.rotation[3], 1.0f);

		// A vertex no index uses still counts.
		data.vertices.push_back(MeshVertex{ Float3(9, 0, 0), Float3(), Float2() });
		// x now runs from -1 to 9: size 10 and centre (-1 + 9) / 2 = 4.
		bounds = data.bounds();
		EXPECT_DOUBLE_EQ(bounds.size.x, 10.0);
		EXPECT_DOUBLE_EQ(bounds.center.x, 4.0);

		// An empty mesh gives a zero size.
		const MeshBounds empty = MeshData().bounds();
		EXPECT_DOUBLE_EQ(empty.size.x, 0.0);
		EXPECT_FLOAT_EQ(empty.rotation[3], 1.0f);
	}
}

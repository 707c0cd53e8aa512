/*
 * Tests ComputeNormals, which takes an index array, a face count, positions, a vertex count and
 * weighting or winding flags and writes one normal per vertex, and MeshData::computeNormals built
 * on it. Each output starts filled with the Untouched value, so a failing call is shown to have
 * written nothing. A successful call sets every vertex, and a vertex used by no valid face gets
 * (0, 0, 0).
 */
#include <gtest/gtest.h>
#include <cmath>
#include <vector>
#include "engine/graphics3d/mesh/ComputeNormals.h"
#include "engine/graphics3d/mesh/MeshData.h"

namespace brx
{
	namespace
	{
		// An index with this value marks a corner as skipped. A face that contains it contributes
		// nothing.
		constexpr uint32 Skip = 0xFFFFFFFFu;

		// Filler that no computed normal can equal, so it shows which vertices were left
		// unwritten.
		const Float3 Untouched(7.0f, 7.0f, 7.0f);

		// At vertex 0: a right angle in the z = 0 plane (face normal +z, area 1/2) and a 45-degree
		// corner in the x = 0 plane (face normal +x, area 1), so each weighting gives another normal.
		const std::vector<Float3> Corner = { { 0, 0, 0 }, { 1, 0, 0 }, { 0, 1, 0 }, { 0, 2, 2 } };

		// Counter-clockwise in x and y as drawn. With no flags its normal comes out +z.
		const std::vector<Float3> Triangle = { { 0, 0, 0 }, { 1, 0, 0 }, { 0, 1, 0 } };

		struct NormalsCase
		{
			const char* name;
			std::vector<Float3> positions;
			std::vector<uint32> indices;
			uint32 flags;
			int32 result;
			// Checked only for S_OK.
			std::vector<Float3> normals;
		};

		void ExpectNear(const Float3& actual, const Float3& expected, const char* name, const size_t vertex)
		{
			EXPECT_NEAR(actual.x, expected.x, 1e-3f) << name << ", vertex " << vertex;
			EXPECT_NEAR(actual.y, expected.y, 1e-3f) << name << ", vertex " << vertex;
			EXPECT_NEAR(actual.z, expected.z, 1e-3f) << name << ", vertex " << vertex;
		}

		MeshData FromPositions(const std::vector<Float3>& positions, const std::vector<uint32>& indices)
		{
			MeshData data;
			for (const Float3& p : positions)
			{
				data.vertices.push_back(MeshVertex{ p, Untouched, Float2() });
			}
			data.indices.assign(indices.begin(), indices.end());
			return data;
		}
	}

	TEST(ComputeNormals, WeightsWindingAndFailures)
	{
		const float s5 = 1.0f / std::sqrt(5.0f);
		const float s2 = std::sqrt(0.5f);
		const Float3 up(0, 0, 1);
		const Float3 down(0, 0, -1);
		// Corner works out as follows. Face 0, 1, 2 has normal +z, area 1/2 and a 90° angle at
		// vertex 0. Face 0, 2, 3 has edges (0, 1, 0) and (0, 2, 2), cross product (2, 0, 0), so
		// normal +x, area 1 and a 45° angle. By angle: 45·x + 90·z ∝ (1, 0, 2)/√5. By area: 1·x +
		// 0.5·z ∝ (2, 0, 1)/√5. Equal weights give (1, 0, 1)/√2.
		const NormalsCase cases[] = {
			{ "one clockwise triangle", Triangle, { 0, 1, 2 }, 0, NormalsResult::Ok, { up, up, up } },
			{ "flag 4 reverses", Triangle, { 0, 1, 2 }, NormalsFlag::ReverseWinding, NormalsResult::Ok, { down, down, down } },
			{ "the other winding", Triangle, { 0, 2, 1 }, 0, NormalsResult::Ok, { down, down, down } },
			{ "a face with a skipped corner adds nothing", { { 0, 0, 0 }, { 1, 0, 0 }, { 0, 1, 0 }, { 5, 5, 5 } }, { 0, 1, 2, 0, Skip, 3 }, 0,
				NormalsResult::Ok, { up, up, up, Float3(0, 0, 0) } },
			{ "by angle: 90 and 45 degrees", Corner, { 0, 1, 2, 0, 2, 3 }, NormalsFlag::ByAngle, NormalsResult::Ok,
				{ Float3(s5, 0, 2 * s5) } },
			{ "equal weights", Corner, { 0, 1, 2, 0, 2, 3 }, NormalsFlag::Equal, NormalsResult::Ok, { Float3(s2, 0, s2) } },
			{ "by area", Corner, { 0, 1, 2, 0, 2, 3 }, NormalsFlag::ByArea, NormalsResult::Ok, { Float3(2 * s5, 0, s5) } },
			{ "flags 3 weigh by area as flag 1 does", Corner, { 0, 1, 2, 0, 2, 3 }, NormalsFlag::ByArea | NormalsFlag::Equal, NormalsResult::Ok,
				{ Float3(2 * s5, 0, s5) } },
			{ "a degenerate face adds nothing", { { 0, 0, 0 }, { 1, 0, 0 }, { 0, 1, 0 }, { 2, 0, 0 } }, { 0, 1, 2, 0, 1, 3 }, 0,
				NormalsResult::Ok, { up, up, up, Float3(0, 0, 0) } },
			{ "an index equal to the vertex count", Triangle, { 0, 1, 3 }, 0, NormalsResult::Unexpected, {} },
			{ "a bad index after a good face still writes nothing", Triangle, { 0, 1, 2, 2, 1, 9 }, 0, NormalsResult::Unexpected, {} },
			{ "no faces", Triangle, {}, 0, NormalsResult::InvalidArgument, {} },
		};
		for (const NormalsCase& c : cases)
		{
			std::vector<Float3> out(c.positions.size(), Untouched);
			const uint32 faces = static_cast<uint32>(c.indices.size() / 3);
			// For the empty case a valid pointer is passed with a face count of 0. The expected
			// InvalidArgument then comes from the zero count, not from a null pointer.
			const uint32 dummy = 0;
			const int32 result = ComputeNormals(c.indices.empty() ? &dummy : c.indices.data(), faces, c.positions.data(),
				static_cast<uint32>(c.positions.size()), c.flags, out.data());
			EXPECT_EQ(result, c.result) << c.name;
			for (size_t v = 0; v < out.size(); ++v)
			{
				if (c.result != NormalsResult::Ok)
				{
					// Any failure must leave every output vertex exactly as it was filled.
					ExpectNear(out[v], Untouched, c.name, v);
				}
				else if (v < c.normals.size())
				{
					ExpectNear(out[v], c.normals[v], c.name, v);
				}
			}
		}
	}

	TEST(ComputeNormals, ArgumentChecksComeBeforeTheFaceCountLimit)
	{
		const uint32 indices[3] = { 0, 1, 2 };
		Float3 out[3];
		const Float3* positions = Triangle.data();
		EXPECT_EQ(ComputeNormals(nullptr, 1, positions, 3, 0, out), NormalsResult::InvalidArgument);
		EXPECT_EQ(ComputeNormals(indices, 1, nullptr, 3, 0, out), NormalsResult::InvalidArgument);
		EXPECT_EQ(ComputeNormals(indices, 1, positions, 3, 0, nullptr), NormalsResult::InvalidArgument);
		EXPECT_EQ(ComputeNormals(indices, 1, positions, 0, 0, out), NormalsResult::InvalidArgument);
		// A vertex count of 0xFFFFFFFF is rejected as an invalid argument even with a face count
		// that would overflow. This shows the argument checks run before the face-count limit.
		EXPECT_EQ(ComputeNormals(indices, 0x55555555u, positions, 0xFFFFFFFFu, 0, out), NormalsResult::InvalidArgument);
		// 0x55555555 faces × 3 = 0xFFFFFFFF indices, which the function rejects as overflow.
		EXPECT_EQ(ComputeNormals(indices, 0x55555555u, positions, 3, 0, out), NormalsResult::ArithmeticOverflow);
		// One face fewer passes the limit, and the walk stops at the first index past the array's end
		// only because that one is out of range: give it an array whose fourth face is bad.
		std::vector<uint32> many = { 0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1, 7 };
		// 0x55555554 × 3 = 0xFFFFFFFC passes the limit. The fourth face holds index 7, at or above
		// the 3 vertices, so the walk ends with Unexpected before reading past these 12 indices.
		EXPECT_EQ(ComputeNormals(many.data(), 0x55555554u, positions, 3, 0, out), NormalsResult::Unexpected);
	}

	TEST(ComputeNormals, MeshDataWritesNormalsOnlyOnSuccess)
	{
		// Four indices make one full face. The fourth index is left over and ignored.
		MeshData good = FromPositions(Triangle, { 0, 1, 2, 0 });
		EXPECT_TRUE(good.computeNormals()) << "a trailing index short of a face is ignored";
		for (const MeshVertex& v : good.vertices)
		{
			ExpectNear(v.normal, Float3(0, 0, 1), "trailing index", 0);
		}

		const struct
		{
			const char* name;
			std::vector<uint32> indices;
		} failures[] = {
			{ "no indices", {} },
			{ "an index equal to the vertex count", { 0, 1, 3 } },
		};
		for (const auto& f : failures)
		{
			MeshData data = FromPositions(Triangle, f.indices);
			// A false result must leave the normals as FromPositions set them.
			EXPECT_FALSE(data.computeNormals()) << f.name;
			for (size_t v = 0; v < data.vertices.size(); ++v)
			{
				ExpectNear(data.vertices[v].normal, Untouched, f.name, v);
			}
		}
	}
}

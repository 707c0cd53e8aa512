/*
 * Tests the D3D11 mesh component reached through BrixEngine::GetMesh. create returns a non-zero
 * id, or 0, the null mesh, for empty data. GPU buffers are read back through ReadBuffer and
 * compared byte for byte with the source data. updateVertices and updateIndices succeed only for
 * dynamic meshes whose element count stays the same. release frees an id, after which it answers
 * with the null mesh's 36 indices, 24 vertices and 3-unit bounds.
 */
#include <gtest/gtest.h>
#include <cstring>
#include "engine/core/engine/BrixEngine.h"
#include "engine/graphics2d/d3d11/D3D11Device.h"
#include "engine/graphics2d/d3d11/IBrixGraphics.h"
#include "engine/graphics3d/mesh/CMeshD3D11.h"
#include "engine/graphics3d/mesh/Mesh.h"
#include "engine/graphics3d/primitive/IBrixPrimitive.h"
#include "tests/graphics2d/StartedEngine.h"
#include "tests/graphics3d/mesh/MeshReadBack.h"
#include "tests/support/LogCapture.h"

namespace brx
{
	namespace
	{
		class MeshComponent : public test::StartedEngine
		{
		protected:
			void SetUp() override
			{
				StartedEngine::SetUp();
				if (!IsSkipped() && !HasFatalFailure())
				{
					// The cast gives access to the component's record, so the tests can reach its
					// GPU buffers.
					meshes = static_cast<CMeshD3D11*>(BrixEngine::GetMesh());
				}
			}

			[[nodiscard]] std::vector<uint8> readBuffer(ID3D11Buffer* buffer) const
			{
				return test::ReadBuffer(buffer);
			}

			CMeshD3D11* meshes = nullptr;
		};

		MeshData Triangle()
		{
			MeshData data;
			// Three vertices with position, normal (0, 0, -1) and texture coordinate. Each
			// creation copies this same data.
			data.vertices = { { { 0, 1, 0 }, { 0, 0, -1 }, { 0.5f, 0 } }, { { 1, -1, 0 }, { 0, 0, -1 }, { 1, 1 } }, { { -1, -1, 0 }, { 0, 0, -1 }, { 0, 1 } } };
			data.indices = { 0, 1, 2 };
			return data;
		}
	}

	TEST_F(MeshComponent, EmptyDataGivesTheNullMeshAndSaysWhy)
	{
		MeshData noIndices = Triangle();
		noIndices.indices.clear();
		MeshData noVertices = Triangle();
		noVertices.vertices.clear();
		for (const MeshData& data : { noIndices, noVertices })
		{
			test::LogCapture log;
			// Both empty cases must return 0 and write exactly one Fail line with the component's
			// message.
			EXPECT_EQ(meshes->create(data, false), 0u);
			ASSERT_EQ(log.lines().size(), 1u);
			EXPECT_EQ(log.lines()[0].level, LogLevel::Fail);
			EXPECT_EQ(log.lines()[0].text, String(L"CMeshD3D11: 空の MeshData から Mesh を作成することはできません。"));
		}
		EXPECT_EQ(meshes->indexCount(0), 36u) << "the null mesh is the 3-unit cube";
		EXPECT_DOUBLE_EQ(meshes->bounds(0).size.x, 3.0);
	}

	TEST_F(MeshComponent, BuffersHoldTheDataAndEachCreationIsItsOwn)
	{
		const MeshData data = Triangle();
		const uint32 first = meshes->create(data, false);
		const uint32 second = meshes->create(data, false);
		ASSERT_NE(first, 0u);
		ASSERT_NE(second, first);
		// Two creations from the same data must not share a vertex buffer.
		EXPECT_NE(meshes->record(first)->vertexBuffer.get(), meshes->record(second)->vertexBuffer.get());
		const std::vector<uint8> vertices = readBuffer(meshes->record(first)->vertexBuffer.get());
		ASSERT_EQ(vertices.size(), 3 * sizeof(MeshVertex));
		EXPECT_EQ(std::memcmp(vertices.data(), data.vertices.data(), vertices.size()), 0);
		const std::vector<uint8> indices = readBuffer(meshes->record(first)->indexBuffer.get());
		// 12 bytes: three 32-bit indices.
		ASSERT_EQ(indices.size(), 12u);
		EXPECT_EQ(std::memcmp(indices.data(), data.indices.data(), 12), 0);
		meshes->release(first);
		meshes->release(second);
	}

	TEST_F(MeshComponent, UpdatesOnlyDynamicMeshesOfTheSameCount)
	{
		const uint32 fixed = meshes->create(Triangle(), false);
		const uint32 dynamic = meshes->create(Triangle(), true);
		ASSERT_NE(fixed, 0u);
		ASSERT_NE(dynamic, 0u);
		Array<MeshVertex> moved = Triangle().vertices;
		for (MeshVertex& v : moved)
		{
			v.position.x += 10;
		}
		Array<MeshVertex> longer = moved;
		longer.push_back(moved[0]);
		const struct
		{
			const char* name;
			uint32 id;
			const Array<MeshVertex>* vertices;
			bool expected;
		} cases[] = {
			{ "static mesh", fixed, &moved, false },
			{ "one vertex more", dynamic, &longer, false },
			{ "one vertex fewer", dynamic, [] { static Array<MeshVertex> v = Triangle().vertices; v.pop_back(); return &v; }(), false },
			{ "unknown id", 0xFFFFFF, &moved, false },
			{ "the null mesh", 0, &moved, false },
			{ "same count", dynamic, &moved, true },
		};
		for (const auto& c : cases)
		{
			EXPECT_EQ(meshes->updateVertices(c.id, *c.vertices, true), c.expected) << c.name;
		}
		// Updating the vertices moved them by 10 in x, but the stored bounds still report the
		// centre from creation.
		EXPECT_DOUBLE_EQ(meshes->bounds(dynamic).center.x, 0.0) << "bounds stay as created";
		const std::vector<uint8> bytes = readBuffer(meshes->record(dynamic)->vertexBuffer.get());
		ASSERT_EQ(bytes.size(), 3 * sizeof(MeshVertex));
		// Only the "same count" update reached the buffer. The failed attempts before it left
		// nothing behind.
		EXPECT_EQ(std::memcmp(bytes.data(), moved.data(), bytes.size()), 0);
		EXPECT_TRUE(meshes->updateIndices(dynamic, { 2, 1, 0 }, true));
		// Four indices against a mesh created with three fail, like the vertex updates of a
		// different count.
		EXPECT_FALSE(meshes->updateIndices(dynamic, { 2, 1, 0, 0 }, true));
		EXPECT_FALSE(meshes->updateIndices(fixed, { 2, 1, 0 }, true));
		EXPECT_EQ(meshes->indexCount(0), 36u) << "the null mesh is untouched";
		meshes->release(fixed);
		meshes->release(dynamic);
	}

	TEST_F(MeshComponent, UnknownIdsAnswerAsTheNullMeshAndReleaseOfZeroIsIgnored)
	{
		meshes->release(0);
		meshes->release(0xFFFFFF);
		// An id that was never created answers with the null mesh's numbers.
		EXPECT_EQ(meshes->indexCount(0xFFFFFF), 36u);
		EXPECT_EQ(meshes->vertexCount(0xFFFFFF), 24u);
		EXPECT_DOUBLE_EQ(meshes->bounds(0xFFFFFF).size.y, 3.0);
		EXPECT_EQ(meshes->vertexCount(0), 24u);
	}

	TEST_F(MeshComponent, PrimitivesAreUnitSized)
	{
		IBrixPrimitive* const primitives = BrixEngine::GetPrimitive();
		const Mesh& box = primitives->getMesh(1);
		ASSERT_NE(box.id(), 0u);
		const MeshBounds bounds = meshes->bounds(box.id());
		EXPECT_DOUBLE_EQ(bounds.size.x, 1.0);
		EXPECT_DOUBLE_EQ(bounds.size.y, 1.0);
		EXPECT_DOUBLE_EQ(bounds.size.z, 1.0);
		EXPECT_DOUBLE_EQ(bounds.center.x, 0.0);
		EXPECT_FLOAT_EQ(bounds.rotation[3], 1.0f);
		// Expected index count of each primitive, by index from 0 to Count - 1.
		const uint32 expectedIndices[IBrixPrimitive::Count] = { 12, 36, 6912, 378, 756, 378, 12 };
		for (uint32 i = 0; i < IBrixPrimitive::Count; ++i)
		{
			EXPECT_EQ(primitives->getMesh(i).indexCount(), expectedIndices[i]) << i;
		}
		EXPECT_EQ(primitives->getMesh(7).id(), 0u) << "past the seven: the null mesh";
	}

	TEST_F(MeshComponent, MeshValueCreatesAndReleases)
	{
		// Checks that the null mesh's record exists before a Mesh value is created in the block
		// below.
		const size_t before = meshes->record(0) ? 1 : 0;
		uint32 id = 0;
		{
			const Mesh mesh(Triangle());
			id = mesh.id();
			ASSERT_NE(id, 0u);
			EXPECT_EQ(mesh.indexCount(), 3u);
		}
		// The Mesh destructor at the end of the block released the id.
		EXPECT_EQ(meshes->indexCount(id), 36u) << "released: the id now answers as the null mesh";
		EXPECT_EQ(before, 1u);
	}
}

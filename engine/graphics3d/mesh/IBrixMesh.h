#pragma once
#include "engine/core/types/Array.h"
#include "engine/core/types/Types.h"
#include "engine/graphics3d/mesh/MeshData.h"

namespace brx
{
	// Owns every GPU mesh: a 32-byte vertex buffer and a 32-bit index buffer per id.
	// Id 0 is the null mesh, a cube of side 3; an id not in the table answers as it.
	class IBrixMesh
	{
	public:
		virtual ~IBrixMesh() = default;

		virtual bool init() = 0;

		// The new id; 0 on failure (logged).
		virtual uint32 create(const MeshData& data, bool dynamic) = 0;

		virtual void release(uint32 id) = 0;

		[[nodiscard]] virtual uint32 vertexCount(uint32 id) = 0;

		[[nodiscard]] virtual uint32 indexCount(uint32 id) = 0;

		[[nodiscard]] virtual MeshBounds bounds(uint32 id) = 0;

		// Only dynamic meshes, and only with the count they were made with; wait false gives up while the GPU is busy.
		virtual bool updateIndices(uint32 id, const Array<uint32>& indices, bool wait) = 0;

		virtual bool updateVertices(uint32 id, const Array<MeshVertex>& vertices, bool wait) = 0;

		// Vertex buffer to slot 0 and the index buffer to the input assembler.
		virtual void bind(uint32 id) = 0;
	};
}

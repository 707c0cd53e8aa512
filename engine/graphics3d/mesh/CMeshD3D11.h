/*
 * Declares the Direct3D 11 mesh component behind IBrixMesh. It holds the device and context, plus
 * a handle table that maps ids to shared GPU mesh records, with id 0 as the null cube.
 */
#pragma once
#include <memory>
#include <d3d11.h>
#include "engine/core/handle/HandleManager.h"
#include "engine/graphics3d/mesh/IBrixMesh.h"
#include "engine/graphics3d/mesh/MeshData11.h"

namespace brx
{
	class CMeshD3D11 final : public IBrixMesh
	{
	public:
		CMeshD3D11();

		~CMeshD3D11() override;

		bool init() override;

		uint32 create(const MeshData& data, bool dynamic) override;

		void release(uint32 id) override;

		uint32 vertexCount(uint32 id) override;

		uint32 indexCount(uint32 id) override;

		MeshBounds bounds(uint32 id) override;

		bool updateIndices(uint32 id, const Array<uint32>& indices, bool wait) override;

		bool updateVertices(uint32 id, const Array<MeshVertex>& vertices, bool wait) override;

		void bind(uint32 id) override;

		// Tests read the buffers back.
		[[nodiscard]] std::shared_ptr<MeshData11> record(uint32 id) const;

	private:
		// Both pointers stay null until init runs. They are borrowed from the shader device and
		// are not released here.
		ID3D11Device* m_device = nullptr;

		ID3D11DeviceContext* m_context = nullptr;

		// Shared pointers let record hand out a mesh that stays alive even if the id is erased
		// meanwhile.
		HandleManager<MeshData11> m_meshes{ String(L"Mesh") };

		// The shared body of updateVertices and updateIndices. vertices chooses the buffer, and
		// with it the element size.
		bool update(uint32 id, bool vertices, const void* data, size_t count, bool wait);
	};
}

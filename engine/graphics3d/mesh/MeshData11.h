#pragma once
#include <d3d11.h>
#include "engine/graphics2d/d3d11/ComPtr.h"
#include "engine/graphics3d/mesh/MeshData.h"

namespace brx
{
	// One GPU mesh; no CPU copy of its data is kept.
	struct MeshData11
	{
		MeshBounds bounds;

		ComPtr<ID3D11Buffer> vertexBuffer;

		ComPtr<ID3D11Buffer> indexBuffer;

		uint32 vertexCount = 0;

		uint32 indexCount = 0;

		uint32 stride = sizeof(MeshVertex);

		bool valid = false;

		bool dynamic = false;

		// Not valid when either buffer cannot be made.
		[[nodiscard]] static MeshData11 Create(ID3D11Device* device, const MeshData& data, bool dynamic);
	};
}

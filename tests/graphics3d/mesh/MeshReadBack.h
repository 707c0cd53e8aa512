/*
 * Reads GPU buffers back to the CPU for the mesh tests. ReadBuffer copies a buffer into a staging
 * buffer of the same description and maps it for reading. ReadMesh applies it to both buffers of a
 * mesh record and rebuilds MeshData from the raw bytes. A failed read yields empty arrays, and any
 * trailing partial element is dropped.
 */
#pragma once
#include <cstring>
#include <vector>
#include "engine/core/engine/BrixEngine.h"
#include "engine/graphics2d/d3d11/D3D11Device.h"
#include "engine/graphics2d/d3d11/IBrixGraphics.h"
#include "engine/graphics3d/mesh/CMeshD3D11.h"

namespace brx::test
{
	// The bytes of a GPU buffer, through a staging copy; empty when it cannot be read.
	[[nodiscard]] inline std::vector<uint8> ReadBuffer(ID3D11Buffer* buffer)
	{
		D3D11Device* const device = BrixEngine::GetGraphics()->getDevice();
		D3D11_BUFFER_DESC desc = {};
		// The staging buffer copies the source's byte width, which CopyResource requires. Usage,
		// binding and CPU access are changed for reading.
		buffer->GetDesc(&desc);
		desc.Usage = D3D11_USAGE_STAGING;
		desc.BindFlags = 0;
		desc.CPUAccessFlags = D3D11_CPU_ACCESS_READ;
		desc.MiscFlags = 0;
		ComPtr<ID3D11Buffer> staging;
		if (FAILED(device->getDevice()->CreateBuffer(&desc, nullptr, staging.put())))
		{
			return {};
		}
		device->getContext()->CopyResource(staging.get(), buffer);
		D3D11_MAPPED_SUBRESOURCE mapped = {};
		// Mapping the staging copy for read waits for the GPU copy to finish.
		if (FAILED(device->getContext()->Map(staging.get(), 0, D3D11_MAP_READ, 0, &mapped)))
		{
			return {};
		}
		std::vector<uint8> bytes(static_cast<const uint8*>(mapped.pData), static_cast<const uint8*>(mapped.pData) + desc.ByteWidth);
		device->getContext()->Unmap(staging.get(), 0);
		return bytes;
	}

	// A mesh's vertices and indices as the mesh component holds them.
	[[nodiscard]] inline MeshData ReadMesh(const uint32 id)
	{
		CMeshD3D11* const meshes = static_cast<CMeshD3D11*>(BrixEngine::GetMesh());
		const auto record = meshes->record(id);
		MeshData data;
		// The record is taken as found, with no check that it exists.
		const std::vector<uint8> vertices = ReadBuffer(record->vertexBuffer.get());
		data.vertices.resize(vertices.size() / sizeof(MeshVertex));
		std::memcpy(data.vertices.data(), vertices.data(), data.vertices.size() * sizeof(MeshVertex));
		const std::vector<uint8> indices = ReadBuffer(record->indexBuffer.get());
		data.indices.resize(indices.size() / sizeof(uint32));
		std::memcpy(data.indices.data(), indices.data(), data.indices.size() * sizeof(uint32));
		return data;
	}
}

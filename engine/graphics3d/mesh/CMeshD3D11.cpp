/*
 * Keeps the Direct3D 11 mesh records. init builds the null cube for id 0, and create uploads a
 * MeshData into a vertex buffer and an index buffer and files the record under a new id. Every
 * query and bind goes through record, which falls back to the null mesh for an unknown id. Only
 * meshes made as dynamic can be rewritten later, through update, and only whole. release erases an
 * id and reports it to the profiler.
 */
#include "engine/graphics3d/mesh/CMeshD3D11.h"
#include <algorithm>
#include <cstring>
#include "engine/core/engine/BrixEngine.h"
#include "engine/core/logger/Logger.h"
#include "engine/core/profiler/IBrixProfiler.h"
#include "engine/graphics2d/shader/ShaderDevice.h"

namespace brx
{
	namespace
	{
		constexpr double NullMeshSide = 3.0;

		// An immutable buffer takes its contents only here, through the initial data. A dynamic
		// one is created with CPU write access so that update can map it. Zero bytes, sizes above
		// the 32-bit ByteWidth limit, a null device or a failed creation all give an empty ComPtr.
		ComPtr<ID3D11Buffer> CreateBuffer(ID3D11Device* device, const void* data, size_t bytes, UINT bindFlags, bool dynamic)
		{
			D3D11_BUFFER_DESC desc = {};
			desc.ByteWidth = static_cast<UINT>(bytes);
			desc.Usage = dynamic ? D3D11_USAGE_DYNAMIC : D3D11_USAGE_IMMUTABLE;
			desc.BindFlags = bindFlags;
			desc.CPUAccessFlags = dynamic ? D3D11_CPU_ACCESS_WRITE : 0;
			D3D11_SUBRESOURCE_DATA initial = {};
			initial.pSysMem = data;
			ComPtr<ID3D11Buffer> buffer;
			if (!device || bytes == 0 || bytes > 0xFFFFFFFFu || FAILED(device->CreateBuffer(&desc, &initial, buffer.put())))
			{
				return {};
			}
			return buffer;
		}
	}

	// The bounds come from a per-axis min and max over all vertices. For example, x values from -1
	// to 3 give a centre of 1 and a size of 4. With no vertices, the default bounds (zero centre
	// and size) are returned.
	MeshBounds MeshData::bounds() const
	{
		MeshBounds result;
		if (vertices.empty())
		{
			return result;
		}
		Float3 low = vertices.front().position;
		Float3 high = low;
		for (const MeshVertex& vertex : vertices)
		{
			low = Float3(std::min(low.x, vertex.position.x), std::min(low.y, vertex.position.y), std::min(low.z, vertex.position.z));
			high = Float3(std::max(high.x, vertex.position.x), std::max(high.y, vertex.position.y), std::max(high.z, vertex.position.z));
		}
		const Float3 center((high.x + low.x) * 0.5f, (high.y + low.y) * 0.5f, (high.z + low.z) * 0.5f);
		const Float3 half((high.x - low.x) * 0.5f, (high.y - low.y) * 0.5f, (high.z - low.z) * 0.5f);
		result.center = Vec3(center.x, center.y, center.z);
		result.size = Vec3(2.0 * half.x, 2.0 * half.y, 2.0 * half.z);
		return result;
	}

	// If the vertex buffer fails, the index buffer is never tried. In either failure the record
	// stays not valid, and create throws it away. Counts and bounds are set only after both
	// buffers exist.
	MeshData11 MeshData11::Create(ID3D11Device* device, const MeshData& data, const bool dynamic)
	{
		MeshData11 mesh;
		mesh.vertexBuffer = CreateBuffer(device, data.vertices.data(), data.vertices.size() * sizeof(MeshVertex), D3D11_BIND_VERTEX_BUFFER, dynamic);
		if (!mesh.vertexBuffer)
		{
			return mesh;
		}
		mesh.indexBuffer = CreateBuffer(device, data.indices.data(), data.indices.size() * sizeof(uint32), D3D11_BIND_INDEX_BUFFER, dynamic);
		if (!mesh.indexBuffer)
		{
			return mesh;
		}
		mesh.bounds = data.bounds();
		mesh.vertexCount = static_cast<uint32>(data.vertices.size());
		mesh.indexCount = static_cast<uint32>(data.indices.size());
		mesh.valid = true;
		mesh.dynamic = dynamic;
		return mesh;
	}

	CMeshD3D11::CMeshD3D11() = default;

	CMeshD3D11::~CMeshD3D11()
	{
		m_meshes.clear();
	}

	// Device and context must be fetched before anything else, because create, update and bind all
	// use these pointers. Without the null mesh, init fails.
	bool CMeshD3D11::init()
	{
		m_device = detail::ShaderDevice();
		m_context = detail::ShaderContext();
		auto null = std::make_shared<MeshData11>(MeshData11::Create(m_device, MeshData::Box(NullMeshSide), false));
		if (!null->valid)
		{
			Logger::WriteLiteral(LogLevel::Fail, L"CMeshD3D11: Null Mesh の作成に失敗しました。");
			return false;
		}
		m_meshes.setNullData(std::move(null));
		return true;
	}

	// Empty data is rejected before any GPU work. CreateBuffer would refuse zero bytes anyway, but
	// checking here gives the clearer log.
	uint32 CMeshD3D11::create(const MeshData& data, const bool dynamic)
	{
		if (data.vertices.empty() || data.indices.empty())
		{
			Logger::WriteLiteral(LogLevel::Fail, L"CMeshD3D11: 空の MeshData から Mesh を作成することはできません。");
			return 0;
		}
		auto mesh = std::make_shared<MeshData11>(MeshData11::Create(m_device, data, dynamic));
		if (!mesh->valid)
		{
			Logger::WriteLiteral(LogLevel::Fail, L"CMeshD3D11: Mesh の作成に失敗しました。");
			return 0;
		}
		return m_meshes.add(std::move(mesh));
	}

	// Id 0 is the null mesh, so it is never erased.
	void CMeshD3D11::release(const uint32 id)
	{
		if (id == 0)
		{
			return;
		}
		m_meshes.erase(id);
		if (BrixEngine::Exists() && BrixEngine::GetProfiler())
		{
			BrixEngine::GetProfiler()->reportAssetRelease();
		}
	}

	// The lookup order is the id itself, then the null mesh, then a shared empty record. This way
	// callers never receive null.
	std::shared_ptr<MeshData11> CMeshD3D11::record(const uint32 id) const
	{
		if (auto mesh = m_meshes.get(id))
		{
			return mesh;
		}
		if (auto mesh = m_meshes.get(0))
		{
			return mesh;
		}
		// Before init: an empty record answers every query.
		static const auto empty = std::make_shared<MeshData11>();
		return empty;
	}

	// An unknown id reports the null cube's counts and bounds, not zero.
	uint32 CMeshD3D11::vertexCount(const uint32 id)
	{
		return record(id)->vertexCount;
	}

	uint32 CMeshD3D11::indexCount(const uint32 id)
	{
		return record(id)->indexCount;
	}

	MeshBounds CMeshD3D11::bounds(const uint32 id)
	{
		return record(id)->bounds;
	}

	// A mapping with WRITE_DISCARD throws away the buffer's old contents. That is why count must
	// equal the full size the mesh was made with. With wait false, the map fails at once while the
	// GPU still uses the buffer, and false is returned.
	bool CMeshD3D11::update(const uint32 id, const bool vertices, const void* data, const size_t count, const bool wait)
	{
		// Only the id itself: an unknown id must not rewrite the null mesh.
		const auto mesh = m_meshes.get(id);
		if (!mesh || !mesh->dynamic || !m_context)
		{
			return false;
		}
		const uint32 expected = vertices ? mesh->vertexCount : mesh->indexCount;
		if (count != expected)
		{
			return false;
		}
		ID3D11Buffer* const buffer = vertices ? mesh->vertexBuffer.get() : mesh->indexBuffer.get();
		D3D11_MAPPED_SUBRESOURCE mapped = {};
		if (FAILED(m_context->Map(buffer, 0, D3D11_MAP_WRITE_DISCARD, wait ? 0 : D3D11_MAP_FLAG_DO_NOT_WAIT, &mapped)))
		{
			return false;
		}
		// The byte count follows the kind: 32 bytes per vertex, 4 per index.
		std::memcpy(mapped.pData, data, count * (vertices ? sizeof(MeshVertex) : sizeof(uint32)));
		m_context->Unmap(buffer, 0);
		return true;
	}

	bool CMeshD3D11::updateIndices(const uint32 id, const Array<uint32>& indices, const bool wait)
	{
		return update(id, false, indices.data(), indices.size(), wait);
	}

	bool CMeshD3D11::updateVertices(const uint32 id, const Array<MeshVertex>& vertices, const bool wait)
	{
		return update(id, true, vertices.data(), vertices.size(), wait);
	}

	// The empty record used before init is not valid, so nothing is bound then.
	void CMeshD3D11::bind(const uint32 id)
	{
		const auto mesh = record(id);
		if (!m_context || !mesh->valid)
		{
			return;
		}
		ID3D11Buffer* const buffer = mesh->vertexBuffer.get();
		const UINT stride = mesh->stride;
		const UINT offset = 0;
		m_context->IASetVertexBuffers(0, 1, &buffer, &stride, &offset);
		// The index format is always 32-bit, to match the uint32 indices uploaded by create.
		m_context->IASetIndexBuffer(mesh->indexBuffer.get(), DXGI_FORMAT_R32_UINT, 0);
	}
}

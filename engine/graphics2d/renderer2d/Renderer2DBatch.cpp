/*
 * Implements the frame's geometry batch. Shapes write into CPU arrays that grow by doubling, and
 * those arrays are cut into segments small enough for the GPU vertex and index buffers. The
 * reserve fast path in the header falls back to makeRoom, which grows the arrays and, when a
 * segment is full, marks a new one and calls recordUpload on the command list. uploadNextSegment
 * copies the segments in order into dynamic buffers used as rings. Without createBuffers those
 * rings are null and every upload fails.
 */
#include "engine/graphics2d/renderer2d/Renderer2DBatch.h"
#include <cstring>

namespace brx
{
	namespace
	{
		constexpr size_t InitialVertices = 4096;

		constexpr size_t InitialIndices = 8192;

		// The buffer is emptied first, so on failure it holds nothing. Dynamic buffers get CPU
		// write access and no contents, while the immutable one must be given its data here.
		bool CreateBuffer(ID3D11Device* device, const UINT bytes, const UINT bindFlags, const bool dynamic, const void* initial, ComPtr<ID3D11Buffer>& buffer)
		{
			buffer.reset();
			D3D11_BUFFER_DESC desc = {};
			desc.ByteWidth = bytes;
			desc.Usage = dynamic ? D3D11_USAGE_DYNAMIC : D3D11_USAGE_IMMUTABLE;
			desc.BindFlags = bindFlags;
			desc.CPUAccessFlags = dynamic ? D3D11_CPU_ACCESS_WRITE : 0;
			const D3D11_SUBRESOURCE_DATA data = { initial, 0, 0 };
			return SUCCEEDED(device->CreateBuffer(&desc, initial ? &data : nullptr, buffer.put()));
		}
	}

	Renderer2DBatch::Renderer2DBatch()
		: m_vertices(InitialVertices)
		, m_indices(InitialIndices)
		, m_segments(1)
	{
	}

	// The limits are checked before anything is touched, so false leaves the batch as it was; the
	// sum is widened to 64 bits so it cannot wrap.
	bool Renderer2DBatch::makeRoom(const uint32 vertexCount, const uint32 indexCount, Renderer2DCommandList& commands)
	{
		if (static_cast<uint64>(m_vertexCount) + vertexCount > MaxFrameVertices
			|| vertexCount > MaxSegmentVertices || indexCount > MaxSegmentIndices)
		{
			return false;
		}
		if (m_vertexCount + vertexCount > m_vertices.size())
		{
			// Doubling example: 4096 slots with 4000 used and 200 asked for grows to 8192. The
			// clamp cannot cut below the need, since the test above kept the total within
			// MaxFrameVertices.
			size_t size = m_vertices.size();
			while (size < m_vertexCount + vertexCount)
			{
				size *= 2;
			}
			m_vertices.resize(std::min<size_t>(size, MaxFrameVertices));
		}
		if (m_indexCount + indexCount > m_indices.size())
		{
			size_t size = m_indices.size();
			while (size < m_indexCount + indexCount)
			{
				size *= 2;
			}
			m_indices.resize(size);
		}
		// Growing the arrays alone starts no segment. A new mark records where this segment
		// begins, and the per-segment counts restart, so the baseVertex reserve hands out is
		// relative to the segment.
		if (m_segmentVertices + vertexCount > MaxSegmentVertices || m_segmentIndices + indexCount > MaxSegmentIndices)
		{
			m_segments.push_back({ m_vertexCount, m_indexCount });
			m_segmentVertices = 0;
			m_segmentIndices = 0;
			commands.recordUpload();
		}
		return true;
	}

	bool Renderer2DBatch::createBuffers(ID3D11Device* device)
	{
		if (!CreateBuffer(device, MaxSegmentVertices * sizeof(Vertex2D), D3D11_BIND_VERTEX_BUFFER, true, nullptr, m_vertexBuffer)
			|| !CreateBuffer(device, MaxSegmentIndices * sizeof(uint32), D3D11_BIND_INDEX_BUFFER, true, nullptr, m_indexBuffer))
		{
			return false;
		}
		Array<uint32> quads(QuadIndexCount * 6);
		// Quad q uses vertices 4q to 4q+3 as two triangles, (0,1,2) and (2,1,3); for q = 1 that
		// gives 4,5,6,6,5,7.
		for (uint32 q = 0; q < QuadIndexCount; ++q)
		{
			const uint32 v = q * 4;
			uint32* const i = quads.data() + q * 6;
			i[0] = v;
			i[1] = v + 1;
			i[2] = v + 2;
			i[3] = v + 2;
			i[4] = v + 1;
			i[5] = v + 3;
		}
		if (!CreateBuffer(device, static_cast<UINT>(quads.size() * sizeof(uint32)), D3D11_BIND_INDEX_BUFFER, false, quads.data(), m_quadIndexBuffer))
		{
			return false;
		}
		reset();
		return true;
	}

	void Renderer2DBatch::bindBuffers(ID3D11DeviceContext* context) const
	{
		ID3D11Buffer* const buffers[3] = { m_vertexBuffer.get(), nullptr, nullptr };
		const UINT strides[3] = { sizeof(Vertex2D), 0, 0 };
		const UINT offsets[3] = {};
		context->IASetVertexBuffers(0, 3, buffers, strides, offsets);
		context->IASetIndexBuffer(m_indexBuffer.get(), DXGI_FORMAT_R32_UINT, 0);
	}

	void Renderer2DBatch::bindQuadIndexBuffer(ID3D11DeviceContext* context) const
	{
		ID3D11Buffer* const none = nullptr;
		const UINT zero = 0;
		context->IASetVertexBuffers(0, 1, &none, &zero, &zero);
		context->IASetIndexBuffer(m_quadIndexBuffer.get(), DXGI_FORMAT_R32_UINT, 0);
	}

	void* Renderer2DBatch::map(ID3D11DeviceContext* context, ID3D11Buffer* buffer, uint32& position, const uint32 count, const uint32 capacity)
	{
		D3D11_MAP mode = D3D11_MAP_WRITE_NO_OVERWRITE;
		// If the write would run past the end, the whole ring is discarded and writing restarts at
		// 0. Otherwise no-overwrite appends behind data the GPU may still read. With capacity
		// 524288, position 500000 and count 30000, 530000 exceeds capacity, so position becomes 0.
		if (position + count > capacity)
		{
			mode = D3D11_MAP_WRITE_DISCARD;
			position = 0;
		}
		D3D11_MAPPED_SUBRESOURCE mapped = {};
		if (m_failNextMap || !buffer || FAILED(context->Map(buffer, 0, mode, 0, &mapped)))
		{
			m_failNextMap = false;
			return nullptr;
		}
		return mapped.pData;
	}

	Renderer2DBatch::Upload Renderer2DBatch::uploadNextSegment(ID3D11DeviceContext* context)
	{
		const uint32 s = m_nextSegment;
		if (s >= m_segments.size())
		{
			return {};
		}
		const Renderer2DSegmentMark begin = m_segments[s];
		const Renderer2DSegmentMark end = s + 1 < m_segments.size() ? m_segments[s + 1] : Renderer2DSegmentMark{ m_vertexCount, m_indexCount };
		const uint32 nv = end.firstVertex - begin.firstVertex;
		const uint32 ni = end.firstIndex - begin.firstIndex;

		auto* const indices = static_cast<uint32*>(map(context, m_indexBuffer.get(), m_gpuIndexPos, ni, MaxSegmentIndices));
		if (!indices)
		{
			return {};
		}
		std::memcpy(indices + m_gpuIndexPos, m_indices.data() + begin.firstIndex, ni * sizeof(uint32));
		context->Unmap(m_indexBuffer.get(), 0);
		m_gpuIndexPos += ni;

		auto* const vertices = static_cast<Vertex2D*>(map(context, m_vertexBuffer.get(), m_gpuVertexPos, nv, MaxSegmentVertices));
		if (!vertices)
		{
			return {};
		}
		std::memcpy(vertices + m_gpuVertexPos, m_vertices.data() + begin.firstVertex, nv * sizeof(Vertex2D));
		context->Unmap(m_vertexBuffer.get(), 0);
		m_gpuVertexPos += nv;

		++m_nextSegment;
		// These are the ring offsets of this copy, used for the draw's base vertex and first
		// index. On any failure the default Upload has succeeded false and m_nextSegment does not
		// advance.
		return { m_gpuVertexPos - nv, m_gpuIndexPos - ni, true };
	}

	// The GPU write positions are kept, so the next frame continues in the rings with no-overwrite
	// maps; the array sizes are kept too.
	void Renderer2DBatch::reset()
	{
		m_vertexCount = 0;
		m_indexCount = 0;
		m_segmentVertices = 0;
		m_segmentIndices = 0;
		m_nextSegment = 0;
		m_segments.assign(1, Renderer2DSegmentMark{});
	}
}

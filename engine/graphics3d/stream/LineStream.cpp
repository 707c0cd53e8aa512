/*
 * Collects one frame's line vertices and 32-bit indices in CPU arrays and splits them into batches
 * that fit both GPU rings. reserve hands out space and pushes an UploadKind record at each break.
 * It returns a baseVertex so callers can write indices relative to the batch. At draw time, upload
 * copies batches one by one through a cursor and reports their ring offsets, bind sets the vertex
 * and index buffers, and reset starts a new frame with the ring positions kept.
 */
#include "engine/graphics3d/stream/LineStream.h"

namespace brx
{
	namespace
	{
		constexpr uint32 InitialLength = 1024;
	}

	LineStream::LineStream()
		: m_vertices(InitialLength), m_indices(InitialLength), m_batchStarts{ BatchStart{} }
	{
	}

	LineStream::~LineStream() = default;

	bool LineStream::init(ID3D11Device* device)
	{
		m_vertexBuffer.reset();
		m_indexBuffer.reset();
		m_vertexBuffer = D3D11StreamBuffer::Create(device, RingVertices * sizeof(LineVertex), D3D11_BIND_VERTEX_BUFFER);
		if (!m_vertexBuffer)
		{
			return false;
		}
		m_indexBuffer = D3D11StreamBuffer::Create(device, RingIndices * sizeof(uint32), D3D11_BIND_INDEX_BUFFER);
		if (!m_indexBuffer)
		{
			return false;
		}
		reset();
		return true;
	}

	void LineStream::setBuffers(std::unique_ptr<IStreamBuffer> vertexBuffer, std::unique_ptr<IStreamBuffer> indexBuffer)
	{
		m_vertexBuffer = std::move(vertexBuffer);
		m_indexBuffer = std::move(indexBuffer);
	}

	bool LineStream::reserve(const uint32 vertexCount, const uint32 indexCount, Renderer3DCommandList& list, LineVertex*& vertices, uint32*& indices, uint32& baseVertex)
	{
		// A single request larger than either ring could never fit in one batch, so it is refused
		// before anything changes.
		if (vertexCount > RingVertices || indexCount > RingIndices)
		{
			return false;
		}
		// Only the vertex array is limited by MaxVertices; the index array below grows by doubling
		// alone.
		const size_t neededVertices = static_cast<size_t>(m_vertexCount) + vertexCount;
		if (m_vertices.size() < neededVertices)
		{
			if (neededVertices > MaxVertices)
			{
				return false;
			}
			m_vertices.resize(detail::GrownLength(m_vertices.size(), neededVertices));
		}
		const size_t neededIndices = static_cast<size_t>(m_indexCount) + indexCount;
		if (m_indices.size() < neededIndices)
		{
			m_indices.resize(detail::GrownLength(m_indices.size(), neededIndices));
		}
		// A break happens when either the vertex ring or the index ring would overflow, and the
		// new batch begins at the current totals of both.
		if (m_batchVertexCount + vertexCount > RingVertices || m_batchIndexCount + indexCount > RingIndices)
		{
			m_batchStarts.push_back({ m_vertexCount, m_indexCount });
			m_batchVertexCount = 0;
			m_batchIndexCount = 0;
			list.push(UploadKind);
		}
		vertices = m_vertices.data() + m_vertexCount;
		indices = m_indices.data() + m_indexCount;
		// This is the offset inside the current batch. For example, a batch holding 100 vertices
		// returns 100, so the caller's indices 0 to 3 become 100 to 103.
		baseVertex = m_batchVertexCount;
		m_vertexCount += vertexCount;
		m_indexCount += indexCount;
		m_batchVertexCount += vertexCount;
		m_batchIndexCount += indexCount;
		return true;
	}

	bool LineStream::upload(ID3D11DeviceContext* context, BatchStart& base)
	{
		const uint32 k = m_cursor;
		if (k >= m_batchStarts.size() || !m_vertexBuffer || !m_indexBuffer)
		{
			return false;
		}
		++m_cursor;
		const BatchStart first = m_batchStarts[k];
		// The last batch ends at the frame's current vertex and index totals.
		const BatchStart end = k + 1 < m_batchStarts.size() ? m_batchStarts[k + 1] : BatchStart{ m_vertexCount, m_indexCount };
		const uint32 nv = end.vertex - first.vertex;
		const uint32 ni = end.index - first.index;
		// Indices are copied before vertices, and each copy advances its own ring position
		// directly.
		if (!detail::CopyToRing(*m_indexBuffer, context, m_indexRing, RingIndices, m_indices.data() + first.index, ni, sizeof(uint32))
			|| !detail::CopyToRing(*m_vertexBuffer, context, m_vertexRing, RingVertices, m_vertices.data() + first.vertex, nv, sizeof(LineVertex)))
		{
			return false;
		}
		// This is the start of the batch in each ring. For example, with vertex ring 300 after
		// copying nv 200, the vertices start at 100.
		base = { m_vertexRing - nv, m_indexRing - ni };
		return true;
	}

	void LineStream::bind(ID3D11DeviceContext* context) const
	{
		// Slots 1 and 2 are cleared so that instance buffers left bound by another stream do not
		// stay attached.
		ID3D11Buffer* const buffers[3] = { m_vertexBuffer ? m_vertexBuffer->get() : nullptr, nullptr, nullptr };
		const UINT strides[3] = { sizeof(LineVertex), 0, 0 };
		const UINT offsets[3] = {};
		context->IASetVertexBuffers(0, 3, buffers, strides, offsets);
		// R32_UINT matches the uint32 indices written by reserve.
		context->IASetIndexBuffer(m_indexBuffer ? m_indexBuffer->get() : nullptr, DXGI_FORMAT_R32_UINT, 0);
	}

	void LineStream::reset()
	{
		m_vertexCount = 0;
		m_indexCount = 0;
		m_batchVertexCount = 0;
		m_batchIndexCount = 0;
		m_cursor = 0;
		// Leaves one batch starting at vertex 0 and index 0; the ring positions carry over to the
		// next frame.
		m_batchStarts.assign(1, BatchStart{});
	}
}

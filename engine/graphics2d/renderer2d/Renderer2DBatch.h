#pragma once
#include <d3d11.h>
#include "engine/core/types/Array.h"
#include "engine/core/types/Types.h"
#include "engine/graphics2d/d3d11/ComPtr.h"
#include "engine/graphics2d/renderer2d/Renderer2DCommandList.h"
#include "engine/graphics2d/renderer2d/Vertex2D.h"

namespace brx
{
	struct Renderer2DSegmentMark
	{
		uint32 firstVertex = 0;

		uint32 firstIndex = 0;
	};

	// Room handed out by a reservation: n vertices, m indices, and the number to add to
	// every index so that it names the caller's own vertex.
	struct Renderer2DReservation
	{
		Vertex2D* vertices = nullptr;

		uint32* indices = nullptr;

		uint32 baseVertex = 0;
	};

	// The frame's vertices and indices on the CPU, uploaded in segments into GPU ring buffers.
	class Renderer2DBatch
	{
	public:
		static constexpr uint32 MaxSegmentVertices = 65536;

		static constexpr uint32 MaxSegmentIndices = 524288;

		static constexpr uint32 MaxFrameVertices = 4194304;

		static constexpr uint32 QuadIndexCount = 10000;

		Renderer2DBatch();

		// False, with nothing changed, when the frame would pass MaxFrameVertices or one
		// reservation alone would not fit in a segment (the GPU rings could not take it).
		bool reserve(const uint32 vertexCount, const uint32 indexCount, Renderer2DCommandList& commands, Renderer2DReservation& out)
		{
			if (m_vertexCount + vertexCount > m_vertices.size() || m_indexCount + indexCount > m_indices.size()
				|| m_segmentVertices + vertexCount > MaxSegmentVertices || m_segmentIndices + indexCount > MaxSegmentIndices)
			{
				if (!makeRoom(vertexCount, indexCount, commands))
				{
					return false;
				}
			}
			out.vertices = m_vertices.data() + m_vertexCount;
			out.indices = m_indices.data() + m_indexCount;
			out.baseVertex = m_segmentVertices;
			m_vertexCount += vertexCount;
			m_segmentVertices += vertexCount;
			m_indexCount += indexCount;
			m_segmentIndices += indexCount;
			return true;
		}

		bool createBuffers(ID3D11Device* device);

		void bindBuffers(ID3D11DeviceContext* context) const;

		void bindQuadIndexBuffer(ID3D11DeviceContext* context) const;

		struct Upload
		{
			uint32 baseVertex = 0;

			uint32 firstIndex = 0;

			bool succeeded = false;
		};

		Upload uploadNextSegment(ID3D11DeviceContext* context);

		void reset();

		[[nodiscard]] uint32 vertexCount() const noexcept { return m_vertexCount; }

		[[nodiscard]] uint32 indexCount() const noexcept { return m_indexCount; }

		[[nodiscard]] const Array<Vertex2D>& vertices() const noexcept { return m_vertices; }

		[[nodiscard]] const Array<uint32>& indices() const noexcept { return m_indices; }

		[[nodiscard]] const Array<Renderer2DSegmentMark>& segments() const noexcept { return m_segments; }

		[[nodiscard]] uint32 gpuVertexPos() const noexcept { return m_gpuVertexPos; }

		[[nodiscard]] uint32 gpuIndexPos() const noexcept { return m_gpuIndexPos; }

		// Tests: the next upload behaves as if Direct3D refused the map.
		void failNextMapForTest() noexcept { m_failNextMap = true; }

	private:
		ComPtr<ID3D11Buffer> m_vertexBuffer;

		ComPtr<ID3D11Buffer> m_indexBuffer;

		ComPtr<ID3D11Buffer> m_quadIndexBuffer;

		Array<Vertex2D> m_vertices;

		Array<uint32> m_indices;

		uint32 m_gpuIndexPos = 0;

		uint32 m_gpuVertexPos = 0;

		uint32 m_vertexCount = 0;

		uint32 m_indexCount = 0;

		uint32 m_segmentVertices = 0;

		uint32 m_segmentIndices = 0;

		uint32 m_nextSegment = 0;

		Array<Renderer2DSegmentMark> m_segments;

		bool m_failNextMap = false;

		bool makeRoom(uint32 vertexCount, uint32 indexCount, Renderer2DCommandList& commands);

		void* map(ID3D11DeviceContext* context, ID3D11Buffer* buffer, uint32& position, uint32 count, uint32 capacity);
	};
}

#pragma once
#include <memory>
#include <utility>
#include <d3d11.h>
#include "engine/core/color/Color.h"
#include "engine/core/geometry/Vec3.h"
#include "engine/core/types/Array.h"
#include "engine/graphics3d/stream/Renderer3DCommand.h"
#include "engine/graphics3d/stream/StreamBuffer.h"

namespace brx
{
	struct LineVertex
	{
		Float3 position;

		Color color;
	};

	static_assert(sizeof(LineVertex) == 16);

	// The forward renderer's line segments of one frame, copied batch by batch into two GPU rings.
	class LineStream
	{
	public:
		static constexpr uint32 RingVertices = 0x4000;

		static constexpr uint32 RingIndices = 0x20000;

		static constexpr uint32 MaxVertices = 4194304;

		// Kind 2 of the forward list: upload the next line batch.
		static constexpr int32 UploadKind = 2;

		struct BatchStart
		{
			uint32 vertex = 0;

			uint32 index = 0;
		};

		LineStream();

		~LineStream();

		bool init(ID3D11Device* device);

		// baseVertex is added by the caller to indices that count from its first reserved vertex.
		bool reserve(uint32 vertexCount, uint32 indexCount, Renderer3DCommandList& list, LineVertex*& vertices, uint32*& indices, uint32& baseVertex);

		// False when a map fails: the batch is skipped and the next call uploads the one after it.
		bool upload(ID3D11DeviceContext* context, BatchStart& base);

		void bind(ID3D11DeviceContext* context) const;

		void reset();

		[[nodiscard]] bool isEmpty() const noexcept { return m_vertexCount == 0; }

		[[nodiscard]] const Array<BatchStart>& batchStarts() const noexcept { return m_batchStarts; }

		[[nodiscard]] uint32 vertexRing() const noexcept { return m_vertexRing; }

		[[nodiscard]] uint32 indexRing() const noexcept { return m_indexRing; }

		void setBuffers(std::unique_ptr<IStreamBuffer> vertexBuffer, std::unique_ptr<IStreamBuffer> indexBuffer);

	private:
		std::unique_ptr<IStreamBuffer> m_vertexBuffer;

		std::unique_ptr<IStreamBuffer> m_indexBuffer;

		Array<LineVertex> m_vertices;

		Array<uint32> m_indices;

		uint32 m_indexRing = 0;

		uint32 m_vertexRing = 0;

		uint32 m_vertexCount = 0;

		uint32 m_indexCount = 0;

		uint32 m_batchVertexCount = 0;

		uint32 m_batchIndexCount = 0;

		uint32 m_cursor = 0;

		Array<BatchStart> m_batchStarts;
	};
}

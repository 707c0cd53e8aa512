#pragma once
#include <memory>
#include <d3d11.h>
#include "engine/core/geometry/Float4.h"
#include "engine/core/geometry/Mat4x4.h"
#include "engine/core/types/Array.h"
#include "engine/graphics3d/stream/Renderer3DCommand.h"
#include "engine/graphics3d/stream/StreamBuffer.h"

namespace brx
{
	// Per-instance world matrices and colours of one frame, copied batch by batch into two GPU rings.
	class InstanceStream
	{
	public:
		// One batch never holds more than the ring.
		static constexpr uint32 RingInstances = 0x10000;

		static constexpr uint32 MaxInstances = 4194304;

		InstanceStream();

		~InstanceStream();

		// Makes (or remakes) both GPU buffers, then resets.
		bool init(ID3D11Device* device);

		// Room for count instances (at most RingInstances); on a batch break appends an upload record to the list.
		// False, changing nothing, when the frame would pass MaxInstances.
		bool reserve(uint32 count, Renderer3DCommandList& list, Mat4x4*& matrices, Float4*& colors);

		// Copies the next batch; base is where it starts in the ring. False when a map fails:
		// the batch is skipped and the next call uploads the batch after it.
		bool upload(ID3D11DeviceContext* context, uint32& base);

		// Slots 1 and 2; slot 0 is the mesh's.
		void bind(ID3D11DeviceContext* context) const;

		void reset();

		[[nodiscard]] bool isEmpty() const noexcept { return m_count == 0; }

		[[nodiscard]] uint32 instanceCount() const noexcept { return m_count; }

		[[nodiscard]] uint32 ringPosition() const noexcept { return m_ring; }

		[[nodiscard]] const Array<uint32>& batchStarts() const noexcept { return m_batchStarts; }

		[[nodiscard]] const Mat4x4* matrices() const noexcept { return m_matrices.data(); }

		[[nodiscard]] const Float4* colors() const noexcept { return m_colors.data(); }

		// Tests replace the GPU buffers.
		void setBuffers(std::unique_ptr<IStreamBuffer> matrixBuffer, std::unique_ptr<IStreamBuffer> colorBuffer);

	private:
		std::unique_ptr<IStreamBuffer> m_matrixBuffer;

		std::unique_ptr<IStreamBuffer> m_colorBuffer;

		Array<Mat4x4> m_matrices;

		Array<Float4> m_colors;

		uint32 m_ring = 0;

		uint32 m_count = 0;

		uint32 m_batchCount = 0;

		uint32 m_cursor = 0;

		Array<uint32> m_batchStarts;
	};
}

/*
 * Collects one frame's per-instance matrices and colours in two CPU arrays and splits them into
 * batches that never exceed the GPU ring. While recording, reserve hands out slots and pushes an
 * upload record to the command list at each batch break. At draw time, upload is called once per
 * batch in order, through a cursor; it copies that batch into both rings and reports where it
 * landed. bind sets the rings as vertex slots 1 and 2, and reset prepares the next frame while
 * leaving the ring position where it is.
 */
#include "engine/graphics3d/stream/InstanceStream.h"

namespace brx
{
	namespace
	{
		constexpr uint32 InitialLength = 4096;
	}

	// The first batch starts at instance 0 already; reserve pushes records only for the batches
	// after it.
	InstanceStream::InstanceStream()
		: m_matrices(InitialLength), m_colors(InitialLength), m_batchStarts{ 0 }
	{
	}

	InstanceStream::~InstanceStream() = default;

	bool InstanceStream::init(ID3D11Device* device)
	{
		// Drops the old buffers first, so if a creation fails the missing buffer stays null and
		// upload refuses to run.
		m_matrixBuffer.reset();
		m_colorBuffer.reset();
		m_matrixBuffer = D3D11StreamBuffer::Create(device, RingInstances * sizeof(Mat4x4), D3D11_BIND_VERTEX_BUFFER);
		if (!m_matrixBuffer)
		{
			return false;
		}
		m_colorBuffer = D3D11StreamBuffer::Create(device, RingInstances * sizeof(Float4), D3D11_BIND_VERTEX_BUFFER);
		if (!m_colorBuffer)
		{
			return false;
		}
		reset();
		return true;
	}

	void InstanceStream::setBuffers(std::unique_ptr<IStreamBuffer> matrixBuffer, std::unique_ptr<IStreamBuffer> colorBuffer)
	{
		m_matrixBuffer = std::move(matrixBuffer);
		m_colorBuffer = std::move(colorBuffer);
	}

	bool InstanceStream::reserve(const uint32 count, Renderer3DCommandList& list, Mat4x4*& matrices, Float4*& colors)
	{
		// A larger request would make a batch longer than the GPU ring.
		if (count > RingInstances)
		{
			return false;
		}
		// Added in size_t so that m_count + count cannot wrap a uint32 before the MaxInstances
		// check.
		const size_t needed = static_cast<size_t>(m_count) + count;
		if (m_matrices.size() < needed)
		{
			if (needed > MaxInstances)
			{
				return false;
			}
			// For example, 4096 slots with 5000 needed gives 8192; both arrays grow together so
			// indices stay paired.
			const size_t length = detail::GrownLength(m_matrices.size(), needed);
			m_matrices.resize(length);
			m_colors.resize(length);
		}
		// For example, 60000 already in the batch plus 8000 gives 68000, which is more than 65536,
		// so a new batch starts at m_count.
		if (m_batchCount + count > RingInstances)
		{
			m_batchStarts.push_back(m_count);
			m_batchCount = 0;
			list.push(UploadInstancesKind);
		}
		matrices = m_matrices.data() + m_count;
		colors = m_colors.data() + m_count;
		m_count += count;
		m_batchCount += count;
		return true;
	}

	bool InstanceStream::upload(ID3D11DeviceContext* context, uint32& base)
	{
		const uint32 k = m_cursor;
		if (k >= m_batchStarts.size() || !m_matrixBuffer || !m_colorBuffer)
		{
			return false;
		}
		// The cursor moves on even when a map fails, so later batches stay matched with their draws.
		++m_cursor;
		const uint32 first = m_batchStarts[k];
		// The last batch runs to the frame's current count, since it has no following start.
		const uint32 end = k + 1 < m_batchStarts.size() ? m_batchStarts[k + 1] : m_count;
		const uint32 n = end - first;
		// Both copies start from the same position with the same count and capacity, so on success
		// they end equal; only one is kept.
		uint32 matrixRing = m_ring;
		uint32 colorRing = m_ring;
		if (!detail::CopyToRing(*m_matrixBuffer, context, matrixRing, RingInstances, m_matrices.data() + first, n, sizeof(Mat4x4))
			|| !detail::CopyToRing(*m_colorBuffer, context, colorRing, RingInstances, m_colors.data() + first, n, sizeof(Float4)))
		{
			return false;
		}
		m_ring = matrixRing;
		// If the copy wrapped, for example from ring 65000 with n 1000, it restarted at 0, so the
		// ring is 1000 and base is 0.
		base = m_ring - n;
		return true;
	}

	void InstanceStream::bind(ID3D11DeviceContext* context) const
	{
		// Slot 0 belongs to the mesh and is left null here with stride 0.
		ID3D11Buffer* const buffers[3] = { nullptr, m_matrixBuffer ? m_matrixBuffer->get() : nullptr, m_colorBuffer ? m_colorBuffer->get() : nullptr };
		const UINT strides[3] = { 0, sizeof(Mat4x4), sizeof(Float4) };
		const UINT offsets[3] = {};
		context->IASetVertexBuffers(0, 3, buffers, strides, offsets);
	}

	void InstanceStream::reset()
	{
		m_count = 0;
		m_batchCount = 0;
		m_cursor = 0;
		// Leaves m_ring untouched, so the next frame keeps writing no-overwrite after the previous
		// frame's data until the ring wraps.
		m_batchStarts.assign(1, 0);
	}
}

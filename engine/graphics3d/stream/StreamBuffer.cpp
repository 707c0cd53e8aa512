/*
 * Creates dynamic Direct3D buffers for the streams and implements mapping for them. CopyToRing
 * writes a span into such a buffer as a ring: it appends with no-overwrite while the data fits,
 * and wraps to the start with discard when it would pass the end.
 */
#include "engine/graphics3d/stream/StreamBuffer.h"
#include <cstring>

namespace brx
{
	std::unique_ptr<D3D11StreamBuffer> D3D11StreamBuffer::Create(ID3D11Device* device, const uint32 bytes, const UINT bindFlags)
	{
		if (!device)
		{
			return nullptr;
		}
		D3D11_BUFFER_DESC desc = {};
		desc.ByteWidth = bytes;
		// A dynamic buffer with CPU write access is what allows the discard and no-overwrite maps
		// below.
		desc.Usage = D3D11_USAGE_DYNAMIC;
		desc.BindFlags = bindFlags;
		desc.CPUAccessFlags = D3D11_CPU_ACCESS_WRITE;
		auto buffer = std::make_unique<D3D11StreamBuffer>();
		if (FAILED(device->CreateBuffer(&desc, nullptr, buffer->m_buffer.put())))
		{
			return nullptr;
		}
		// The size is set only once creation has succeeded.
		buffer->m_bytes = bytes;
		return buffer;
	}

	void* D3D11StreamBuffer::map(ID3D11DeviceContext* context, const bool discard)
	{
		D3D11_MAPPED_SUBRESOURCE mapped = {};
		// A null context or a failed Map both return null, which callers treat as a failed copy.
		if (!context || FAILED(context->Map(m_buffer.get(), 0, discard ? D3D11_MAP_WRITE_DISCARD : D3D11_MAP_WRITE_NO_OVERWRITE, 0, &mapped)))
		{
			return nullptr;
		}
		return mapped.pData;
	}

	void D3D11StreamBuffer::unmap(ID3D11DeviceContext* context)
	{
		context->Unmap(m_buffer.get(), 0);
	}

	bool detail::CopyToRing(IStreamBuffer& buffer, ID3D11DeviceContext* context, uint32& ring, const uint32 capacity, const void* source, const uint32 count, const uint32 elementSize)
	{
		uint32 position = ring;
		// For example, with capacity 65536, ring 65000 and count 1000, the data would pass the
		// end, so it is discarded and written at 0, and the ring becomes 1000.
		const bool discard = position + count > capacity;
		if (discard)
		{
			position = 0;
		}
		// The batching keeps count within the ring; this only guards the copy itself.
		if (count > capacity || static_cast<uint64>(capacity) * elementSize > buffer.byteSize())
		{
			return false;
		}
		void* const target = buffer.map(context, discard);
		if (!target)
		{
			return false;
		}
		// Zero elements still map and unmap, and the ring position stays the same unless the map
		// was a discard.
		if (count > 0)
		{
			std::memcpy(static_cast<uint8*>(target) + static_cast<size_t>(position) * elementSize, source, static_cast<size_t>(count) * elementSize);
		}
		buffer.unmap(context);
		ring = position + count;
		return true;
	}
}

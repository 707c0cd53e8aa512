/*
 * Keeps a dynamic constant buffer's size and its lazily made Direct3D buffer in shared detail, so
 * every copy of a ConstantBufferBase uses one buffer. setSize fixes the size before creation,
 * getBuffer makes the buffer on the shader device on first need, and update rewrites the whole
 * buffer through a discard map.
 */
#include "engine/graphics2d/shader/ConstantBuffer.h"
#include <cstring>
#include "engine/graphics2d/shader/ShaderDevice.h"

namespace brx
{
	ConstantBufferBase::ConstantBufferBase()
		: m_detail(std::make_shared<ConstantBufferDetail>()) {}

	bool ConstantBufferBase::setSize(const uint32 bytes)
	{
		// A made buffer keeps its size: a larger size would let update write past its end.
		if (bytes > MaxSize || (m_detail->buffer && bytes != m_detail->size))
		{
			return false;
		}
		m_detail->size = bytes;
		return true;
	}

	uint32 ConstantBufferBase::getSize() const noexcept
	{
		return m_detail->size;
	}

	const ConstantBufferBase::ConstantBufferDetail* ConstantBufferBase::getBuffer() const
	{
		// Creation is tried again on each call while the buffer is null and the size is nonzero,
		// so a missing device or a refusal can succeed later.
		if (!m_detail->buffer && m_detail->size != 0)
		{
			if (ID3D11Device* device = detail::ShaderDevice())
			{
				D3D11_BUFFER_DESC desc = {};
				desc.ByteWidth = m_detail->size;
				desc.Usage = D3D11_USAGE_DYNAMIC;
				desc.BindFlags = D3D11_BIND_CONSTANT_BUFFER;
				desc.CPUAccessFlags = D3D11_CPU_ACCESS_WRITE;
				// Direct3D refuses sizes that are not a multiple of 16; the buffer then stays null.
				device->CreateBuffer(&desc, nullptr, m_detail->buffer.put());
			}
		}
		// Null while no buffer exists, which update and the shader component's constant buffer
		// binding both treat as no buffer.
		return m_detail->buffer ? m_detail.get() : nullptr;
	}

	bool ConstantBufferBase::update(const void* data, const uint32 bytes)
	{
		const ConstantBufferDetail* detail = getBuffer();
		// Partial updates are refused, because a discard map leaves the old contents undefined.
		if (!detail || bytes != m_detail->size)
		{
			return false;
		}
		ID3D11DeviceContext* const context = detail::ShaderContext();
		D3D11_MAPPED_SUBRESOURCE mapped = {};
		if (!context || FAILED(context->Map(detail->buffer.get(), 0, D3D11_MAP_WRITE_DISCARD, 0, &mapped)))
		{
			return false;
		}
		std::memcpy(mapped.pData, data, bytes);
		context->Unmap(detail->buffer.get(), 0);
		return true;
	}
}

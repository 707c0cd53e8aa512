/*
 * Implements FrameCopies with a vector of staging-texture slots. copy() picks a slot, copies the
 * source into it and ends an event query. read() maps the slot once the query reports done, or at
 * once when wait is set. release() unmaps and frees the slot, and drops its texture when more than
 * SpareTextures idle ones remain. The int32 handed out is the slot index, checked by slot() on
 * every call, so each number goes through copy, read and release in that order.
 */
#include "engine/graphics2d/screencapture/D3D11FrameCopies.h"
#include <algorithm>
#include "engine/core/logger/Logger.h"
#include "engine/graphics2d/texture/TextureData11.h"

namespace brx
{
	namespace
	{
		// Free textures kept for the next screenshot; a burst of them leaves no more than this.
		constexpr size_t SpareTextures = 2;
	}

	D3D11FrameCopies::~D3D11FrameCopies()
	{
		for (Slot& slot : m_slots)
		{
			if (slot.mapped)
			{
				m_context->Unmap(slot.texture.get(), 0);
			}
		}
	}

	void D3D11FrameCopies::init(ID3D11Device* const device, ID3D11DeviceContext* const context, Source source)
	{
		// Only a different device drops the slots, because their textures and queries belong to
		// the old one. Unmapping uses the old context, so it comes before the reassignment.
		if (device != m_device)
		{
			for (Slot& slot : m_slots)
			{
				if (slot.mapped)
				{
					m_context->Unmap(slot.texture.get(), 0);
				}
			}
			m_slots.clear();
		}
		m_device = device;
		m_context = context;
		m_source = std::move(source);
	}

	int32 D3D11FrameCopies::copy()
	{
		// No source function, or a null texture, means no copy: -1.
		ID3D11Texture2D* const source = m_source ? m_source() : nullptr;
		if (!source)
		{
			return -1;
		}
		D3D11_TEXTURE2D_DESC sourceDesc = {};
		source->GetDesc(&sourceDesc);
		const Size size(static_cast<int32>(sourceDesc.Width), static_cast<int32>(sourceDesc.Height));

		// A free texture of the size, else any free slot, else a new one.
		auto chosen = std::find_if(m_slots.begin(), m_slots.end(), [&](const Slot& s) { return !s.inUse && s.texture && s.size == size; });
		if (chosen == m_slots.end())
		{
			chosen = std::find_if(m_slots.begin(), m_slots.end(), [](const Slot& s) { return !s.inUse; });
		}
		if (chosen == m_slots.end())
		{
			// A new slot takes index m_slots.size(); numbers already handed out stay valid.
			chosen = m_slots.emplace(m_slots.end());
		}
		Slot& target = *chosen;
		// For example, a free slot holding 1280×720 gets a new texture for a 1920×1080 source. The
		// texture is always R8G8B8A8_UNORM with one sample, so the source is expected to match
		// that format.
		if ((!target.texture || target.size != size) && !makeTexture(target, size))
		{
			return -1;
		}
		if (!target.copied)
		{
			// Without the query the copy is still read, only with a wait.
			const D3D11_QUERY_DESC queryDesc = { D3D11_QUERY_EVENT, 0 };
			// Made once per slot and reused; if creation fails, the slot stays without a query.
			m_device->CreateQuery(&queryDesc, target.copied.put());
		}
		m_context->CopyResource(target.texture.get(), source);
		if (target.copied)
		{
			// Marks the point after the copy; GetData answers S_OK once the GPU has passed it.
			m_context->End(target.copied.get());
		}
		target.inUse = true;
		return static_cast<int32>(chosen - m_slots.begin());
	}

	FrameCopies::Read D3D11FrameCopies::read(const int32 copy, const bool wait, Pixels& pixels)
	{
		Slot* const target = slot(copy);
		if (!target)
		{
			return Read::Failed;
		}
		// Not flushing: the present that follows the copy does.
		if (!wait && (!target->copied || m_context->GetData(target->copied.get(), nullptr, 0, D3D11_ASYNC_GETDATA_DONOTFLUSH) != S_OK))
		{
			// A slot with no query answers NotYet until it is read with wait set.
			return Read::NotYet;
		}
		D3D11_MAPPED_SUBRESOURCE mapped = {};
		if (FAILED(m_context->Map(target->texture.get(), 0, D3D11_MAP_READ, 0, &mapped)))
		{
			Logger::WriteLiteral(LogLevel::Fail, L"Core11SwapChain::captureScreen() : m_context->Map) failed.");
			return Read::Failed;
		}
		// Stays mapped until release or the destructor; pixels point into the mapping only until
		// then.
		target->mapped = true;
		pixels = Pixels{ static_cast<const uint8*>(mapped.pData), mapped.RowPitch, target->size };
		return Read::Ready;
	}

	void D3D11FrameCopies::release(const int32 copy)
	{
		Slot* const target = slot(copy);
		if (!target)
		{
			return;
		}
		if (target->mapped)
		{
			m_context->Unmap(target->texture.get(), 0);
			target->mapped = false;
		}
		target->inUse = false;
		const size_t spare = std::count_if(m_slots.begin(), m_slots.end(), [](const Slot& s) { return !s.inUse && s.texture; });
		// The count includes this slot. For example, with two idle textures already kept, this
		// release makes three, so this slot's texture goes and two remain.
		if (spare > SpareTextures)
		{
			target->texture.reset();
			target->size = { 0, 0 };
		}
	}

	D3D11FrameCopies::Slot* D3D11FrameCopies::slot(const int32 copy)
	{
		// Negative, out of range or free slots give null, so a second release is ignored and a
		// read after release fails.
		return (copy >= 0 && static_cast<size_t>(copy) < m_slots.size() && m_slots[copy].inUse) ? &m_slots[copy] : nullptr;
	}

	bool D3D11FrameCopies::makeTexture(Slot& slot, const Size& size)
	{
		// Emptied first, so a failed creation leaves size 0 and the slot is taken again later
		// through the any-free-slot search.
		slot.texture.reset();
		slot.size = { 0, 0 };
		const D3D11_TEXTURE2D_DESC desc = TextureData11::MakeDesc(static_cast<uint32>(size.x), static_cast<uint32>(size.y), 1,
			DXGI_FORMAT_R8G8B8A8_UNORM, { 1, 0 }, D3D11_USAGE_STAGING, 0, D3D11_CPU_ACCESS_READ);
		if (FAILED(m_device->CreateTexture2D(&desc, nullptr, slot.texture.put())))
		{
			Logger::WriteLiteral(LogLevel::Fail, L"Core11SwapChain::captureScreen() : m_device->CreateTexture2D() failed.");
			return false;
		}
		slot.size = size;
		return true;
	}
}

/*
 * Implements the recording side of the 2D command list. Each setter compares the requested state
 * with its cached copy and appends a command only on a change, so repeated calls with the same
 * value add nothing to the stream. reset restates every cached render state, unbinds textures and
 * shader modes, clears the kept resources and constant rows, and then appends an upload record.
 * Textures, shaders and constant buffers whose ids or rows are recorded are appended to kept
 * arrays alongside the records. When the stencil shader variant changes, the current pixel mode is
 * recorded again.
 */
#include "engine/graphics2d/renderer2d/Renderer2DCommandList.h"
#include <bit>
#include <cmath>
#include <cstring>

namespace brx
{
	namespace
	{
		// Low and High split a 64-bit state key into two parameter words; e.g. 0x0000000500000007
		// gives Low 7 and High 5, and the low half is always pushed first.
		[[nodiscard]] uint32 Low(const uint64 value) noexcept { return static_cast<uint32>(value); }

		[[nodiscard]] uint32 High(const uint64 value) noexcept { return static_cast<uint32>(value >> 32); }

		// Bits 4 to 7 of the stencil word's first byte pick the stencil pixel shaders.
		[[nodiscard]] uint32 VariantNibble(const DepthStencilState& state) noexcept
		{
			return state.stencil.stencilShaderVariant;
		}

		// Compares the bytes rather than the floats, so 0.0 versus -0.0 counts as a change, and a
		// matrix holding NaN equals itself instead of being recorded again on every call.
		[[nodiscard]] bool SameBits(const Mat3x2& a, const Mat3x2& b) noexcept
		{
			return std::memcmp(&a, &b, sizeof(Mat3x2)) == 0;
		}
	}

	Renderer2DCommandList::Renderer2DCommandList() = default;

	// Stores the six matrix entries as raw float bits in the order _11, _12, _21, _22, _31, _32;
	// the consumer must reinterpret the words in that same order.
	void Renderer2DCommandList::recordTransform()
	{
		push(Renderer2DCommandKind::Transform,
			std::bit_cast<uint32>(m_transform._11), std::bit_cast<uint32>(m_transform._12),
			std::bit_cast<uint32>(m_transform._21), std::bit_cast<uint32>(m_transform._22),
			std::bit_cast<uint32>(m_transform._31), std::bit_cast<uint32>(m_transform._32));
	}

	void Renderer2DCommandList::recordDepthStencil()
	{
		const uint64 key = m_depthStencil.asUInt64();
		push(Renderer2DCommandKind::DepthStencil, Low(key), High(key));
	}

	// The cached states are recorded unconditionally, so every frame's stream restates the full
	// pipeline, even though the cached values carry over from the previous frame.
	void Renderer2DCommandList::reset(const RenderTexture& screen)
	{
		m_commands.clear();
		recordTransform();
		push(Renderer2DCommandKind::Depth, m_depth);
		push(Renderer2DCommandKind::Blend, m_blend.asUInt32());
		push(Renderer2DCommandKind::Rasterizer, Low(m_rasterizer.asUInt64()), High(m_rasterizer.asUInt64()));
		recordDepthStencil();
		push(Renderer2DCommandKind::StencilValue, m_stencilValue);
		push(Renderer2DCommandKind::Scissor, static_cast<uint32>(m_scissor.x), static_cast<uint32>(m_scissor.y),
			static_cast<uint32>(m_scissor.w), static_cast<uint32>(m_scissor.h));
		// PSSampler records come before VSSampler ones; each holds the two key halves and the slot
		// in its third word.
		for (uint32 slot = 0; slot < SlotCount; ++slot)
		{
			const uint64 key = m_psSamplers[slot].asUInt64();
			push(Renderer2DCommandKind::PSSampler, Low(key), High(key), slot);
		}
		for (uint32 slot = 0; slot < SlotCount; ++slot)
		{
			const uint64 key = m_vsSamplers[slot].asUInt64();
			push(Renderer2DCommandKind::VSSampler, Low(key), High(key), slot);
		}
		// No RenderTarget record is pushed here; setRenderTarget records one later, and only when
		// its id differs from this cached target.
		m_renderTarget = screen;
		m_keptTextures.clear();
		for (uint32 slot = 0; slot < SlotCount; ++slot)
		{
			// Ids are zeroed and each slot gets an explicit unbind record, so setTexture's id
			// comparison starts from the same value the stream holds.
			m_psTextureIds[slot] = 0;
			push(Renderer2DCommandKind::PSTexture, 0, slot);
		}
		for (uint32 slot = 0; slot < SlotCount; ++slot)
		{
			m_vsTextureIds[slot] = 0;
			push(Renderer2DCommandKind::VSTexture, 0, slot);
		}
		// Both modes go to Unset, so the first addDraw of the frame always differs from them and
		// records the mode it needs.
		m_vsMode = Renderer2DVSMode::Unset;
		push(Renderer2DCommandKind::VSMode, static_cast<uint32>(m_vsMode));
		m_keptVertexShaders.clear();
		m_psMode = Renderer2DPSMode::Unset;
		push(Renderer2DCommandKind::PSMode, static_cast<uint32>(m_psMode));
		m_keptPixelShaders.clear();
		// Constants records index this row array by offset, so it is cleared along with the
		// records that refer to it.
		m_constantRows.clear();
		m_keptConstantBuffers.clear();
		recordUpload();
	}

	void Renderer2DCommandList::setTransform(const Mat3x2& transform)
	{
		// Returning here also skips the scale estimate, which needs recomputing only when the
		// matrix changes.
		if (SameBits(transform, m_transform))
		{
			return;
		}
		m_transform = transform;
		recordTransform();
		const Float2 a = transform.transform(Float2(0.0f, 0.0f));
		const Float2 b = transform.transform(Float2(1.0f, 1.0f));
		// Measures how far the unit diagonal from (0,0) to (1,1) stretches and divides by √2; a
		// uniform scale of 2 gives 2, and a scale of (2, 1) gives √5/√2 ≈ 1.58. Shape code
		// multiplies radii by this value to pick segment counts.
		m_maxScale = std::hypot(b.x - a.x, b.y - a.y) / 1.4142135f;
	}

	void Renderer2DCommandList::setDepth(const uint16 depth)
	{
		if (depth != m_depth)
		{
			m_depth = depth;
			push(Renderer2DCommandKind::Depth, depth);
		}
	}

	void Renderer2DCommandList::setBlendState(const BlendState& state)
	{
		if (!(state == m_blend))
		{
			m_blend = state;
			push(Renderer2DCommandKind::Blend, state.asUInt32());
		}
	}

	void Renderer2DCommandList::setRasterizerState(const RasterizerState& state)
	{
		if (!(state == m_rasterizer))
		{
			m_rasterizer = state;
			push(Renderer2DCommandKind::Rasterizer, Low(state.asUInt64()), High(state.asUInt64()));
		}
	}

	void Renderer2DCommandList::setDepthStencilState(const DepthStencilState& state)
	{
		if (state == m_depthStencil)
		{
			return;
		}
		// The variant is read before the cache is overwritten. When it differs, the unchanged
		// pixel mode is pushed again after the DepthStencil record; e.g. Texture mode under
		// variant 0 and then variant 1 records DepthStencil followed by PSMode Texture.
		const bool variantChanged = VariantNibble(state) != VariantNibble(m_depthStencil);
		m_depthStencil = state;
		recordDepthStencil();
		if (variantChanged)
		{
			push(Renderer2DCommandKind::PSMode, static_cast<uint32>(m_psMode));
		}
	}

	void Renderer2DCommandList::setStencilValue(const uint8 value)
	{
		if (value != m_stencilValue)
		{
			m_stencilValue = value;
			push(Renderer2DCommandKind::StencilValue, value);
		}
	}

	void Renderer2DCommandList::setScissorRect(const Rect& rect)
	{
		if (!(rect == m_scissor))
		{
			m_scissor = rect;
			push(Renderer2DCommandKind::Scissor, static_cast<uint32>(rect.x), static_cast<uint32>(rect.y),
				static_cast<uint32>(rect.w), static_cast<uint32>(rect.h));
		}
	}

	void Renderer2DCommandList::setSamplerState(const uint32 stage, const uint32 slot, const SamplerState& state)
	{
		if (stage > 1 || slot >= SlotCount)
		{
			return;
		}
		// Stage 0 selects the vertex samplers and stage 1 the pixel samplers; an out-of-range
		// stage or slot was already dropped with no record.
		SamplerState& current = stage == 0 ? m_vsSamplers[slot] : m_psSamplers[slot];
		if (state == current)
		{
			return;
		}
		current = state;
		const uint64 key = state.asUInt64();
		push(stage == 0 ? Renderer2DCommandKind::VSSampler : Renderer2DCommandKind::PSSampler, Low(key), High(key), slot);
	}

	// Expects setTexture's stage, slot and id checks to have passed and records without checks of
	// its own; every call appends to the kept textures, so rebinding the same texture repeatedly
	// adds more entries.
	void Renderer2DCommandList::changeTexture(const uint32 stage, const uint32 slot, const Texture& texture)
	{
		const uint32 id = texture.id();
		m_keptTextures.push_back(texture);
		(stage == 0 ? m_vsTextureIds : m_psTextureIds)[slot] = id;
		push(stage == 0 ? Renderer2DCommandKind::VSTexture : Renderer2DCommandKind::PSTexture, id, slot);
	}

	void Renderer2DCommandList::setRenderTarget(const RenderTexture& target)
	{
		// The comparison is by id, so a different object with the same id records nothing. The
		// target is kept before its id is recorded.
		if (target.id() != m_renderTarget.id())
		{
			m_keptTextures.push_back(target);
			push(Renderer2DCommandKind::RenderTarget, target.id());
			m_renderTarget = target;
		}
		// A texture still bound as input cannot be a target at the same time.
		setTexture(1, 0, Texture());
	}

	// Returns false while a custom vertex shader is active, so a second shader cannot replace the
	// first until resetCustomVS is called.
	bool Renderer2DCommandList::setCustomVS(const VertexShader& shader)
	{
		if (m_vsMode == Renderer2DVSMode::Custom)
		{
			return false;
		}
		m_keptVertexShaders.push_back(shader);
		m_vsMode = Renderer2DVSMode::Custom;
		push(Renderer2DCommandKind::CustomVS, shader.id());
		return true;
	}

	void Renderer2DCommandList::resetCustomVS()
	{
		// Resets to Unset rather than Sprite, so the next addDraw records whichever vertex mode it
		// wants.
		if (m_vsMode == Renderer2DVSMode::Custom)
		{
			m_vsMode = Renderer2DVSMode::Unset;
			push(Renderer2DCommandKind::VSMode, static_cast<uint32>(m_vsMode));
		}
	}

	bool Renderer2DCommandList::setCustomPS(const PixelShader& shader)
	{
		// Mirrors setCustomVS for pixel shaders: once the mode is Custom, addDraw and
		// drawQuadsCustomVS leave the pixel mode alone until resetCustomPS.
		if (m_psMode == Renderer2DPSMode::Custom)
		{
			return false;
		}
		m_keptPixelShaders.push_back(shader);
		m_psMode = Renderer2DPSMode::Custom;
		push(Renderer2DCommandKind::CustomPS, shader.id());
		return true;
	}

	void Renderer2DCommandList::resetCustomPS()
	{
		if (m_psMode == Renderer2DPSMode::Custom)
		{
			m_psMode = Renderer2DPSMode::Unset;
			push(Renderer2DCommandKind::PSMode, static_cast<uint32>(m_psMode));
		}
	}

	bool Renderer2DCommandList::drawQuadsCustomVS(const uint32 count, const Texture* texture)
	{
		// An oversized count returns before anything is recorded.
		if (count > MaxCustomQuads)
		{
			return false;
		}
		// The texture is bound before the custom-shader check, so a call that returns false
		// because no custom vertex shader is active still changes pixel slot 0.
		if (texture)
		{
			setTexture(1, 0, *texture);
		}
		if (m_vsMode != Renderer2DVSMode::Custom)
		{
			return false;
		}
		const Renderer2DPSMode wanted = texture ? Renderer2DPSMode::Texture : Renderer2DPSMode::Shape;
		// A custom pixel shader keeps its mode. Otherwise the mode follows the texture argument:
		// Texture when one is given, Shape when it is null.
		if (wanted != m_psMode && m_psMode != Renderer2DPSMode::Custom)
		{
			push(Renderer2DCommandKind::PSMode, static_cast<uint32>(wanted));
			m_psMode = wanted;
		}
		// Six indices per quad; e.g. 100 quads record 600, and a count of 0 records a draw of 0
		// indices.
		push(Renderer2DCommandKind::DrawQuadsCustomVS, count * 6);
		return true;
	}

	void Renderer2DCommandList::setConstants(const uint32 stage, const uint32 slot, const ConstantBufferBase& buffer, const void* data, const uint32 rows)
	{
		// Rows are read as 16-byte ConstantRow values, so data must be 16-byte aligned. Null,
		// misaligned or oversized input is dropped without a record. Stage and slot are passed
		// through unchecked.
		if (!data || reinterpret_cast<uintptr_t>(data) % 16 != 0 || rows > MaxConstantRows)
		{
			return;
		}
		// first is the row offset into the frame's shared array; e.g. after an earlier 4-row call,
		// a 2-row call records first 4 and rows 2, and the array grows to 6 rows.
		const uint32 first = static_cast<uint32>(m_constantRows.size());
		const auto* source = static_cast<const ConstantRow*>(data);
		m_constantRows.insert(m_constantRows.end(), source, source + rows);
		m_keptConstantBuffers.push_back(buffer);
		push(Renderer2DCommandKind::Constants, stage, slot, first, rows);
	}
}

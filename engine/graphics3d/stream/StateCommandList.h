/*
 * Shared base of the 3D command lists, templated on an enum that supplies each list's record
 * kinds. Each setter compares its value with a shadow copy of the current state and pushes a
 * record only on a change, and the getters read that copy back. At the start of a frame,
 * pushOpeningStates and pushUnboundMesh write out the full state, so replay never depends on the
 * previous frame. Every texture and mesh named by a record is appended to a kept array, which
 * holds it until the next opening restarts the array.
 */
#pragma once
#include <array>
#include "engine/core/geometry/Rect.h"
#include "engine/graphics2d/renderstate/RenderState.h"
#include "engine/graphics2d/texture/Texture.h"
#include "engine/graphics3d/mesh/Mesh.h"
#include "engine/graphics3d/stream/Renderer3DCommand.h"

namespace brx
{
	// What the 3D lists record alike: the render states, samplers, textures and mesh in force,
	// each recorded only when it changes, with references to every texture and mesh a record
	// names until the next reset. `Kind` is the list's own numbering of the records.
	template <class Kind>
	class StateCommandList : public Renderer3DCommandList
	{
	public:
		// The number of sampler and texture slots per stage; the arrays and the range checks below
		// use it.
		static constexpr uint32 SlotCount = 8;

		void setBlendState(const BlendState& state)
		{
			// Equal states add no record, so repeated calls with the same state cost nothing in
			// the list.
			if (state == m_blend)
			{
				return;
			}
			m_blend = state;
			pushBlend();
		}

		void setRasterizerState(const RasterizerState& state)
		{
			if (state == m_rasterizer)
			{
				return;
			}
			m_rasterizer = state;
			pushRasterizer();
		}

		void setDepthStencilState(const DepthStencilState& state)
		{
			if (state == m_depthStencil)
			{
				return;
			}
			m_depthStencil = state;
			pushDepthStencil();
		}

		void setStencilValue(const uint8 value)
		{
			if (value == m_stencilValue)
			{
				return;
			}
			m_stencilValue = value;
			// The stencil value goes in p0 as a plain number.
			push(Kind::StencilValue, value);
		}

		void setScissorRect(const Rect& rect)
		{
			if (rect == m_scissor)
			{
				return;
			}
			m_scissor = rect;
			pushScissor();
		}

		// Stage 0 vertex, 1 pixel; other stages and slots above 7 are ignored.
		void setSamplerState(const uint32 stage, const uint32 slot, const SamplerState& state)
		{
			// Stage and slot are checked first so the arrays below are never indexed out of range.
			if (stage > 1 || slot >= SlotCount)
			{
				return;
			}
			// Stage 0 selects the vertex samplers, and stage 1 (the only other stage allowed
			// through) selects the pixel samplers.
			SamplerState& current = (stage == 0 ? m_vsSamplers : m_psSamplers)[slot];
			if (current == state)
			{
				return;
			}
			current = state;
			pushSampler(stage, slot);
		}

		void setTexture(const uint32 stage, const uint32 slot, const Texture& texture)
		{
			if (stage > 1 || slot >= SlotCount)
			{
				return;
			}
			// Compared by id, so passing a different Texture object with the same id records
			// nothing.
			uint32& current = (stage == 0 ? m_vsTextureIds : m_psTextureIds)[slot];
			if (current == texture.id())
			{
				return;
			}
			current = texture.id();
			// Kept so the resource behind the id stays alive until the list is replayed.
			m_keptTextures.push_back(texture);
			// p0 holds the texture id and p1 the slot; replay reads them in that order.
			push(stage == 0 ? Kind::VSTexture : Kind::PSTexture, texture.id(), slot);
		}

		void bindMesh(const Mesh& mesh)
		{
			if (mesh.id() == m_meshId)
			{
				return;
			}
			m_meshId = mesh.id();
			// As with textures, the mesh is held until the next opening so its id stays valid for
			// replay.
			m_keptMeshes.push_back(mesh);
			push(Kind::Mesh, mesh.id());
		}

		[[nodiscard]] BlendState getBlendState() const noexcept { return m_blend; }

		[[nodiscard]] RasterizerState getRasterizerState() const noexcept { return m_rasterizer; }

		[[nodiscard]] DepthStencilState getDepthStencilState() const noexcept { return m_depthStencil; }

		[[nodiscard]] uint8 getStencilValue() const noexcept { return m_stencilValue; }

		[[nodiscard]] Rect getScissorRect() const noexcept { return m_scissor; }

		// Any stage other than 0 returns the pixel samplers; the result points to SlotCount
		// entries.
		[[nodiscard]] const SamplerState* getSamplerStates(const uint32 stage) const noexcept
		{
			return stage == 0 ? m_vsSamplers.data() : m_psSamplers.data();
		}

		[[nodiscard]] size_t keptTextureCount() const noexcept { return m_keptTextures.size(); }

	protected:
		// Every sampler starts as anisotropic wrap.
		StateCommandList(const BlendState blend, const DepthStencilState depthStencil)
			: m_blend(blend)
			, m_depthStencil(depthStencil)
		{
			m_vsSamplers.fill(SamplerState::FromUInt64(0x10550111));
			m_psSamplers.fill(SamplerState::FromUInt64(0x10550111));
		}

		void push(const Kind kind, const uint32 p0 = 0, const uint32 p1 = 0, const uint32 p2 = 0, const uint32 p3 = 0)
		{
			// Casts the enum to the int32 kind stored in each record.
			Renderer3DCommandList::push(static_cast<int32>(kind), p0, p1, p2, p3);
		}

		// A frame's opening records of this part: the states as they stand, the samplers
		// (pixel stage first), then every texture slot unbound (pixel stage first).
		void pushOpeningStates()
		{
			pushBlend();
			pushRasterizer();
			pushDepthStencil();
			push(Kind::StencilValue, m_stencilValue);
			pushScissor();
			// Pixel stage first, then vertex, each over slots 0 to 7, so 16 sampler records in
			// all.
			for (const uint32 stage : { 1u, 0u })
			{
				for (uint32 slot = 0; slot < SlotCount; ++slot)
				{
					pushSampler(stage, slot);
				}
			}

			// Restarts the kept list with one default Texture, which drops the references held
			// from the previous frame.
			m_keptTextures.assign(1, Texture());
			// Zeroed to match the unbind records below, so the next setTexture with a different id
			// is recorded.
			m_vsTextureIds.fill(0);
			m_psTextureIds.fill(0);
			for (const Kind kind : { Kind::PSTexture, Kind::VSTexture })
			{
				for (uint32 slot = 0; slot < SlotCount; ++slot)
				{
					// p0 0 marks the slot unbound and p1 is the slot, giving 16 texture records.
					push(kind, 0, slot);
				}
			}
		}

		// The opening record that unbinds the mesh.
		void pushUnboundMesh()
		{
			// Same as for textures: releases the previous frame's meshes and makes the next
			// bindMesh record.
			m_keptMeshes.assign(1, Mesh());
			m_meshId = 0;
			push(Kind::Mesh, 0);
		}

	private:
		BlendState m_blend;

		RasterizerState m_rasterizer = RasterizerState::FromUInt64(0x0F);

		DepthStencilState m_depthStencil;

		uint8 m_stencilValue = 0;

		Rect m_scissor;

		std::array<SamplerState, SlotCount> m_vsSamplers;

		std::array<SamplerState, SlotCount> m_psSamplers;

		std::array<uint32, SlotCount> m_vsTextureIds = {};

		std::array<uint32, SlotCount> m_psTextureIds = {};

		uint32 m_meshId = 0;

		Array<Texture> m_keptTextures;

		Array<Mesh> m_keptMeshes;

		// Keeps the low 32 bits. For example, 0x0000000100000002 gives 2, and High gives 1.
		static uint32 Low(const uint64 value) { return static_cast<uint32>(value); }

		static uint32 High(const uint64 value) { return static_cast<uint32>(value >> 32); }

		void pushBlend() { push(Kind::Blend, m_blend.asUInt32()); }

		void pushRasterizer() { push(Kind::Rasterizer, Low(m_rasterizer.asUInt64()), High(m_rasterizer.asUInt64())); }

		void pushDepthStencil() { push(Kind::DepthStencil, Low(m_depthStencil.asUInt64()), High(m_depthStencil.asUInt64())); }

		void pushScissor()
		{
			// Signed coordinates are stored as uint32 bits; replay casts them back to int32, so
			// negative values survive the round trip.
			push(Kind::Scissor, static_cast<uint32>(m_scissor.x), static_cast<uint32>(m_scissor.y), static_cast<uint32>(m_scissor.w), static_cast<uint32>(m_scissor.h));
		}

		void pushSampler(const uint32 stage, const uint32 slot)
		{
			const uint64 key = (stage == 0 ? m_vsSamplers : m_psSamplers)[slot].asUInt64();
			// p0 and p1 are the key's low and high words and p2 is the slot, the layout that
			// replay expects.
			push(stage == 0 ? Kind::VSSampler : Kind::PSSampler, Low(key), High(key), slot);
		}
	};
}

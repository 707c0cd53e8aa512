/*
 * Turns the state records shared by every 3D list back into calls on the engine's graphics,
 * texture and shader objects. It keeps its own count of the Constants records it has seen, so it
 * must see them in recording order. One instance is needed for each frame's list. Records of kinds
 * it does not know are left for the caller's own switch.
 */
#pragma once
#include "engine/core/engine/BrixEngine.h"
#include "engine/core/geometry/Float4.h"
#include "engine/core/geometry/Rect.h"
#include "engine/core/types/Array.h"
#include "engine/graphics2d/d3d11/IBrixGraphics.h"
#include "engine/graphics2d/renderstate/D3D11RenderStates.h"
#include "engine/graphics2d/renderstate/RenderState.h"
#include "engine/graphics2d/shader/ConstantBuffer.h"
#include "engine/graphics2d/shader/IBrixShader.h"
#include "engine/graphics2d/texture/IBrixTexture.h"

namespace brx
{
	// Replays the records every 3D list writes alike: render states, samplers, textures,
	// custom shaders and constant blocks. One replay serves one frame's list, as it walks
	// the list's constant blocks in order.
	template <class Kind>
	class StateCommandReplay
	{
	public:
		// Holds references only, so both arrays must outlive the replay.
		StateCommandReplay(const Array<Float4>& constantRows, const Array<ConstantBufferBase>& constantBuffers)
			: m_rows(constantRows)
			, m_buffers(constantBuffers)
		{
		}

		// False, doing nothing, for records of other kinds.
		bool apply(const Kind kind, const uint32* const p)
		{
			switch (kind)
			{
			case Kind::Blend:
				m_graphics->getBlendState()->set(BlendState::FromUInt32(p[0]));
				return true;
			case Kind::Rasterizer:
				// MakeUInt64 joins p0 (low) and p1 (high) back into the 64-bit key that the list
				// split apart.
				m_graphics->getRasterizerState()->set(RasterizerState::FromUInt64(detail::MakeUInt64(p[0], p[1])));
				return true;
			case Kind::DepthStencil:
				m_graphics->getDepthStencilState()->set(DepthStencilState::FromUInt64(detail::MakeUInt64(p[0], p[1])));
				return true;
			case Kind::StencilValue:
				m_graphics->getDepthStencilState()->setStencilValue(static_cast<uint8>(p[0]));
				return true;
			case Kind::Scissor:
				// Casts the words back to int32, restoring negative coordinates.
				m_graphics->getRasterizerState()->setScissorRect(Rect(static_cast<int32>(p[0]), static_cast<int32>(p[1]), static_cast<int32>(p[2]), static_cast<int32>(p[3])));
				return true;
			case Kind::VSSampler:
				// p2 is the slot and p0/p1 are the sampler key.
				m_graphics->getSamplerState()->setVS(p[2], SamplerState::FromUInt64(detail::MakeUInt64(p[0], p[1])));
				return true;
			case Kind::PSSampler:
				m_graphics->getSamplerState()->setPS(p[2], SamplerState::FromUInt64(detail::MakeUInt64(p[0], p[1])));
				return true;
			case Kind::VSTexture:
				// The list stored the id in p0 and the slot in p1, so the arguments are swapped
				// here to pass the slot first.
				m_textures->bindVS(p[1], p[0]);
				return true;
			case Kind::PSTexture:
				m_textures->bindPS(p[1], p[0]);
				return true;
			case Kind::CustomVS:
				m_shader->setVertexShader(p[0]);
				return true;
			case Kind::CustomPS:
				m_shader->setPixelShader(p[0]);
				return true;
			case Kind::Constants:
				// Each Constants record takes the next buffer in turn. A record with no buffer
				// left is still counted as handled, but nothing is bound.
				if (m_nextConstants < m_buffers.size())
				{
					// Copies share the one GPU buffer.
					ConstantBufferBase buffer = m_buffers[m_nextConstants++];
					m_shader->setConstantBuffer(p[0], p[1], buffer);
					// p2 is the first row and p3 the row count; for example, p3 of 4 uploads 64
					// bytes starting at row p2.
					buffer.update(m_rows.data() + p[2], p[3] * sizeof(Float4));
				}
				return true;
			default:
				return false;
			}
		}

	private:
		// The engine objects are fetched when the replay is constructed.
		IBrixGraphics* m_graphics = BrixEngine::GetGraphics();

		IBrixTexture* m_textures = BrixEngine::GetTexture();

		IBrixShader* m_shader = BrixEngine::GetShader();

		const Array<Float4>& m_rows;

		const Array<ConstantBufferBase>& m_buffers;

		size_t m_nextConstants = 0;
	};
}

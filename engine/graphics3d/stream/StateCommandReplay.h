#pragma once
#include "engine/core/geometry/Rect.h"
#include "engine/graphics2d/d3d11/IBrixGraphics.h"
#include "engine/graphics2d/renderstate/D3D11RenderStates.h"
#include "engine/graphics2d/renderstate/RenderState.h"
#include "engine/graphics2d/texture/IBrixTexture.h"

namespace brx
{
	// Sets what a record of a StateCommandList<Kind> names: a render state, a sampler or a
	// texture. False, doing nothing, for records of other kinds.
	template <class Kind>
	bool ReplayStateRecord(const Kind kind, const uint32* const p, IBrixGraphics* const graphics, IBrixTexture* const textures)
	{
		switch (kind)
		{
		case Kind::Blend:
			graphics->getBlendState()->set(BlendState::FromUInt32(p[0]));
			return true;
		case Kind::Rasterizer:
			graphics->getRasterizerState()->set(RasterizerState::FromUInt64(detail::MakeUInt64(p[0], p[1])));
			return true;
		case Kind::DepthStencil:
			graphics->getDepthStencilState()->set(DepthStencilState::FromUInt64(detail::MakeUInt64(p[0], p[1])));
			return true;
		case Kind::StencilValue:
			graphics->getDepthStencilState()->setStencilValue(static_cast<uint8>(p[0]));
			return true;
		case Kind::Scissor:
			graphics->getRasterizerState()->setScissorRect(Rect(static_cast<int32>(p[0]), static_cast<int32>(p[1]), static_cast<int32>(p[2]), static_cast<int32>(p[3])));
			return true;
		case Kind::VSSampler:
			graphics->getSamplerState()->setVS(p[2], SamplerState::FromUInt64(detail::MakeUInt64(p[0], p[1])));
			return true;
		case Kind::PSSampler:
			graphics->getSamplerState()->setPS(p[2], SamplerState::FromUInt64(detail::MakeUInt64(p[0], p[1])));
			return true;
		case Kind::VSTexture:
			textures->bindVS(p[1], p[0]);
			return true;
		case Kind::PSTexture:
			textures->bindPS(p[1], p[0]);
			return true;
		default:
			return false;
		}
	}
}

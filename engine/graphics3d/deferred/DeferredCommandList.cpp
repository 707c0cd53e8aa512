#include "engine/graphics3d/deferred/DeferredCommandList.h"
#include <cstdint>

namespace brx
{
	namespace
	{
		constexpr uint64 AnisotropicWrapSampler = 0x10550111;

		uint32 Low(const uint64 value)
		{
			return static_cast<uint32>(value);
		}

		uint32 High(const uint64 value)
		{
			return static_cast<uint32>(value >> 32);
		}

		// The shadow map is cleared to 1 and its light camera keeps near at 0.
		DepthStencilState InitialDepthStencil(const DeferredVariant variant)
		{
			DepthStencilState state = DepthStencilState::FromPreset(1);
			if (variant == DeferredVariant::Shadow)
			{
				state.depthFunc = D3D11_COMPARISON_LESS_EQUAL;
			}
			return state;
		}
	}

	DeferredCommandList::DeferredCommandList(const DeferredVariant variant)
		: m_variant(variant)
		, m_depthStencil(InitialDepthStencil(variant))
		, m_psMode(DeferredShaderMode::UnsetPS(variant))
	{
		m_vsSamplers.fill(SamplerState::FromUInt64(AnisotropicWrapSampler));
		m_psSamplers.fill(SamplerState::FromUInt64(AnisotropicWrapSampler));
		// The getters may be asked for the camera before the first reset.
		m_cameras.assign(1, Camera());
	}

	void DeferredCommandList::reset()
	{
		m_commands.clear();
		push(DeferredCommandKind::None);

		const Camera camera = m_cameras.empty() ? Camera() : m_cameras.back();
		m_cameras.assign(1, camera);
		push(DeferredCommandKind::Camera, 0);

		push(DeferredCommandKind::Blend, m_blend.asUInt32());
		push(DeferredCommandKind::Rasterizer, Low(m_rasterizer.asUInt64()), High(m_rasterizer.asUInt64()));
		push(DeferredCommandKind::DepthStencil, Low(m_depthStencil.asUInt64()), High(m_depthStencil.asUInt64()));
		push(DeferredCommandKind::StencilValue, m_stencilValue);
		push(DeferredCommandKind::Scissor, static_cast<uint32>(m_scissor.x), static_cast<uint32>(m_scissor.y), static_cast<uint32>(m_scissor.w), static_cast<uint32>(m_scissor.h));
		for (uint32 slot = 0; slot < SlotCount; ++slot)
		{
			pushSampler(1, slot);
		}
		for (uint32 slot = 0; slot < SlotCount; ++slot)
		{
			pushSampler(0, slot);
		}

		m_keptTextures.assign(1, Texture());
		m_vsTextureIds.fill(0);
		m_psTextureIds.fill(0);
		for (uint32 slot = 0; slot < SlotCount; ++slot)
		{
			push(DeferredCommandKind::PSTexture, 0, slot);
		}
		for (uint32 slot = 0; slot < SlotCount; ++slot)
		{
			push(DeferredCommandKind::VSTexture, 0, slot);
		}

		m_vsMode = DeferredShaderMode::UnsetVS;
		push(DeferredCommandKind::VSMode, static_cast<uint32>(m_vsMode));
		m_keptVertexShaders.clear();
		m_psMode = DeferredShaderMode::UnsetPS(m_variant);
		push(DeferredCommandKind::PSMode, static_cast<uint32>(m_psMode));
		m_keptPixelShaders.clear();

		m_keptMeshes.assign(1, Mesh());
		m_meshId = 0;
		push(DeferredCommandKind::Mesh, 0);

		m_constantRows.clear();
		m_keptConstantBuffers.clear();

		push(DeferredCommandKind::UploadInstances);
	}

	void DeferredCommandList::setBlendState(const BlendState& state)
	{
		if (state == m_blend)
		{
			return;
		}
		m_blend = state;
		push(DeferredCommandKind::Blend, state.asUInt32());
	}

	void DeferredCommandList::setRasterizerState(const RasterizerState& state)
	{
		if (state == m_rasterizer)
		{
			return;
		}
		m_rasterizer = state;
		push(DeferredCommandKind::Rasterizer, Low(state.asUInt64()), High(state.asUInt64()));
	}

	void DeferredCommandList::setDepthStencilState(const DepthStencilState& state)
	{
		if (state == m_depthStencil)
		{
			return;
		}
		m_depthStencil = state;
		push(DeferredCommandKind::DepthStencil, Low(state.asUInt64()), High(state.asUInt64()));
	}

	void DeferredCommandList::setStencilValue(const uint8 value)
	{
		if (value == m_stencilValue)
		{
			return;
		}
		m_stencilValue = value;
		push(DeferredCommandKind::StencilValue, value);
	}

	void DeferredCommandList::setScissorRect(const Rect& rect)
	{
		if (rect == m_scissor)
		{
			return;
		}
		m_scissor = rect;
		push(DeferredCommandKind::Scissor, static_cast<uint32>(rect.x), static_cast<uint32>(rect.y), static_cast<uint32>(rect.w), static_cast<uint32>(rect.h));
	}

	void DeferredCommandList::pushSampler(const uint32 stage, const uint32 slot)
	{
		const uint64 key = (stage == 0 ? m_vsSamplers : m_psSamplers)[slot].asUInt64();
		push(stage == 0 ? DeferredCommandKind::VSSampler : DeferredCommandKind::PSSampler, Low(key), High(key), slot);
	}

	void DeferredCommandList::setSamplerState(const uint32 stage, const uint32 slot, const SamplerState& state)
	{
		if (stage > 1 || slot >= SlotCount)
		{
			return;
		}
		SamplerState& current = (stage == 0 ? m_vsSamplers : m_psSamplers)[slot];
		if (current == state)
		{
			return;
		}
		current = state;
		pushSampler(stage, slot);
	}

	void DeferredCommandList::setTexture(const uint32 stage, const uint32 slot, const Texture& texture)
	{
		if (stage > 1 || slot >= SlotCount)
		{
			return;
		}
		uint32& current = (stage == 0 ? m_vsTextureIds : m_psTextureIds)[slot];
		if (current == texture.id())
		{
			return;
		}
		current = texture.id();
		m_keptTextures.push_back(texture);
		push(stage == 0 ? DeferredCommandKind::VSTexture : DeferredCommandKind::PSTexture, texture.id(), slot);
	}

	void DeferredCommandList::bindMesh(const Mesh& mesh)
	{
		if (mesh.id() == m_meshId)
		{
			return;
		}
		m_meshId = mesh.id();
		m_keptMeshes.push_back(mesh);
		push(DeferredCommandKind::Mesh, mesh.id());
	}

	void DeferredCommandList::pushDraw(const uint32 startIndex, const uint32 indexCount, const int32 vsMode, const int32 psMode)
	{
		bool modeRecorded = false;
		if (vsMode != m_vsMode && m_vsMode != DeferredShaderMode::CustomVS)
		{
			m_vsMode = vsMode;
			push(DeferredCommandKind::VSMode, static_cast<uint32>(vsMode));
			modeRecorded = true;
		}
		if (psMode != m_psMode && m_psMode != DeferredShaderMode::CustomPS(m_variant))
		{
			m_psMode = psMode;
			push(DeferredCommandKind::PSMode, static_cast<uint32>(psMode));
			modeRecorded = true;
		}
		if (!modeRecorded && !m_commands.empty() && m_commands.back().kind == static_cast<int32>(DeferredCommandKind::Draw))
		{
			Renderer3DCommand& last = m_commands.back();
			if (last.p[0] == startIndex && last.p[1] == indexCount)
			{
				++last.p[2];
				return;
			}
		}
		push(DeferredCommandKind::Draw, startIndex, indexCount, 1);
	}

	bool DeferredCommandList::beginVS(const VertexShader& shader)
	{
		if (m_vsMode == DeferredShaderMode::CustomVS)
		{
			return false;
		}
		m_keptVertexShaders.push_back(shader);
		m_vsMode = DeferredShaderMode::CustomVS;
		push(DeferredCommandKind::CustomVS, shader.id());
		return true;
	}

	void DeferredCommandList::endVS()
	{
		if (m_vsMode != DeferredShaderMode::CustomVS)
		{
			return;
		}
		m_vsMode = DeferredShaderMode::UnsetVS;
		push(DeferredCommandKind::VSMode, static_cast<uint32>(m_vsMode));
	}

	bool DeferredCommandList::beginPS(const PixelShader& shader)
	{
		const int32 custom = DeferredShaderMode::CustomPS(m_variant);
		if (m_psMode == custom)
		{
			return false;
		}
		m_keptPixelShaders.push_back(shader);
		m_psMode = custom;
		push(DeferredCommandKind::CustomPS, shader.id());
		return true;
	}

	void DeferredCommandList::endPS()
	{
		if (m_psMode != DeferredShaderMode::CustomPS(m_variant))
		{
			return;
		}
		m_psMode = DeferredShaderMode::UnsetPS(m_variant);
		push(DeferredCommandKind::PSMode, static_cast<uint32>(m_psMode));
	}

	void DeferredCommandList::addConstants(const uint32 stage, const uint32 slot, const ConstantBufferBase& buffer, const Float4* rows, const uint32 rowCount)
	{
		if (!rows || reinterpret_cast<std::uintptr_t>(rows) % 16 != 0 || rowCount > MaxConstantRows)
		{
			return;
		}
		const uint32 first = static_cast<uint32>(m_constantRows.size());
		m_constantRows.insert(m_constantRows.end(), rows, rows + rowCount);
		m_keptConstantBuffers.push_back(buffer);
		push(DeferredCommandKind::Constants, stage, slot, first, rowCount);
	}

	void DeferredCommandList::addCamera(const Camera& camera)
	{
		m_cameras.push_back(camera);
		push(DeferredCommandKind::Camera, static_cast<uint32>(m_cameras.size() - 1));
	}
}

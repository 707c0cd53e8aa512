#include "engine/graphics3d/forward/ForwardCommandList.h"
#include <bit>
#include <cmath>
#include <cstdint>

namespace brx
{
	namespace
	{
		constexpr uint64 AnisotropicWrapSampler = 0x10550111;

		uint32 Bits(const float value)
		{
			return std::bit_cast<uint32>(value);
		}

		uint32 Low(const uint64 value)
		{
			return static_cast<uint32>(value);
		}

		uint32 High(const uint64 value)
		{
			return static_cast<uint32>(value >> 32);
		}

		Float4 LinearAmbient(const double r, const double g, const double b, const double a)
		{
			const ColorF linear = ColorF(r, g, b, a).gamma(1.0 / 2.2);
			return Float4{ static_cast<float>(linear.r), static_cast<float>(linear.g), static_cast<float>(linear.b), static_cast<float>(std::pow(a, 2.2)) };
		}
	}

	ShaderLight ShaderLight::From(const Light& light)
	{
		ShaderLight result;
		if (light.type == static_cast<int32>(LightType::None))
		{
			return result;
		}
		const bool directional = light.type == static_cast<int32>(LightType::Directional);
		const Vec3& position = directional ? light.direction : light.position;
		result.position[0] = static_cast<float>(position.x);
		result.position[1] = static_cast<float>(position.y);
		result.position[2] = static_cast<float>(position.z);
		result.type = directional ? 0 : 0x3F800000;
		result.diffuseColor[0] = static_cast<float>(light.diffuseColor.r);
		result.diffuseColor[1] = static_cast<float>(light.diffuseColor.g);
		result.diffuseColor[2] = static_cast<float>(light.diffuseColor.b);
		result.diffuseColor[3] = static_cast<float>(light.diffuseColor.a);
		if (!directional)
		{
			for (int i = 0; i < 3; ++i)
			{
				result.attenuation[i] = static_cast<float>(light.attenuation[i]);
			}
		}
		return result;
	}

	ForwardCommandList::ForwardCommandList()
		: m_ambient(LinearAmbient(0.1, 0.1, 0.1, 1.0))
	{
		m_vsSamplers.fill(SamplerState::FromUInt64(AnisotropicWrapSampler));
		m_psSamplers.fill(SamplerState::FromUInt64(AnisotropicWrapSampler));
		m_currentLights[0] = ShaderLight::From(Light());
	}

	void ForwardCommandList::reset(const Size& sceneSize)
	{
		m_commands.clear();
		push(ForwardCommandKind::None);

		const Camera camera = m_cameras.empty() ? Camera() : m_cameras.back();
		m_cameras.assign(1, camera);
		push(ForwardCommandKind::Camera, 0);
		const Fog fog = m_fogs.empty() ? Fog() : m_fogs.back();
		m_fogs.assign(1, fog);
		push(ForwardCommandKind::Fog, 0);
		push(ForwardCommandKind::Ambient, Bits(m_ambient.x), Bits(m_ambient.y), Bits(m_ambient.z), Bits(m_ambient.w));
		m_lights.clear();
		for (uint32 slot = 0; slot < LightSlots; ++slot)
		{
			m_lights.push_back(m_currentLights[slot]);
			push(ForwardCommandKind::Light, slot, slot);
		}

		push(ForwardCommandKind::Blend, m_blend.asUInt32());
		push(ForwardCommandKind::Rasterizer, Low(m_rasterizer.asUInt64()), High(m_rasterizer.asUInt64()));
		push(ForwardCommandKind::DepthStencil, Low(m_depthStencil.asUInt64()), High(m_depthStencil.asUInt64()));
		push(ForwardCommandKind::StencilValue, m_stencilValue);
		push(ForwardCommandKind::Scissor, static_cast<uint32>(m_scissor.x), static_cast<uint32>(m_scissor.y), static_cast<uint32>(m_scissor.w), static_cast<uint32>(m_scissor.h));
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
			push(ForwardCommandKind::PSTexture, 0, slot);
		}
		for (uint32 slot = 0; slot < SlotCount; ++slot)
		{
			push(ForwardCommandKind::VSTexture, 0, slot);
		}

		m_vsMode = ForwardShaderMode::Unset;
		push(ForwardCommandKind::VSMode, static_cast<uint32>(m_vsMode));
		m_keptVertexShaders.clear();
		m_psMode = ForwardShaderMode::Unset;
		push(ForwardCommandKind::PSMode, static_cast<uint32>(m_psMode));
		m_keptPixelShaders.clear();
		m_inputLayout = ForwardInputLayout::None;

		m_keptMeshes.assign(1, Mesh());
		m_meshId = 0;
		push(ForwardCommandKind::Mesh, 0);

		m_constantRows.clear();
		m_keptConstantBuffers.clear();

		m_viewport = Rect(0, 0, sceneSize.x, sceneSize.y);
		push(ForwardCommandKind::Viewport, 0, 0, static_cast<uint32>(sceneSize.x), static_cast<uint32>(sceneSize.y));

		push(ForwardCommandKind::UploadInstances);
		push(ForwardCommandKind::UploadLines);
	}

	void ForwardCommandList::setBlendState(const BlendState& state)
	{
		if (state == m_blend)
		{
			return;
		}
		m_blend = state;
		push(ForwardCommandKind::Blend, state.asUInt32());
	}

	void ForwardCommandList::setRasterizerState(const RasterizerState& state)
	{
		if (state == m_rasterizer)
		{
			return;
		}
		m_rasterizer = state;
		push(ForwardCommandKind::Rasterizer, Low(state.asUInt64()), High(state.asUInt64()));
	}

	void ForwardCommandList::setDepthStencilState(const DepthStencilState& state)
	{
		if (state == m_depthStencil)
		{
			return;
		}
		m_depthStencil = state;
		push(ForwardCommandKind::DepthStencil, Low(state.asUInt64()), High(state.asUInt64()));
	}

	void ForwardCommandList::setStencilValue(const uint8 value)
	{
		if (value == m_stencilValue)
		{
			return;
		}
		m_stencilValue = value;
		push(ForwardCommandKind::StencilValue, value);
	}

	void ForwardCommandList::setScissorRect(const Rect& rect)
	{
		if (rect == m_scissor)
		{
			return;
		}
		m_scissor = rect;
		push(ForwardCommandKind::Scissor, static_cast<uint32>(rect.x), static_cast<uint32>(rect.y), static_cast<uint32>(rect.w), static_cast<uint32>(rect.h));
	}

	void ForwardCommandList::pushSampler(const uint32 stage, const uint32 slot)
	{
		const uint64 key = (stage == 0 ? m_vsSamplers : m_psSamplers)[slot].asUInt64();
		push(stage == 0 ? ForwardCommandKind::VSSampler : ForwardCommandKind::PSSampler, Low(key), High(key), slot);
	}

	void ForwardCommandList::setSamplerState(const uint32 stage, const uint32 slot, const SamplerState& state)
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

	void ForwardCommandList::setTexture(const uint32 stage, const uint32 slot, const Texture& texture)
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
		push(stage == 0 ? ForwardCommandKind::VSTexture : ForwardCommandKind::PSTexture, texture.id(), slot);
	}

	void ForwardCommandList::setInputLayout(const int32 layout)
	{
		if (layout == m_inputLayout)
		{
			return;
		}
		m_inputLayout = layout;
		push(ForwardCommandKind::InputLayout, static_cast<uint32>(layout));
	}

	void ForwardCommandList::bindMesh(const Mesh& mesh)
	{
		if (mesh.id() == m_meshId)
		{
			return;
		}
		m_meshId = mesh.id();
		m_keptMeshes.push_back(mesh);
		push(ForwardCommandKind::Mesh, mesh.id());
	}

	bool ForwardCommandList::pushModes(const int32 vsVariant, const int32 psVariant)
	{
		bool appended = false;
		if (vsVariant != m_vsMode && m_vsMode != ForwardShaderMode::Custom)
		{
			m_vsMode = vsVariant;
			push(ForwardCommandKind::VSMode, static_cast<uint32>(vsVariant));
			appended = true;
		}
		if (psVariant != m_psMode && m_psMode != ForwardShaderMode::Custom)
		{
			m_psMode = psVariant;
			push(ForwardCommandKind::PSMode, static_cast<uint32>(psVariant));
			appended = true;
		}
		return appended;
	}

	void ForwardCommandList::pushDraw(const uint32 startIndex, const uint32 indexCount, const int32 vsVariant, const int32 psVariant)
	{
		if (!pushModes(vsVariant, psVariant) && lastIs(ForwardCommandKind::Draw))
		{
			Renderer3DCommand& last = m_commands.back();
			if (last.p[0] == startIndex && last.p[1] == indexCount)
			{
				++last.p[2];
				return;
			}
		}
		push(ForwardCommandKind::Draw, startIndex, indexCount, 1);
	}

	void ForwardCommandList::pushLineDraw(const uint32 indexCount, const int32 vsVariant, const int32 psVariant)
	{
		if (!pushModes(vsVariant, psVariant) && lastIs(ForwardCommandKind::DrawLines))
		{
			m_commands.back().p[0] += indexCount;
			return;
		}
		push(ForwardCommandKind::DrawLines, indexCount);
	}

	void ForwardCommandList::pushBillboardDraw(const uint32 count, const int32 vsVariant, const int32 psVariant)
	{
		pushModes(vsVariant, psVariant);
		push(ForwardCommandKind::Draw, 0, 6, count);
	}

	bool ForwardCommandList::beginVS(const VertexShader& shader)
	{
		if (m_vsMode == ForwardShaderMode::Custom)
		{
			return false;
		}
		m_keptVertexShaders.push_back(shader);
		m_vsMode = ForwardShaderMode::Custom;
		push(ForwardCommandKind::CustomVS, shader.id());
		return true;
	}

	void ForwardCommandList::endVS()
	{
		if (m_vsMode != ForwardShaderMode::Custom)
		{
			return;
		}
		m_vsMode = ForwardShaderMode::Unset;
		push(ForwardCommandKind::VSMode, static_cast<uint32>(ForwardShaderMode::Unset));
	}

	bool ForwardCommandList::beginPS(const PixelShader& shader)
	{
		if (m_psMode == ForwardShaderMode::Custom)
		{
			return false;
		}
		m_keptPixelShaders.push_back(shader);
		m_psMode = ForwardShaderMode::Custom;
		push(ForwardCommandKind::CustomPS, shader.id());
		return true;
	}

	void ForwardCommandList::endPS()
	{
		if (m_psMode != ForwardShaderMode::Custom)
		{
			return;
		}
		m_psMode = ForwardShaderMode::Unset;
		push(ForwardCommandKind::PSMode, static_cast<uint32>(ForwardShaderMode::Unset));
	}

	void ForwardCommandList::setConstants(const uint32 stage, const uint32 slot, const ConstantBufferBase& buffer, const Float4* rows, const uint32 rowCount)
	{
		if (!rows || reinterpret_cast<std::uintptr_t>(rows) % 16 != 0 || rowCount > MaxConstantRows)
		{
			return;
		}
		const uint32 first = static_cast<uint32>(m_constantRows.size());
		m_constantRows.insert(m_constantRows.end(), rows, rows + rowCount);
		m_keptConstantBuffers.push_back(buffer);
		push(ForwardCommandKind::Constants, stage, slot, first, rowCount);
	}

	void ForwardCommandList::addCamera(const Camera& camera)
	{
		m_cameras.push_back(camera);
		push(ForwardCommandKind::Camera, static_cast<uint32>(m_cameras.size() - 1));
	}

	void ForwardCommandList::addFog(const Fog& fog)
	{
		m_fogs.push_back(fog);
		push(ForwardCommandKind::Fog, static_cast<uint32>(m_fogs.size() - 1));
	}

	void ForwardCommandList::setAmbientColor(const Float4& color)
	{
		if (color == m_ambient)
		{
			return;
		}
		m_ambient = color;
		push(ForwardCommandKind::Ambient, Bits(color.x), Bits(color.y), Bits(color.z), Bits(color.w));
	}

	void ForwardCommandList::setLight(const uint32 slot, const ShaderLight& light)
	{
		if (slot >= LightSlots)
		{
			return;
		}
		m_currentLights[slot] = light;
		m_lights.push_back(light);
		push(ForwardCommandKind::Light, slot, static_cast<uint32>(m_lights.size() - 1));
	}

	void ForwardCommandList::setViewport(const Rect& viewport)
	{
		if (viewport == m_viewport)
		{
			return;
		}
		m_viewport = viewport;
		push(ForwardCommandKind::Viewport, static_cast<uint32>(viewport.x), static_cast<uint32>(viewport.y), static_cast<uint32>(viewport.w), static_cast<uint32>(viewport.h));
	}
}

/*
 * Records the forward renderer's frame as a list of kinds with uint32 parameters. Values too large
 * for a record go into side arrays that the parameters index: cameras, fogs, lights and constant
 * rows. Setters that track a current value, such as ambient, viewport, input layout and shader
 * modes, record only on change. Draw records merge with the one before when nothing was recorded
 * in between. reset empties the list and re-records the opening state from carried-over values, so
 * each flush starts from a complete state.
 */
#include "engine/graphics3d/forward/ForwardCommandList.h"
#include <bit>
#include <cmath>
#include <cstdint>

namespace brx
{
	namespace
	{
		// Keeps a float's exact bits in a uint32 parameter.
		uint32 Bits(const float value)
		{
			return std::bit_cast<uint32>(value);
		}

		// Default ambient in the form the shaders take: RGB through gamma 1 / 2.2, and alpha
		// raised to 2.2.
		Float4 LinearAmbient(const double r, const double g, const double b, const double a)
		{
			const ColorF linear = ColorF(r, g, b, a).gamma(1.0 / 2.2);
			return Float4{ static_cast<float>(linear.r), static_cast<float>(linear.g), static_cast<float>(linear.b), static_cast<float>(std::pow(a, 2.2)) };
		}
	}

	// A light of type None becomes an all-zero entry. A directional light stores its direction
	// where a point light stores its position, with type 0 and no attenuation. Every other type is
	// written as a point light with three attenuation terms; the fourth stays zero.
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

	// Slot 0 starts with a default Light; the other three stay all-zero, the same entry From gives
	// for a None light.
	ForwardCommandList::ForwardCommandList()
		: StateCommandList(BlendState::FromUInt32(0x22082629), DepthStencilState::FromPreset(1))
		, m_ambient(LinearAmbient(0.1, 0.1, 0.1, 1.0))
	{
		m_currentLights[0] = ShaderLight::From(Light());
	}

	void ForwardCommandList::reset(const Size& sceneSize)
	{
		// Record 0 is always None.
		m_commands.clear();
		push(ForwardCommandKind::None);

		// Only the last camera and the last fog survive, at index 0, which the opening records
		// point at; an empty history uses the defaults.
		const Camera camera = m_cameras.empty() ? Camera() : m_cameras.back();
		m_cameras.assign(1, camera);
		push(ForwardCommandKind::Camera, 0);
		const Fog fog = m_fogs.empty() ? Fog() : m_fogs.back();
		m_fogs.assign(1, fog);
		push(ForwardCommandKind::Fog, 0);
		push(ForwardCommandKind::Ambient, Bits(m_ambient.x), Bits(m_ambient.y), Bits(m_ambient.z), Bits(m_ambient.w));
		// Lights are rebuilt so that slot i's record points at entry i.
		m_lights.clear();
		for (uint32 slot = 0; slot < LightSlots; ++slot)
		{
			m_lights.push_back(m_currentLights[slot]);
			push(ForwardCommandKind::Light, slot, slot);
		}

		pushOpeningStates();

		// With Unset records, flush leaves the engine shader alone until the first draw's
		// pushModes records a variant. The kept shaders and constant data of the last frame are
		// dropped here.
		m_vsMode = ForwardShaderMode::Unset;
		push(ForwardCommandKind::VSMode, static_cast<uint32>(m_vsMode));
		m_keptVertexShaders.clear();
		m_psMode = ForwardShaderMode::Unset;
		push(ForwardCommandKind::PSMode, static_cast<uint32>(m_psMode));
		m_keptPixelShaders.clear();
		// None is not recorded, so the first setInputLayout always records.
		m_inputLayout = ForwardInputLayout::None;

		pushUnboundMesh();

		m_constantRows.clear();
		m_keptConstantBuffers.clear();

		m_viewport = Rect(0, 0, sceneSize.x, sceneSize.y);
		push(ForwardCommandKind::Viewport, 0, 0, static_cast<uint32>(sceneSize.x), static_cast<uint32>(sceneSize.y));

		// Upload records come last, so flush uploads the first batch of instance and line data
		// before any draw.
		push(ForwardCommandKind::UploadInstances);
		push(ForwardCommandKind::UploadLines);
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

	// A custom shader blocks mode changes of its stage until endVS or endPS. With a custom vertex
	// shader active, only a pixel mode record can be added.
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

	// Two addMesh calls for the same mesh and range, with no record between them, leave one Draw
	// of 2 instances. A mode change always starts a new record.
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

	// Consecutive line draws add up their indices: two lines give one record of 4.
	void ForwardCommandList::pushLineDraw(const uint32 indexCount, const int32 vsVariant, const int32 psVariant)
	{
		if (!pushModes(vsVariant, psVariant) && lastIs(ForwardCommandKind::DrawLines))
		{
			m_commands.back().p[0] += indexCount;
			return;
		}
		push(ForwardCommandKind::DrawLines, indexCount);
	}

	// Never merged: each call records six indices from index 0 for count instances.
	void ForwardCommandList::pushBillboardDraw(const uint32 count, const int32 vsVariant, const int32 psVariant)
	{
		pushModes(vsVariant, psVariant);
		push(ForwardCommandKind::Draw, 0, 6, count);
	}

	// The shader is kept until the next reset, alongside the recorded id.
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

	// Back to Unset, so the next draw records its engine variant again.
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

	// Rows must be non-null, 16-byte aligned and at most 4096, or nothing is recorded. The rows
	// are copied, and the record holds their first index and count: calls with 4 and then 2 rows
	// record first 0 and then first 4.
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

	// Every call appends, even for an unchanged camera; the record holds its index.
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

	// Compared with ==, so only a changed component records.
	void ForwardCommandList::setAmbientColor(const Float4& color)
	{
		if (color == m_ambient)
		{
			return;
		}
		m_ambient = color;
		push(ForwardCommandKind::Ambient, Bits(color.x), Bits(color.y), Bits(color.z), Bits(color.w));
	}

	// Appends a new entry on every call, even for an unchanged light.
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

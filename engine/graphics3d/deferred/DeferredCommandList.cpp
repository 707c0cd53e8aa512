/*
 * Builds the per-frame command list that the deferred renderers replay. reset writes a fixed
 * opening sequence: a none record, camera 0, the carried-over states, unset shader modes, an
 * unbound mesh and an instance upload. The public calls then append records while tracking the
 * current shader modes, so repeated mode changes are not recorded. Shaders, constant buffers,
 * constant rows and cameras named by records are held in arrays until the next reset, so replay
 * can still reach them.
 */
#include "engine/graphics3d/deferred/DeferredCommandList.h"
#include <cstdint>

namespace brx
{
	namespace
	{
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
		: StateCommandList(BlendState::FromUInt32(0x22082628), InitialDepthStencil(variant))
		, m_variant(variant)
		, m_psMode(DeferredShaderMode::UnsetPS(variant))
	{
		// The getters may be asked for the camera before the first reset.
		m_cameras.assign(1, Camera());
	}

	void DeferredCommandList::reset()
	{
		m_commands.clear();
		push(DeferredCommandKind::None);

		// Only the last camera is kept, now at index 0, so camera indices restart at 0 each frame
		// and lastCamera is unchanged across the reset.
		const Camera camera = m_cameras.empty() ? Camera() : m_cameras.back();
		m_cameras.assign(1, camera);
		push(DeferredCommandKind::Camera, 0);

		pushOpeningStates();

		// Both modes go back to unset and are recorded, so the first draw that asks for the engine
		// shaders records them again.
		m_vsMode = DeferredShaderMode::UnsetVS;
		push(DeferredCommandKind::VSMode, static_cast<uint32>(m_vsMode));
		m_keptVertexShaders.clear();
		m_psMode = DeferredShaderMode::UnsetPS(m_variant);
		push(DeferredCommandKind::PSMode, static_cast<uint32>(m_psMode));
		m_keptPixelShaders.clear();

		pushUnboundMesh();

		m_constantRows.clear();
		m_keptConstantBuffers.clear();

		// Placed after the opening states so replay uploads the first instance batch before the
		// draws that follow it.
		push(DeferredCommandKind::UploadInstances);
	}

	void DeferredCommandList::pushDraw(const uint32 startIndex, const uint32 indexCount, const int32 vsMode, const int32 psMode)
	{
		bool modeRecorded = false;
		// While a custom vertex shader is active, the requested mode is neither stored nor
		// recorded; draws keep the custom shader until endVS.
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
		// Consecutive draws of the same range with nothing between them become one record. For
		// example, three draws of indices 0 to 36 give Draw(0, 36, 3), which replay issues as
		// three instances.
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
		// Keeping the shader here holds it until reset, so the id in the record can still be used
		// at replay.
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
		// Returns to unset rather than engine, so the next engine-mode draw differs from the
		// current mode and is recorded again.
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
		// Null or misaligned rows, or more than 4096 rows, are dropped silently; a rowCount of 0
		// is accepted.
		if (!rows || reinterpret_cast<std::uintptr_t>(rows) % 16 != 0 || rowCount > MaxConstantRows)
		{
			return;
		}
		// Records index into the shared row array. For example, 4 rows then 2 rows get first
		// values 0 and 4.
		const uint32 first = static_cast<uint32>(m_constantRows.size());
		m_constantRows.insert(m_constantRows.end(), rows, rows + rowCount);
		m_keptConstantBuffers.push_back(buffer);
		push(DeferredCommandKind::Constants, stage, slot, first, rowCount);
	}

	void DeferredCommandList::addCamera(const Camera& camera)
	{
		m_cameras.push_back(camera);
		// The first camera added after a reset gets index 1, because index 0 is the carried-over
		// camera.
		push(DeferredCommandKind::Camera, static_cast<uint32>(m_cameras.size() - 1));
	}
}

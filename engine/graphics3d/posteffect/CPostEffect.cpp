/*
 * Holds the program's pixel shader and the constant rows queued for one frame: setConstants copies
 * accepted rows into one flat array and records a binding per call, and apply binds the shader,
 * binds and uploads each buffer, then forgets them all. Changing the shader or clearing drops
 * pending constants as well.
 */
#include "engine/graphics3d/posteffect/CPostEffect.h"
#include <cstdint>
#include "engine/core/engine/BrixEngine.h"
#include "engine/graphics2d/shader/IBrixShader.h"

namespace brx
{
	namespace
	{
		constexpr uint32 PixelStage = 1;
	}

	bool CPostEffect::isActive()
	{
		return m_shader.id() != 0;
	}

	void CPostEffect::setPixelShader(const PixelShader& shader)
	{
		dropConstants();
		m_shader = shader;
	}

	void CPostEffect::setConstants(const uint32 stage, const uint32 slot, const ConstantBufferBase& buffer, const Float4* rows, const uint32 rowCount)
	{
		// A null pointer counts as aligned, so null with zero rows passes and records a binding
		// that uploads nothing; the buffer's size is not checked here.
		const bool aligned = reinterpret_cast<std::uintptr_t>(rows) % alignof(Float4) == 0;
		if (stage != PixelStage || !aligned || rowCount > MaxRows || (!rows && rowCount != 0))
		{
			return;
		}
		PostEffectBinding binding;
		binding.buffer = buffer;
		binding.stage = PixelStage;
		binding.slot = slot;
		// Rows of successive calls sit end to end: calls with 2 then 3 rows get firstRow 0 and 2,
		// leaving five rows.
		binding.firstRow = static_cast<uint32>(m_rows.size());
		binding.rowCount = rowCount;
		if (rowCount != 0)
		{
			m_rows.insert(m_rows.end(), rows, rows + rowCount);
		}
		m_bindings.push_back(std::move(binding));
	}

	void CPostEffect::clear()
	{
		m_shader.release();
		dropConstants();
	}

	void CPostEffect::apply()
	{
		IBrixShader* const shaders = BrixEngine::GetShader();
		shaders->setPixelShader(m_shader.id());
		for (PostEffectBinding& binding : m_bindings)
		{
			shaders->setConstantBuffer(PixelStage, binding.slot, binding.buffer);
			// A failed upload keeps the buffer's previous contents; the effect is drawn anyway.
			binding.buffer.update(m_rows.data() + binding.firstRow, binding.rowCount * static_cast<uint32>(sizeof(Float4)));
		}
		dropConstants();
	}

	void CPostEffect::dropConstants()
	{
		m_rows.clear();
		m_bindings.clear();
	}
}

/*
 * Free functions forwarding to the engine's post effect; SetConstants always passes stage 1, so
 * only alignment, row count or null rows can make the effect ignore a call.
 */
#include "engine/graphics3d/posteffect/PostEffect.h"
#include "engine/core/engine/BrixEngine.h"
#include "engine/graphics3d/posteffect/IBrixPostEffect.h"

namespace brx::PostEffect
{
	void SetPixelShader(const PixelShader& shader)
	{
		BrixEngine::GetPostEffect()->setPixelShader(shader);
	}

	void SetConstants(const uint32 slot, const ConstantBufferBase& buffer, const Float4* rows, const uint32 rowCount)
	{
		BrixEngine::GetPostEffect()->setConstants(1, slot, buffer, rows, rowCount);
	}

	void Clear()
	{
		BrixEngine::GetPostEffect()->clear();
	}

	bool IsActive()
	{
		return BrixEngine::GetPostEffect()->isActive();
	}
}

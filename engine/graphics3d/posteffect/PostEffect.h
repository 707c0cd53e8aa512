#pragma once
#include "engine/core/geometry/Float4.h"
#include "engine/core/types/Types.h"
#include "engine/graphics2d/shader/ConstantBuffer.h"
#include "engine/graphics2d/shader/Shader.h"

namespace brx
{
	// A program's own pixel shader for the frame's last copy (see IBrixPostEffect).
	namespace PostEffect
	{
		// An empty shader turns the effect off. Drops constants set before it.
		void SetPixelShader(const PixelShader& shader);

		// For the coming frame only; the buffer's size must be rowCount * 16 bytes.
		void SetConstants(uint32 slot, const ConstantBufferBase& buffer, const Float4* rows, uint32 rowCount);

		void Clear();

		[[nodiscard]] bool IsActive();
	}
}

#pragma once
#include "engine/core/geometry/Float4.h"
#include "engine/core/types/Types.h"
#include "engine/graphics2d/shader/ConstantBuffer.h"
#include "engine/graphics2d/shader/Shader.h"

namespace brx
{
	// A pixel shader of the program's own that replaces the frame's last copy into the back
	// buffer. It reads the finished frame as texture 0 (samplers 0 and 1 clamp to the edge).
	// Constants hold for one frame: set them again after every frame.
	class IBrixPostEffect
	{
	public:
		virtual ~IBrixPostEffect() = default;

		// A pixel shader is set.
		[[nodiscard]] virtual bool isActive() = 0;

		// Drops the constants set so far; an empty shader turns the effect off.
		virtual void setPixelShader(const PixelShader& shader) = 0;

		// Rows for the buffer at the pixel stage's slot, uploaded at the next frame; the buffer's
		// size must be rowCount * 16 bytes. Ignored for a stage other than 1 (pixel), rows not
		// 16-byte aligned, or more than 4096 rows.
		virtual void setConstants(uint32 stage, uint32 slot, const ConstantBufferBase& buffer, const Float4* rows, uint32 rowCount) = 0;

		// Off, with no constants.
		virtual void clear() = 0;

		// The frame composition's call: binds the shader, uploads and forgets the constants.
		virtual void apply() = 0;
	};
}

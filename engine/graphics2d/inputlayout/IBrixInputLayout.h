#pragma once
#include "engine/core/types/Array.h"
#include "engine/core/types/Types.h"
#include "engine/graphics2d/inputlayout/InputLayout.h"

namespace brx
{
	// Owns the input layouts and binds them to the input assembler.
	class IBrixInputLayout
	{
	public:
		virtual ~IBrixInputLayout() = default;

		virtual bool init() = 0;

		// The new id; 0 on failure.
		virtual uint32 create(const Array<InputElementDesc>& elements, const VertexShader& vertexShader) = 0;

		virtual void release(uint32 id) = 0;

		// Binding the layout bound now costs no Direct3D call.
		virtual void bind(const InputLayout& layout) = 0;
	};
}

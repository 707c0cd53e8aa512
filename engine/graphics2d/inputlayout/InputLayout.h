#pragma once
#include <memory>
#include <string>
#include "engine/core/handle/BrixHandle.h"
#include "engine/core/types/Array.h"
#include "engine/core/types/Types.h"

namespace brx
{
	class VertexShader;

	// One element of a vertex, as Direct3D's input element description.
	struct InputElementDesc
	{
		std::string semanticName;

		uint32 semanticIndex = 0;

		uint32 format = 0;

		uint32 inputSlot = 0;

		uint32 alignedByteOffset = 0;

		// 0 per vertex, 1 per instance.
		uint32 inputClassification = 0;

		uint32 instanceDataStepRate = 0;
	};

	// An input layout of the input-layout component, shared by id; the last copy releases it.
	class InputLayout
	{
	public:
		struct Handle
		{
			[[nodiscard]] static Handle* Owner();

			void release(uint32 id);
		};

		// Id 0: binds no input layout.
		InputLayout();

		// Id 0 when the elements do not match the shader's input signature.
		InputLayout(const Array<InputElementDesc>& elements, const VertexShader& vertexShader);

		[[nodiscard]] uint32 id() const noexcept { return m_handle->id(); }

		[[nodiscard]] bool isEmpty() const noexcept { return id() == 0; }

		[[nodiscard]] bool operator==(const InputLayout& other) const noexcept { return id() == other.id(); }

	private:
		std::shared_ptr<BrixHandle<Handle>> m_handle;
	};
}

/*
 * Gives InputLayout handles their owner and release path through the engine's input-layout
 * component. Each handle forwards its id to that component's release once the last copy is gone.
 */
#include "engine/graphics2d/inputlayout/InputLayout.h"
#include "engine/core/engine/BrixEngine.h"
#include "engine/graphics2d/inputlayout/IBrixInputLayout.h"

namespace brx
{
	InputLayout::Handle* InputLayout::Handle::Owner()
	{
		static Handle handle;
		// Null when no input-layout component exists.
		return BrixEngine::GetInputLayout() ? &handle : nullptr;
	}

	void InputLayout::Handle::release(const uint32 id)
	{
		BrixEngine::GetInputLayout()->release(id);
	}

	InputLayout::InputLayout()
		: m_handle(BrixHandle<Handle>::Make(0)) {}

	namespace
	{
		[[nodiscard]] uint32 Create(const Array<InputElementDesc>& elements, const VertexShader& vertexShader)
		{
			// Gives id 0 when the engine or its component does not exist, so the handle is then
			// the same as the default one.
			IBrixInputLayout* const component = BrixEngine::Exists() ? BrixEngine::GetInputLayout() : nullptr;
			return component ? component->create(elements, vertexShader) : 0;
		}
	}

	InputLayout::InputLayout(const Array<InputElementDesc>& elements, const VertexShader& vertexShader)
		: m_handle(BrixHandle<Handle>::Make(Create(elements, vertexShader))) {}
}

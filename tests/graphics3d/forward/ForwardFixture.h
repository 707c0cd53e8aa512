#pragma once
#include <gtest/gtest.h>
#include "engine/core/engine/BrixEngine.h"
#include "engine/graphics2d/d3d11/D3D11Device.h"
#include "engine/graphics2d/d3d11/IBrixGraphics.h"
#include "engine/graphics2d/rendertarget/D3D11RenderTarget.h"
#include "engine/graphics3d/deferred/IDeferredRenderer.h"
#include "engine/graphics3d/forward/CD3D11ForwardRenderer.h"
#include "engine/graphics3d/primitive/IBrixPrimitive.h"
#include "tests/graphics2d/StartedEngine.h"
#include "tests/graphics3d/CommandKinds.h"
#include "tests/support/TextureReadBack.h"

namespace brx::test
{
	[[nodiscard]] inline const Mesh& Primitive(const uint32 index)
	{
		return BrixEngine::GetPrimitive()->getMesh(index);
	}

	// A started engine whose forward renderer begins each test with a fresh frame.
	class ForwardFixture : public StartedEngine
	{
	protected:
		void SetUp() override
		{
			StartedEngine::SetUp();
			if (IsSkipped() || HasFatalFailure())
			{
				return;
			}
			graphics = BrixEngine::GetGraphics();
			forward = static_cast<CD3D11ForwardRenderer*>(BrixEngine::GetForwardRenderer());
			forward->clear();
			// The pictures here expect the plain copy of the 3D scene, not the anti-aliased one.
			BrixEngine::GetDeferredRenderer()->setAntiAliasing(0);
			opening = forward->getCommandList().commands().size();
		}

		// The records added since the frame's opening ones.
		[[nodiscard]] Array<Renderer3DCommand> added() const
		{
			const auto& all = forward->getCommandList().commands();
			return Array<Renderer3DCommand>(all.begin() + static_cast<std::ptrdiff_t>(opening), all.end());
		}

		// Composes the frame and reads part of the back buffer.
		[[nodiscard]] Image composeAndRead(const Rect& region)
		{
			if (!graphics->render())
			{
				return {};
			}
			D3D11Device* const device = graphics->getDevice();
			return ReadBack(device->getDevice(), device->getContext(), graphics->getRenderTarget()->getBackBuffer().getTexture2D(), region);
		}

		IBrixGraphics* graphics = nullptr;

		CD3D11ForwardRenderer* forward = nullptr;

		size_t opening = 0;
	};
}

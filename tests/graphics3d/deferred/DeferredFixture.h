/*
 * Gives deferred-renderer tests a started engine with the graphics, deferred and shadow interfaces
 * cached and both renderers cleared, so each test starts its own frame. Helpers fetch primitive
 * meshes, cut off the records a frame opens with, and compose the frame and then read back the
 * back buffer. SetUp must run before any helper that uses the cached pointers.
 */
#pragma once
#include <gtest/gtest.h>
#include "engine/core/engine/BrixEngine.h"
#include "engine/graphics2d/d3d11/D3D11Device.h"
#include "engine/graphics2d/d3d11/IBrixGraphics.h"
#include "engine/graphics2d/rendertarget/D3D11RenderTarget.h"
#include "engine/graphics3d/deferred/CD3D11DeferredRenderer.h"
#include "engine/graphics3d/primitive/IBrixPrimitive.h"
#include "engine/graphics3d/shadow/CD3D11ShadowRenderer.h"
#include "tests/graphics2d/StartedEngine.h"
#include "tests/graphics3d/CommandKinds.h"
#include "tests/support/TextureReadBack.h"

namespace brx::test
{
	// A started engine whose deferred and shadow renderers begin each test with a fresh frame.
	class DeferredFixture : public StartedEngine
	{
	protected:
		void SetUp() override
		{
			StartedEngine::SetUp();
			// A skipped or failed engine start returns here and leaves all three pointers null, so
			// derived SetUps must check them before use.
			if (IsSkipped() || HasFatalFailure())
			{
				return;
			}
			graphics = BrixEngine::GetGraphics();
			deferred = static_cast<CD3D11DeferredRenderer*>(BrixEngine::GetDeferredRenderer());
			shadow = static_cast<CD3D11ShadowRenderer*>(BrixEngine::GetShadowRenderer());
			// Clearing discards anything recorded earlier, so each list holds only its opening
			// records when the test begins.
			deferred->clear();
			shadow->clear();
		}

		[[nodiscard]] static const Mesh& Primitive(const uint32 index)
		{
			return BrixEngine::GetPrimitive()->getMesh(index);
		}

		// The records added since the frame's opening ones.
		[[nodiscard]] static Array<Renderer3DCommand> Added(const DeferredCommandList& list)
		{
			const auto& all = list.commands();
			// The list must hold at least OpeningRecords entries. The cast keeps the iterator
			// offset signed.
			return Array<Renderer3DCommand>(all.begin() + static_cast<std::ptrdiff_t>(OpeningRecords), all.end());
		}

		// Composes the frame and reads part of the back buffer.
		[[nodiscard]] Image composeAndRead(const Rect& region)
		{
			// A failed render yields an empty Image, which callers check with isEmpty before
			// reading any pixels.
			if (!graphics->render())
			{
				return {};
			}
			D3D11Device* const device = graphics->getDevice();
			return ReadBack(device->getDevice(), device->getContext(), graphics->getRenderTarget()->getBackBuffer().getTexture2D(), region);
		}

		[[nodiscard]] Image composeAndReadAll()
		{
			const Size size = graphics->getRenderTarget()->getSize();
			return composeAndRead(Rect(0, 0, size.x, size.y));
		}

		static constexpr size_t OpeningRecords = 43;

		IBrixGraphics* graphics = nullptr;

		CD3D11DeferredRenderer* deferred = nullptr;

		CD3D11ShadowRenderer* shadow = nullptr;
	};
}

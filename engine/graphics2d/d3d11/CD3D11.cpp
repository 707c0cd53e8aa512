/*
 * Brings up the Direct3D 11 back end in a fixed order and runs each frame's render passes. init
 * makes the device, probes MSAA, creates the swap chain, the texture manager, the render target
 * and four state objects, then the engine's graphics managers through initComponents. The first
 * failure returns false and the later steps are not run. render flushes the shadow, deferred and
 * forward queues, copies their result into the scene and draws the 2D batch over it. It then sends
 * the scene to the back buffer, directly or through the post effect. render2D flushes only 2D,
 * moves the scene into the forward target and clears the scene.
 */
#include "engine/graphics2d/d3d11/CD3D11.h"
#include "engine/core/system/TestMode.h"
#include "engine/core/engine/BrixEngine.h"
#include "engine/core/logger/Logger.h"
#include "engine/graphics3d/model/IBrixModel.h"
#include "engine/graphics3d/posteffect/IBrixPostEffect.h"
#include "engine/graphics2d/renderer2d/IBrixRenderer2D.h"
#include "engine/graphics2d/texture/IBrixTexture.h"
#include "engine/graphics3d/deferred/IDeferredRenderer.h"
#include "engine/graphics3d/shadow/IShadowRenderer.h"
#include "engine/graphics2d/d3d11/D3D11Device.h"
#include "engine/graphics2d/fullscreentriangle/IBrixFullScreenTriangle.h"
#include "engine/graphics2d/inputlayout/IBrixInputLayout.h"
#include "engine/graphics2d/renderstate/D3D11RenderStates.h"
#include "engine/graphics2d/rendertarget/D3D11RenderTarget.h"
#include "engine/graphics2d/shader/IBrixShader.h"
#include "engine/graphics2d/swapchain/Core11SwapChain.h"
#include "engine/graphics3d/forward/IForwardRenderer.h"
#include "engine/graphics3d/mesh/IBrixMesh.h"
#include "engine/graphics3d/primitive/IBrixPrimitive.h"

// Laptop drivers with two GPUs run programs that export these on the fast one.
extern "C"
{
	__declspec(dllexport) DWORD NvOptimusEnablement = 1;

	__declspec(dllexport) DWORD AmdPowerXpressRequestHighPerformance = 1;
}

namespace brx
{
	namespace
	{
		// The swap chain starts at this size; the window component resizes it to the client area.
		constexpr Size InitialBufferSize = Size(640, 480);
	}

	CD3D11::CD3D11() = default;

	CD3D11::~CD3D11() = default;

	// Before init has probed, this reports one sample at quality 0.
	DXGI_SAMPLE_DESC CD3D11::getMSAA()
	{
		return m_msaa ? *m_msaa : DXGI_SAMPLE_DESC{ 1, 0 };
	}

	// Runs the rows top to bottom and stops at the first false, logging that row's text. A row's
	// name is marked only after it succeeds, so the last mark shows how far start-up got.
	bool CD3D11::initComponents()
	{
		// Captureless lambdas convert to these plain function pointers. failure is null only on
		// the row that always returns true, so WriteLiteral never receives it.
		const struct
		{
			bool (*init)();
			const wchar_t* failure;
			const wchar_t* name;
		} steps[] = {
			{ [] { return BrixEngine::GetShader()->init(); }, L"Shader マネージャーの初期化に失敗しました。", L"Graphics: Shader" },
			{ [] { return BrixEngine::GetInputLayout()->init(); }, L"InputLayout マネージャーの初期化に失敗しました。", L"Graphics: InputLayout" },
			{ [] { return BrixEngine::GetRenderer2D()->init(); }, L"2D Renderer の初期化に失敗しました。", L"Graphics: Renderer2D" },
			// The full-screen pass cannot fail in a way that start-up should stop for.
			{ [] { BrixEngine::GetFullScreenTriangle()->init(); return true; }, nullptr, L"Graphics: FullScreenTriangle" },
			{ [] { return BrixEngine::GetMesh()->init(); }, L"Mesh マネージャーの初期化に失敗しました。", L"Graphics: Mesh" },
			{ [] { return BrixEngine::GetPrimitive()->init(); }, L"Primitive マネージャーの初期化に失敗しました。", L"Graphics: Primitive" },
			{ [] { return BrixEngine::GetDeferredRenderer()->init(); }, L"DeferredRenderer マネージャーの初期化に失敗しました。", L"Graphics: DeferredRenderer" },
			{ [] { return BrixEngine::GetForwardRenderer()->init(); }, L"ForwardRenderer マネージャーの初期化に失敗しました。", L"Graphics: ForwardRenderer" },
			{ [] { return BrixEngine::GetShadowRenderer()->init(); }, L"ShadowRenderer マネージャーの初期化に失敗しました。", L"Graphics: ShadowRenderer" },
			{ [] { return BrixEngine::GetModel()->init(); }, L"Model マネージャーの初期化に失敗しました。", L"Graphics: Model" },
		};
		for (const auto& step : steps)
		{
			if (!step.init())
			{
				Logger::WriteLiteral(LogLevel::Fail, step.failure);
				return false;
			}
			detail::MarkStartupStep(step.name);
		}
		return true;
	}

	bool CD3D11::init()
	{
		// Made on this thread, which lives as long as the device: under Wine, what a device or
		// a DXGI factory sets up belongs to the thread that made it and goes when that thread
		// ends (a device made on a worker drew stale frames; a factory made there ended the
		// program with an X BadWindow error).
		m_device = std::make_unique<D3D11Device>();
		// A device failure returns before anything else has been created.
		if (!m_device->init())
		{
			return false;
		}
		m_device->prepareDynamicBuffers();
		detail::MarkStartupStep(L"Graphics: device");

		// Holds one sample until the probe result replaces it.
		m_msaa = std::make_unique<DXGI_SAMPLE_DESC>(DXGI_SAMPLE_DESC{ 1, 0 });
		*m_msaa = detail::probeMSAA(*m_device);

		detail::MarkStartupStep(L"Graphics: MSAA probe");
		m_swapChain = std::make_unique<Core11SwapChain>();
		if (!m_swapChain->init(InitialBufferSize, true))
		{
			return false;
		}
		detail::MarkStartupStep(L"Graphics: swap chain");

		if (!BrixEngine::GetTexture()->init())
		{
			return false;
		}

		m_renderTarget = std::make_unique<D3D11RenderTarget>();
		// Sized from the swap chain so both start out equal, since resizeBuffers compares against
		// the render target's size.
		if (!m_renderTarget->init(m_swapChain->getSize()))
		{
			return false;
		}

		m_blendState = std::make_unique<D3D11BlendState>();
		m_rasterizerState = std::make_unique<D3D11RasterizerState>();
		m_depthStencilState = std::make_unique<D3D11DepthStencilState>();
		m_samplerState = std::make_unique<D3D11SamplerState>();
		m_blendState->init();
		m_rasterizerState->init();
		m_depthStencilState->init();
		m_samplerState->init();
		detail::MarkStartupStep(L"Graphics: texture, target, states");

		if (!initComponents())
		{
			return false;
		}

		// Set once here; triangle lists stay the topology for later draws unless something changes
		// it.
		m_device->getContext()->IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
		return true;
	}

	bool CD3D11::present()
	{
		return m_swapChain->present();
	}

	void CD3D11::clear()
	{
		m_renderTarget->clear();
	}

	bool CD3D11::resizeBuffers(const Size& size)
	{
		// An unchanged size returns early without releasing or rebuilding anything.
		if (size == m_renderTarget->getSize())
		{
			return true;
		}
		// The render target drops its targets before the swap chain is resized.
		m_renderTarget->releaseTargets();
		// On failure the deferred and forward renderers keep their old size.
		if (!m_swapChain->resizeTarget(size) || !m_renderTarget->resize(size))
		{
			return false;
		}
		BrixEngine::GetDeferredRenderer()->resize(size);
		BrixEngine::GetForwardRenderer()->resize(size);
		return true;
	}

	bool CD3D11::render()
	{
		IDeferredRenderer* const deferred = BrixEngine::GetDeferredRenderer();
		IForwardRenderer* const forward = BrixEngine::GetForwardRenderer();
		IShadowRenderer* const shadow = BrixEngine::GetShadowRenderer();
		IBrixRenderer2D* const renderer2D = BrixEngine::GetRenderer2D();
		IBrixFullScreenTriangle* const fullScreen = BrixEngine::GetFullScreenTriangle();

		// Emptiness is read once, before any pass runs.
		const bool hasDeferred = !deferred->isEmpty();
		const bool hasForward = !forward->isEmpty();
		const bool hasShadow = !shadow->isEmpty();
		const bool skip2D = renderer2D->canSkip();

		// Shadows go first because the light pass is told whether they were drawn; an empty queue
		// is cleared instead of flushed.
		if (hasShadow)
		{
			shadow->flush();
		}
		else
		{
			shadow->clear();
		}

		if (hasDeferred)
		{
			deferred->flush();
			deferred->accumulateLights(hasShadow);
			deferred->finalize();
		}
		else
		{
			deferred->clear();
		}

		if (hasForward)
		{
			forward->flush();
		}
		else
		{
			forward->clear();
		}

		// With no 3D work the scene is not overwritten by the forward target.
		if (hasDeferred || hasForward)
		{
			fullScreen->copyForwardToScene();
		}

		if (skip2D)
		{
			renderer2D->discard();
		}
		else
		{
			renderer2D->flush();
		}

		// The scene reaches the back buffer by exactly one of these two paths.
		if (BrixEngine::GetPostEffect()->isActive())
		{
			fullScreen->copySceneToPostEffect();
			fullScreen->applyPostEffect();
		}
		else
		{
			fullScreen->copySceneToBackBuffer();
		}
		// Always true; no pass reports failure here.
		return true;
	}

	bool CD3D11::render2D()
	{
		IBrixRenderer2D* const renderer2D = BrixEngine::GetRenderer2D();
		// Nothing queued: the batch is discarded and the scene left untouched.
		if (renderer2D->canSkip())
		{
			renderer2D->discard();
			return true;
		}
		renderer2D->flush();
		BrixEngine::GetFullScreenTriangle()->copySceneToForward();
		m_renderTarget->clearScene();
		return true;
	}
}

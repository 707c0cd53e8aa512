/*
 * Owns the textures a frame passes through: a multisampled scene colour and depth, a
 * single-sampled G-buffer of colour, depth and normals, a light buffer that can be smaller, a
 * forward target with its own depth, a shadow map, the back buffer's view and a post-effect copy
 * made on demand. init takes the device and context from the engine and builds them all;
 * releaseTargets drops the size-dependent ones and resize builds them again, leaving the shadow
 * map as it was. Each bind method routes one pass: it clears shader inputs, sets the targets and
 * depth view, binds the pass's inputs to pixel-shader slots from 0, and sets a viewport of the
 * target's size.
 */
#include "engine/graphics2d/rendertarget/D3D11RenderTarget.h"
#include <algorithm>
#include <cmath>
#include "engine/core/engine/BrixEngine.h"
#include "engine/graphics2d/d3d11/D3D11Device.h"
#include "engine/graphics2d/d3d11/IBrixGraphics.h"
#include "engine/graphics2d/swapchain/Core11SwapChain.h"

namespace brx
{
	namespace
	{
		// unbindInputs clears this many vertex and pixel slots, more than any bind here fills.
		constexpr UINT InputSlotCount = 8;

		// Matches the G-buffer's three targets. Every bind sets all three slots, with null in the
		// unused ones, so a single-target pass after the G-buffer detaches the other two; a bind
		// with more than three targets would write past the array.
		constexpr UINT TargetSlotCount = 3;
	}

	D3D11RenderTarget::~D3D11RenderTarget()
	{
		// The context outlives this set; leave it holding none of its views.
		if (m_context)
		{
			unbindInputs();
			m_context->OMSetRenderTargets(0, nullptr, nullptr);
		}
	}

	bool D3D11RenderTarget::createSizedTargets()
	{
		IBrixGraphics* const graphics = BrixEngine::GetGraphics();
		const DXGI_SAMPLE_DESC msaa = graphics->getMSAA();
		const DXGI_SAMPLE_DESC single = { 1, 0 };
		// The && chain stops at the first failure, so the targets after it are left unmade while
		// earlier ones stay created.
		return m_backBuffer.createBackBuffer(m_device, graphics->getSwapChain()->getSwapChain())
			&& m_scene.createRender(m_device, m_size, DXGI_FORMAT_R8G8B8A8_UNORM, msaa)
			&& m_sceneDepth.createDepthStencil(m_device, m_size, DXGI_FORMAT_D32_FLOAT_S8X24_UINT, msaa)
			&& m_gBufferColor.createRender(m_device, m_size, DXGI_FORMAT_R8G8B8A8_UNORM_SRGB, single)
			&& m_gBufferDepth.createRender(m_device, m_size, DXGI_FORMAT_R32_FLOAT, single)
			&& m_gBufferNormal.createRender(m_device, m_size, DXGI_FORMAT_R16G16B16A16_FLOAT, single)
			&& m_lightBuffer.createRender(m_device, detail::ScaledSize(m_size, m_scalePercent), DXGI_FORMAT_R16G16B16A16_FLOAT, single)
			&& m_forwardTarget.createRender(m_device, m_size, DXGI_FORMAT_R8G8B8A8_UNORM_SRGB, single)
			&& m_depth3D.createDepthStencil(m_device, m_size, DXGI_FORMAT_D32_FLOAT_S8X24_UINT, single);
	}

	bool D3D11RenderTarget::init(const Size& size)
	{
		D3D11Device& device = *BrixEngine::GetGraphics()->getDevice();
		m_device = device.getDevice();
		m_context = device.getContext();
		m_size = size;
		// The typeless format lets one texture be bound both as a 24-bit depth view for rendering
		// and as a readable view for sampling.
		if (!createSizedTargets()
			|| !m_shadowMap.createShadow(m_device, m_shadowSize, DXGI_FORMAT_R24G8_TYPELESS, DXGI_FORMAT_D24_UNORM_S8_UINT, DXGI_FORMAT_R24_UNORM_X8_TYPELESS))
		{
			return false;
		}
		// Only reached when every target was made; on failure the viewport is left unset.
		setViewport(Vec2(0, 0), m_size.toVec2());
		return true;
	}

	// Releases only what createSizedTargets makes; the shadow map and post-effect source stay.
	void D3D11RenderTarget::releaseTargets()
	{
		unbindInputs();
		m_context->OMSetRenderTargets(0, nullptr, nullptr);
		m_depth3D.release();
		m_forwardTarget.release();
		m_lightBuffer.release();
		m_gBufferNormal.release();
		m_gBufferDepth.release();
		m_gBufferColor.release();
		m_backBuffer.release();
		m_scene.release();
		m_sceneDepth.release();
		// The runtime may defer destroying unbound views; resizing needs them gone now.
		m_context->Flush();
	}

	// Rebuilds only what createSizedTargets makes; the shadow map keeps its size, and
	// bindSceneToPostEffect remakes the post-effect source when the back buffer size no longer
	// matches.
	bool D3D11RenderTarget::resize(const Size& size)
	{
		m_size = size;
		if (!createSizedTargets())
		{
			return false;
		}
		setViewport(Vec2(0, 0), m_size.toVec2());
		return true;
	}

	void D3D11RenderTarget::clear()
	{
		// The shadow map clears depth to 1 and passes none for stencil, while the scene and 3D
		// depth clear to 0 with stencil 0.
		m_shadowMap.clearDepthStencil(m_context, 1.0f, none);
		m_depth3D.clearDepthStencil(m_context, 0.0f, uint8(0));
		ColorF forward = m_background;
		// The alpha is the square root of the background's weighted luminance: for the default
		// background this is about sqrt(0.0783), roughly 0.28.
		forward.a = std::sqrt(0.299 * m_background.r + 0.587 * m_background.g + 0.114 * m_background.b);
		m_forwardTarget.clear(m_context, forward);
		const ColorF transparent(0.0, 0.0, 0.0, 0.0);
		m_lightBuffer.clear(m_context, transparent);
		m_gBufferNormal.clear(m_context, transparent);
		m_gBufferDepth.clear(m_context, transparent);
		m_gBufferColor.clear(m_context, transparent);
		// clearScene also runs alone between frames' 2D passes, so the scene is cleared by it
		// rather than inline.
		clearScene();
	}

	void D3D11RenderTarget::clearScene()
	{
		m_scene.clear(m_context, m_background);
		m_sceneDepth.clearDepthStencil(m_context, 0.0f, uint8(0));
	}

	void D3D11RenderTarget::unbindInputs()
	{
		ID3D11ShaderResourceView* const nullViews[InputSlotCount] = {};
		m_context->VSSetShaderResources(0, InputSlotCount, nullViews);
		m_context->PSSetShaderResources(0, InputSlotCount, nullViews);
	}

	void D3D11RenderTarget::bind(const std::initializer_list<ID3D11RenderTargetView*> targets, ID3D11DepthStencilView* depthStencil,
		const std::initializer_list<ID3D11ShaderResourceView*> inputs, const Size& viewportSize)
	{
		// Inputs go first so a texture the last pass read can become this pass's target; Direct3D
		// will not keep one resource bound as both.
		unbindInputs();
		ID3D11RenderTargetView* rtvs[TargetSlotCount] = {};
		std::copy(targets.begin(), targets.end(), rtvs);
		// Targets are set before inputs: binding the new targets detaches the previous ones, so a
		// texture that was just a target can then be bound as an input.
		m_context->OMSetRenderTargets(TargetSlotCount, rtvs, depthStencil);
		if (inputs.size() != 0)
		{
			// An empty list leaves every input slot null, as unbindInputs left them; inputs fill
			// slots 0 onward in list order.
			m_context->PSSetShaderResources(0, static_cast<UINT>(inputs.size()), inputs.begin());
		}
		setViewport(Vec2(0, 0), viewportSize.toVec2());
	}

	void D3D11RenderTarget::bindScene()
	{
		// The scene and its depth are the multisampled pair, so 2D drawing into them is
		// antialiased.
		bind({ m_scene.getRTV() }, m_sceneDepth.getDSV(), {}, m_scene.getSize());
	}

	void D3D11RenderTarget::bindTarget(ID3D11RenderTargetView* rtv, const Size& size)
	{
		bind({ rtv }, nullptr, {}, size);
	}

	void D3D11RenderTarget::bindGBuffer()
	{
		// Uses the scene's size, which equals m_size since both are made from it.
		bind({ m_gBufferColor.getRTV(), m_gBufferDepth.getRTV(), m_gBufferNormal.getRTV() }, m_depth3D.getDSV(), {}, m_scene.getSize());
	}

	void D3D11RenderTarget::bindLightPass()
	{
		// Slots 0 to 3 hold G-buffer depth, normals, shadow map and light table; the light table
		// is null until setLightTable is called. The viewport follows the light buffer, which
		// ScaledSize can make smaller.
		bind({ m_lightBuffer.getRTV() }, nullptr, { m_gBufferDepth.getSRV(), m_gBufferNormal.getSRV(), m_shadowMap.getSRV(), m_lightTable }, m_lightBuffer.getSize());
	}

	void D3D11RenderTarget::bindDeferredCompose()
	{
		bind({ m_forwardTarget.getRTV() }, nullptr, { m_gBufferColor.getSRV(), m_lightBuffer.getSRV() }, m_forwardTarget.getSize());
	}

	void D3D11RenderTarget::bindForwardTarget()
	{
		bind({ m_forwardTarget.getRTV() }, m_depth3D.getDSV(), {}, m_forwardTarget.getSize());
	}

	void D3D11RenderTarget::bindShadowMap()
	{
		// A depth-only pass: no colour targets, and the viewport is the shadow map's size.
		bind({}, m_shadowMap.getDSV(), {}, m_shadowMap.getSize());
	}

	void D3D11RenderTarget::bindForwardToScene()
	{
		bind({ m_scene.getRTV() }, nullptr, { m_forwardTarget.getSRV() }, m_scene.getSize());
	}

	void D3D11RenderTarget::bindSceneToForward()
	{
		bind({ m_forwardTarget.getRTV() }, nullptr, { m_scene.getSRV() }, m_forwardTarget.getSize());
	}

	void D3D11RenderTarget::bindSceneToBackBuffer()
	{
		bind({ m_backBuffer.getRTV() }, nullptr, { m_scene.getSRV() }, m_backBuffer.getSize());
	}

	void D3D11RenderTarget::bindSceneToPostEffect()
	{
		const Size backBufferSize = m_backBuffer.getSize();
		// Made on first use and remade whenever the back buffer size changes, so it always matches
		// the back buffer it is copied to.
		if (m_postEffectSource.isEmpty() || m_postEffectSource.getSize() != backBufferSize)
		{
			m_postEffectSource.createRender(m_device, backBufferSize, DXGI_FORMAT_R8G8B8A8_UNORM, { 1, 0 });
		}
		bind({ m_postEffectSource.getRTV() }, nullptr, { m_scene.getSRV() }, m_postEffectSource.getSize());
	}

	void D3D11RenderTarget::bindPostEffectToBackBuffer()
	{
		bind({ m_backBuffer.getRTV() }, nullptr, { m_postEffectSource.getSRV() }, m_backBuffer.getSize());
	}

	void D3D11RenderTarget::setViewport(const Vec2& position, const Vec2& size)
	{
		// The depth range is always 0 to 1; the viewport is stored so restoreViewport can apply it
		// again.
		m_viewport = { static_cast<float>(position.x), static_cast<float>(position.y), static_cast<float>(size.x), static_cast<float>(size.y), 0.0f, 1.0f };
		m_context->RSSetViewports(1, &m_viewport);
	}

	void D3D11RenderTarget::restoreViewport()
	{
		m_context->RSSetViewports(1, &m_viewport);
	}

	void D3D11RenderTarget::setScaledViewport()
	{
		// This viewport is not stored, so restoreViewport returns to the last one setViewport set.
		const Size scaled = detail::ScaledSize(m_size, m_scalePercent);
		const D3D11_VIEWPORT viewport = { 0.0f, 0.0f, static_cast<float>(scaled.x), static_cast<float>(scaled.y), 0.0f, 1.0f };
		m_context->RSSetViewports(1, &viewport);
	}

	namespace detail
	{
		Size ScaledSize(const Size& size, const uint32 scalePercent) noexcept
		{
			if (scalePercent == 100)
			{
				return size;
			}
			// The percentage scales area, so each side is scaled by its square root: 1280x720 at
			// 25 gives a factor of 0.5 and 640x360.
			const double factor = std::sqrt(scalePercent / 100.0);
			// Each side is at least 4: 100x100 at 1 percent gives a factor of 0.1 and 10x10, while
			// 20x20 at 1 percent gives 4x4.
			return Size(std::max(4, static_cast<int32>(size.x * factor)), std::max(4, static_cast<int32>(size.y * factor)));
		}
	}
}

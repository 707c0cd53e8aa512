/*
 * Draws one three-vertex triangle with no vertex buffer for each whole-screen pass of the frame.
 * Each public pass binds its targets on the render target object, sets the common opaque, no-cull,
 * no-depth states, chooses samplers and engine shaders, and ends in drawTriangle. drawTriangle
 * counts the pass for the profiler. init must run after the graphics device exists, because every
 * draw uses the context it caches. The detail helpers map sample counts and anti-aliasing modes to
 * engine pixel shader indices.
 */
#include "engine/graphics2d/fullscreentriangle/CFullScreenTriangle.h"
#include "engine/core/engine/BrixEngine.h"
#include "engine/core/profiler/IBrixProfiler.h"
#include "engine/graphics3d/posteffect/IBrixPostEffect.h"
#include "engine/graphics3d/deferred/IDeferredRenderer.h"
#include "engine/graphics2d/d3d11/D3D11Device.h"
#include "engine/graphics2d/d3d11/IBrixGraphics.h"
#include "engine/graphics2d/inputlayout/IBrixInputLayout.h"
#include "engine/graphics2d/renderstate/D3D11RenderStates.h"
#include "engine/graphics2d/rendertarget/D3D11RenderTarget.h"
#include "engine/graphics2d/shader/IBrixShader.h"

namespace brx
{
	namespace
	{
		constexpr uint32 FullScreenVertexShader = 1;

		constexpr uint32 SceneCopyShader = 5;

		constexpr uint32 SceneToForwardShader = 8;

		constexpr uint32 PixelStage = 1;

		[[nodiscard]] D3D11RenderTarget& RenderTarget()
		{
			return *BrixEngine::GetGraphics()->getRenderTarget();
		}
	}

	CFullScreenTriangle::CFullScreenTriangle()
	{
		// The buffer is sized to exactly the four floats that copyForwardToScene writes.
		m_constants.setSize(sizeof(m_constantData));
	}

	bool CFullScreenTriangle::init()
	{
		// Requires the graphics device's init to have run. A null device here would be
		// dereferenced.
		m_context = BrixEngine::GetGraphics()->getDevice()->getContext();
		return true;
	}

	void CFullScreenTriangle::setCommonStates()
	{
		IBrixGraphics* const graphics = BrixEngine::GetGraphics();
		graphics->getBlendState()->set(BlendState::Opaque);
		graphics->getRasterizerState()->set(RasterizerState::SolidCullNone);
		graphics->getDepthStencilState()->set(DepthStencilState(DepthStencilState::DepthOff, StencilState::None));
	}

	void CFullScreenTriangle::setEngineShaders(const Optional<uint32>& pixelShader, const bool setVertexShader)
	{
		IBrixShader* const shader = BrixEngine::GetShader();
		// With no index, the pixel shader bound earlier stays in place.
		if (pixelShader)
		{
			shader->setEnginePixelShader(*pixelShader);
		}
		if (setVertexShader)
		{
			shader->setEngineVertexShader(FullScreenVertexShader);
		}
	}

	void CFullScreenTriangle::drawTriangle()
	{
		// Unbinds any vertex and index buffers left by earlier draws.
		m_context->IASetVertexBuffers(0, 0, nullptr, nullptr, nullptr);
		m_context->IASetIndexBuffer(nullptr, DXGI_FORMAT_UNKNOWN, 0);
		BrixEngine::GetInputLayout()->bind(m_inputLayout);
		// Three vertices cover the viewport, and the profiler counts each call as one pass.
		m_context->Draw(3, 0);
		BrixEngine::GetProfiler()->addFullScreenPasses(1);
	}

	void CFullScreenTriangle::copyScene(void (D3D11RenderTarget::*bindTargets)(), const uint32 firstPixelShader)
	{
		(RenderTarget().*bindTargets)();
		setCommonStates();
		// Slots 0 and 1 both sample point-exact, so each target pixel copies its source texel.
		BrixEngine::GetGraphics()->getSamplerState()->setPS(0, SamplerState::ClampPoint);
		BrixEngine::GetGraphics()->getSamplerState()->setPS(1, SamplerState::ClampPoint);
		// If the sample count is none of 1, 2 or 4, no pixel shader is set and the one bound
		// earlier draws.
		setEngineShaders(detail::ResolvePixelShader(firstPixelShader, BrixEngine::GetGraphics()->getMSAA().Count), true);
		drawTriangle();
	}

	void CFullScreenTriangle::copySceneToBackBuffer()
	{
		copyScene(&D3D11RenderTarget::bindSceneToBackBuffer, SceneCopyShader);
	}

	void CFullScreenTriangle::copySceneToPostEffect()
	{
		copyScene(&D3D11RenderTarget::bindSceneToPostEffect, SceneCopyShader);
	}

	void CFullScreenTriangle::copySceneToForward()
	{
		copyScene(&D3D11RenderTarget::bindSceneToForward, SceneToForwardShader);
	}

	void CFullScreenTriangle::applyPostEffect()
	{
		RenderTarget().bindPostEffectToBackBuffer();
		setCommonStates();
		BrixEngine::GetGraphics()->getSamplerState()->setPS(0, SamplerState::ClampPoint);
		BrixEngine::GetGraphics()->getSamplerState()->setPS(1, SamplerState::ClampPoint);
		// Only the vertex shader is set here. apply runs after the states are set and before the
		// draw.
		setEngineShaders(none, true);
		BrixEngine::GetPostEffect()->apply();
		drawTriangle();
	}

	void CFullScreenTriangle::setDeferredSamplers()
	{
		// Any scale other than 100, for example 50, switches to linear filtering so the scaled
		// image is interpolated.
		const SamplerState sampler = (RenderTarget().getScalePercent() == 100) ? SamplerState::ClampPoint : SamplerState::ClampLinear;
		BrixEngine::GetGraphics()->getSamplerState()->setPS(0, sampler);
		BrixEngine::GetGraphics()->getSamplerState()->setPS(1, sampler);
	}

	void CFullScreenTriangle::drawLightPass()
	{
		D3D11RenderTarget& target = RenderTarget();
		target.bindLightPass();
		// The viewport is scaled around the draw and restored afterward, so the following passes
		// see the full size. No shaders are set here, so the ones already bound draw the light
		// pass.
		target.setScaledViewport();
		setCommonStates();
		setDeferredSamplers();
		BrixEngine::GetGraphics()->getSamplerState()->setPS(2, SamplerState::ShadowComparison);
		drawTriangle();
		target.restoreViewport();
	}

	void CFullScreenTriangle::drawCompose()
	{
		RenderTarget().bindDeferredCompose();
		setCommonStates();
		setDeferredSamplers();
		setEngineShaders(none, true);
		drawTriangle();
	}

	void CFullScreenTriangle::copyForwardToScene()
	{
		D3D11RenderTarget& target = RenderTarget();
		target.bindForwardToScene();
		setCommonStates();
		// Mode 0 copies with a point sampler and no constants. Any other mode filters linearly.
		const int32 mode = BrixEngine::GetDeferredRenderer()->getAntiAliasing();
		BrixEngine::GetGraphics()->getSamplerState()->setPS(0, (mode == 0) ? SamplerState::ClampPoint : SamplerState::ClampLinear);
		setEngineShaders(detail::ForwardCopyPixelShader(mode), true);
		if (mode != 0)
		{
			// The filters read their neighbours through screenSizeInv of cbScreenInfo.
			const Size size = target.getSize();
			// For example, a 1920 by 1080 target gives about 0.00052 and 0.00093. The last two
			// floats pad the row to 16 bytes.
			m_constantData = { 1.0f / size.x, 1.0f / size.y, 0.0f, 0.0f };
			m_constants.update(m_constantData.data(), sizeof(m_constantData));
			// Binds the buffer to pixel-stage slot 0 right after it is updated, before the draw.
			BrixEngine::GetShader()->setConstantBuffer(PixelStage, 0, m_constants);
		}
		drawTriangle();
	}

	namespace detail
	{
		Optional<uint32> ResolvePixelShader(const uint32 firstShader, const uint32 sampleCount) noexcept
		{
			// Shaders for 2 and 4 samples follow firstShader in that order. For example,
			// SceneCopyShader 5 with 4 samples gives 7.
			switch (sampleCount)
			{
			case 1:
				return firstShader;
			case 2:
				return firstShader + 1;
			case 4:
				return firstShader + 2;
			default:
				return none;
			}
		}

		uint32 ForwardCopyPixelShader(const int32 antialiasing) noexcept
		{
			// Mode 0 and mode 1 each have their own shader. Every other value, negative ones
			// included, gets the same shader.
			return (antialiasing == 0) ? 23 : (antialiasing == 1) ? 24 : 26;
		}
	}
}

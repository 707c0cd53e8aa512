/*
 * Tests the full-screen triangle passes. Pure helpers choose pixel shader indices and scale the
 * light buffer; on a real engine, each pass must draw once into its target with its input bound.
 * Each pass runs between two calls to beginFrameStatistics, and the pipeline state is then read
 * back from the device context.
 */
#include <gtest/gtest.h>
#include <optional>
#include "engine/core/engine/BrixEngine.h"
#include "engine/core/profiler/IBrixProfiler.h"
#include "engine/graphics2d/d3d11/ComPtr.h"
#include "engine/graphics2d/d3d11/D3D11Device.h"
#include "engine/graphics2d/d3d11/IBrixGraphics.h"
#include "engine/graphics2d/fullscreentriangle/CFullScreenTriangle.h"
#include "engine/graphics2d/rendertarget/D3D11RenderTarget.h"
#include "tests/core/engine/EngineFixture.h"

namespace brx
{
	// ResolvePixelShader picks by sample count: 1, 2 and 4 samples give base, base+1 and base+2,
	// so base 5 gives 5 to 7 and base 8 gives 8 to 10. Other counts give none.
	// ForwardCopyPixelShader maps 0 and 1 to 23 and 24, and maps both 2 and -1 to 26.
	TEST(FullScreenTriangle, PixelShadersFollowTheSampleCountAndMode)
	{
		const struct
		{
			uint32 samples;

			Optional<uint32> copy;

			Optional<uint32> toForward;
		} counts[] = {
			{ 1, 5u, 8u },
			{ 2, 6u, 9u },
			{ 4, 7u, 10u },
			// Never chosen by the probe: the previous shader stays bound.
			{ 3, none, none },
			{ 8, none, none },
		};
		for (const auto& c : counts)
		{
			EXPECT_EQ(detail::ResolvePixelShader(5, c.samples), c.copy) << c.samples;
			EXPECT_EQ(detail::ResolvePixelShader(8, c.samples), c.toForward) << c.samples;
		}
		EXPECT_EQ(detail::ForwardCopyPixelShader(0), 23u);
		EXPECT_EQ(detail::ForwardCopyPixelShader(1), 24u);
		EXPECT_EQ(detail::ForwardCopyPixelShader(2), 26u);
		EXPECT_EQ(detail::ForwardCopyPixelShader(-1), 26u);
	}

	TEST(FullScreenTriangle, EveryPassDrawsOnceIntoItsTargetsAndCountsOnePass)
	{
		if (!test::HasDisplay())
		{
			GTEST_SKIP() << "needs an X display";
		}
		test::TestEngine engine;
		ASSERT_TRUE(engine.started());
		IBrixFullScreenTriangle* const triangle = BrixEngine::GetFullScreenTriangle();
		const D3D11RenderTarget& targets = *BrixEngine::GetGraphics()->getRenderTarget();
		ID3D11DeviceContext* const context = BrixEngine::GetGraphics()->getDevice()->getContext();

		const struct
		{
			const char* name;

			void (IBrixFullScreenTriangle::*pass)();

			const FrameTexture* target;

			const FrameTexture* input;
		} passes[] = {
			{ "scene to back buffer", &IBrixFullScreenTriangle::copySceneToBackBuffer, &targets.getBackBuffer(), &targets.getScene() },
			{ "scene to post effect", &IBrixFullScreenTriangle::copySceneToPostEffect, &targets.getPostEffectSource(), &targets.getScene() },
			{ "post effect", &IBrixFullScreenTriangle::applyPostEffect, &targets.getBackBuffer(), &targets.getPostEffectSource() },
			{ "scene to forward", &IBrixFullScreenTriangle::copySceneToForward, &targets.getForwardTarget(), &targets.getScene() },
			{ "light pass", &IBrixFullScreenTriangle::drawLightPass, &targets.getLightBuffer(), nullptr },
			{ "compose", &IBrixFullScreenTriangle::drawCompose, &targets.getForwardTarget(), &targets.getLightBuffer() },
			{ "forward to scene", &IBrixFullScreenTriangle::copyForwardToScene, &targets.getScene(), &targets.getForwardTarget() },
		};
		IBrixProfiler* const profiler = BrixEngine::GetProfiler();
		for (const auto& p : passes)
		{
			SCOPED_TRACE(p.name);
			profiler->beginFrameStatistics();
			(triangle->*p.pass)();
			// The second call makes getStatistics report the pass just run, which must count as
			// exactly one full-screen pass.
			profiler->beginFrameStatistics();
			EXPECT_EQ(profiler->getStatistics().fullScreenPasses, 1);

			ComPtr<ID3D11RenderTargetView> bound;
			context->OMGetRenderTargets(1, bound.put(), nullptr);
			EXPECT_EQ(bound.get(), p.target->getRTV());
			ComPtr<ID3D11InputLayout> layout;
			context->IAGetInputLayout(layout.put());
			// No pass leaves an input layout bound.
			EXPECT_FALSE(layout);
			if (p.input)
			{
				// The compose pass reads the light buffer from slot 1; every other input is read
				// from slot 0.
				const UINT slot = (p.input == &targets.getLightBuffer()) ? 1 : 0;
				ComPtr<ID3D11ShaderResourceView> input;
				context->PSGetShaderResources(slot, 1, input.put());
				EXPECT_EQ(input.get(), p.input->getSRV());
			}
		}

		// At full render scale the light pass samples point-exact, the shadow map by comparison.
		triangle->drawLightPass();
		// Slot 0 holds a point-filtering clamp sampler and slot 1 the same object; slot 2 holds a
		// LESS_EQUAL comparison sampler.
		ComPtr<ID3D11SamplerState> samplers[3];
		for (UINT slot = 0; slot < 3; ++slot)
		{
			context->PSGetSamplers(slot, 1, samplers[slot].put());
			ASSERT_TRUE(samplers[slot]) << slot;
		}
		D3D11_SAMPLER_DESC desc = {};
		samplers[0]->GetDesc(&desc);
		EXPECT_EQ(desc.Filter, D3D11_FILTER_MIN_MAG_MIP_POINT);
		EXPECT_EQ(desc.AddressU, D3D11_TEXTURE_ADDRESS_CLAMP);
		EXPECT_EQ(samplers[1].get(), samplers[0].get());
		samplers[2]->GetDesc(&desc);
		EXPECT_EQ(desc.ComparisonFunc, D3D11_COMPARISON_LESS_EQUAL);

		// A binding leaves no input of an earlier pass behind.
		BrixEngine::GetGraphics()->getRenderTarget()->bindScene();
		ComPtr<ID3D11ShaderResourceView> left[3];
		for (UINT slot = 0; slot < 3; ++slot)
		{
			context->PSGetShaderResources(slot, 1, left[slot].put());
			EXPECT_FALSE(left[slot]) << slot;
		}
	}

	// The percent scales the area, so each side scales by its square root. At 25 percent, 640x480
	// halves to 320x240 and 641x481 also gives 320x240; at 1 percent, 10x6 gives 4x4.
	TEST(RenderTargets, LightBufferScalesWithTheSquareRootOfTheArea)
	{
		const struct
		{
			Size size;

			uint32 percent;

			Size expected;
		} cases[] = {
			{ Size(640, 480), 100, Size(640, 480) },
			{ Size(640, 480), 25, Size(320, 240) },
			{ Size(641, 481), 25, Size(320, 240) },
			{ Size(10, 6), 1, Size(4, 4) },
		};
		for (const auto& c : cases)
		{
			EXPECT_EQ(detail::ScaledSize(c.size, c.percent), c.expected) << c.percent;
		}
	}
}

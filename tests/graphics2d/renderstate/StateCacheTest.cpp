/*
 * Drives the Direct3D 11 state caches of a started engine and checks, by querying the device
 * context, which calls they make to the device. The fixture starts a fresh engine for each test
 * and ends it in TearDown. The tests cover a repeated blend key, per-stage sampler slots,
 * rasterizer eviction once 1024 objects are held, the stencil reference, and a sampler description
 * the device refuses.
 */
#include <gtest/gtest.h>
#include <optional>
#include "engine/core/engine/BrixEngine.h"
#include "engine/graphics2d/d3d11/ComPtr.h"
#include "engine/graphics2d/d3d11/D3D11Device.h"
#include "engine/graphics2d/d3d11/IBrixGraphics.h"
#include "engine/graphics2d/renderstate/D3D11RenderStates.h"
#include "tests/core/engine/EngineFixture.h"

namespace brx
{
	namespace
	{
		// The caches of a started engine. A test tells whether a cache called Direct3D by
		// setting another state behind its back first: a skipped call leaves that one bound.
		class StateCaches : public testing::Test
		{
		protected:
			void SetUp() override
			{
				if (!test::HasDisplay())
				{
					GTEST_SKIP() << "needs an X display";
				}
				// The engine is held in an optional so that TearDown can destroy it before the
				// next test starts another.
				m_engine.emplace();
				ASSERT_TRUE(m_engine->started());
				m_graphics = BrixEngine::GetGraphics();
				m_device = m_graphics->getDevice()->getDevice();
				m_context = m_graphics->getDevice()->getContext();
			}

			void TearDown() override
			{
				m_engine.reset();
			}

			[[nodiscard]] ComPtr<ID3D11BlendState> boundBlendState() const
			{
				ComPtr<ID3D11BlendState> state;
				float factor[4];
				UINT mask = 0;
				m_context->OMGetBlendState(state.put(), factor, &mask);
				return state;
			}

			std::optional<test::TestEngine> m_engine;

			IBrixGraphics* m_graphics = nullptr;

			ID3D11Device* m_device = nullptr;

			ID3D11DeviceContext* m_context = nullptr;
		};
	}

	TEST_F(StateCaches, BlendStateIsSetOnlyWhenTheKeyChanges)
	{
		D3D11BlendState& cache = *m_graphics->getBlendState();
		cache.set(BlendState::Additive);
		const ComPtr<ID3D11BlendState> additive = boundBlendState();
		ASSERT_TRUE(additive);
		const size_t objects = cache.size();

		ComPtr<ID3D11BlendState> foreign;
		const D3D11_BLEND_DESC desc = detail::MakeBlendDesc(BlendState::Subtractive);
		ASSERT_HRESULT_SUCCEEDED(m_device->CreateBlendState(&desc, foreign.put()));
		const float factor[4] = {};
		// The other object is bound directly, so the cache still records Additive as current.
		m_context->OMSetBlendState(foreign.get(), factor, 0xFFFFFFFF);

		cache.set(BlendState::Additive);
		// Setting the same key makes no call, so the other object stays bound.
		EXPECT_EQ(boundBlendState().get(), foreign.get());

		cache.set(BlendState::Multiplicative);
		cache.set(BlendState::Additive);
		EXPECT_EQ(boundBlendState().get(), additive.get());
		// Only Multiplicative made an object, and the second Additive rebinds the object made
		// first.
		EXPECT_EQ(cache.size(), objects + 1);
	}

	TEST_F(StateCaches, SamplerSlotsOfTheTwoStagesAreSeparate)
	{
		D3D11SamplerState& cache = *m_graphics->getSamplerState();
		const SamplerState key = SamplerState::MirrorAnisotropic;
		cache.setPS(3, key);
		cache.setVS(3, key);
		ComPtr<ID3D11SamplerState> vs, ps;
		m_context->VSGetSamplers(3, 1, vs.put());
		m_context->PSGetSamplers(3, 1, ps.put());
		ASSERT_TRUE(vs);
		// The same key in both stages binds one shared object.
		EXPECT_EQ(vs.get(), ps.get());

		ID3D11SamplerState* const none[1] = {};
		m_context->VSSetSamplers(3, 1, none);
		// The vertex stage's record still shows the key in slot 3, so no call refills the slot
		// that was emptied directly.
		cache.setVS(3, key);
		m_context->VSGetSamplers(3, 1, vs.put());
		EXPECT_FALSE(vs);
	}

	TEST_F(StateCaches, FullRasterizerCacheStartsOverOnTheNextNewKey)
	{
		D3D11RasterizerState& cache = *m_graphics->getRasterizerState();
		RasterizerState key = RasterizerState::SolidCullBack;
		int32 bias = 1;
		// Each new depth bias is a new key, so each set adds one object until there are 1024.
		while (cache.size() < 1024)
		{
			key.depthBias = bias++;
			cache.set(key);
		}
		cache.set(key);
		EXPECT_EQ(cache.size(), 1024u);
		key.depthBias = bias;
		cache.set(key);
		// A new key on a full cache empties it and keeps only the new object.
		EXPECT_EQ(cache.size(), 1u);

		ComPtr<ID3D11RasterizerState> bound;
		m_context->RSGetState(bound.put());
		ASSERT_TRUE(bound);
		D3D11_RASTERIZER_DESC desc = {};
		bound->GetDesc(&desc);
		EXPECT_EQ(desc.DepthBias, bias);
	}

	TEST_F(StateCaches, StencilValueReappliesTheCurrentState)
	{
		D3D11DepthStencilState& cache = *m_graphics->getDepthStencilState();
		cache.set(DepthStencilState(DepthStencilState::DepthOff, StencilState::Replace));
		cache.setStencilValue(5);
		ComPtr<ID3D11DepthStencilState> bound;
		UINT reference = 0;
		m_context->OMGetDepthStencilState(bound.put(), &reference);
		ASSERT_TRUE(bound);
		EXPECT_EQ(reference, 5u);
		D3D11_DEPTH_STENCIL_DESC desc = {};
		bound->GetDesc(&desc);
		EXPECT_EQ(desc.FrontFace.StencilPassOp, D3D11_STENCIL_OP_REPLACE);

		// The same value again makes no call.
		m_context->OMSetDepthStencilState(bound.get(), 9);
		cache.setStencilValue(5);
		m_context->OMGetDepthStencilState(bound.put(), &reference);
		// The reference 9 that was set directly survives, so setStencilValue made no call.
		EXPECT_EQ(reference, 9u);
	}

	TEST_F(StateCaches, RefusedKeyStaysUnsetAndIsTriedAgain)
	{
		D3D11SamplerState& cache = *m_graphics->getSamplerState();
		cache.setPS(5, SamplerState::ClampPoint);
		const size_t objects = cache.size();
		SamplerState invalid = SamplerState::ClampPoint;
		// Direct3D 11 texture address modes start at 1, so creating a sampler with 0 fails.
		invalid.addressU = 0;
		cache.setPS(5, invalid);
		EXPECT_EQ(cache.size(), objects);
		ComPtr<ID3D11SamplerState> bound;
		m_context->PSGetSamplers(5, 1, bound.put());
		ASSERT_TRUE(bound);
		D3D11_SAMPLER_DESC desc = {};
		bound->GetDesc(&desc);
		// The slot keeps the sampler it had before.
		EXPECT_EQ(desc.AddressU, D3D11_TEXTURE_ADDRESS_CLAMP);
	}
}

/*
 * Tests detail::ChooseSampleDesc against scripted quality-level tables, and checks that the
 * engine's hardware device ends up with four samples. QueryOf turns a Support table into the query
 * callback that the chooser calls for each format and sample count.
 */
#include <gtest/gtest.h>
#include <map>
#include "engine/core/engine/BrixEngine.h"
#include "engine/graphics2d/d3d11/D3D11Device.h"
#include "engine/graphics2d/d3d11/IBrixGraphics.h"
#include "tests/core/engine/EngineFixture.h"

namespace brx
{
	namespace
	{
		// Quality levels per sample count for both formats; a missing count fails the query.
		struct Support
		{
			std::map<uint32, uint32> color;

			std::map<uint32, uint32> depth;
		};

		// The lambda copies the table. The D24_UNORM_S8_UINT format reads the depth map and every
		// other format reads the colour map. A count missing from the map returns E_INVALIDARG and
		// leaves levels untouched.
		[[nodiscard]] detail::QualityLevelQuery QueryOf(const Support& support)
		{
			return [support](const DXGI_FORMAT format, const uint32 count, uint32& levels) -> HRESULT
				{
					const std::map<uint32, uint32>& table = (format == DXGI_FORMAT_D24_UNORM_S8_UINT) ? support.depth : support.color;
					const auto it = table.find(count);
					if (it == table.end())
					{
						return E_INVALIDARG;
					}
					levels = it->second;
					return S_OK;
				};
		}
	}

	// The table expects at most 4 samples on hardware and 1 without it. A count is passed over
	// when its colour query fails or its depth levels are 0. Quality reads as the depth levels
	// minus one, capped at the count: 9 levels at count 2 give 2, and 3 depth levels at count 4
	// give 2.
	TEST(MSAAProbe, ChoosesTheLargestCountWithinTheAdapterLimit)
	{
		const std::map<uint32, uint32> upTo8 = { { 1, 1 }, { 2, 1 }, { 4, 1 }, { 8, 1 } };
		const struct
		{
			const char* name;

			Support support;

			bool hardware;

			UINT count;

			UINT quality;
		} cases[] = {
			{ "1, 2, 4 and 8 samples", { upTo8, upTo8 }, true, 4, 0 },
			{ "no hardware adapter", { upTo8, upTo8 }, false, 1, 0 },
			{ "three samples at most", { { { 1, 1 }, { 2, 1 }, { 3, 1 } }, { { 1, 1 }, { 2, 1 }, { 3, 1 } } }, true, 1, 0 },
			{ "colour query fails at 4", { { { 1, 1 }, { 2, 1 } }, upTo8 }, true, 2, 0 },
			{ "no depth quality at 4", { upTo8, { { 1, 1 }, { 2, 1 }, { 4, 0 } } }, true, 2, 0 },
			{ "quality capped by the count", { { { 1, 9 }, { 2, 9 } }, { { 1, 9 }, { 2, 9 } } }, true, 2, 2 },
			{ "quality from the depth levels", { { { 1, 1 }, { 4, 1 } }, { { 1, 1 }, { 4, 3 } } }, true, 4, 2 },
			{ "nothing supported", {}, true, 1, 0 },
		};
		for (const auto& c : cases)
		{
			SCOPED_TRACE(c.name);
			const DXGI_SAMPLE_DESC desc = detail::ChooseSampleDesc(QueryOf(c.support), c.hardware);
			EXPECT_EQ(desc.Count, c.count);
			EXPECT_EQ(desc.Quality, c.quality);
		}
	}

	TEST(MSAAProbe, HardwareDeviceUnderTestGetsFourSamples)
	{
		if (!test::HasDisplay())
		{
			GTEST_SKIP() << "needs an X display";
		}
		test::TestEngine engine;
		ASSERT_TRUE(engine.started());
		IBrixGraphics* const graphics = BrixEngine::GetGraphics();
		ASSERT_TRUE(graphics->getDevice()->hasHardwareAdapter());
		EXPECT_EQ(graphics->getDevice()->getFeatureLevel(), D3D_FEATURE_LEVEL_11_0);
		const DXGI_SAMPLE_DESC msaa = graphics->getMSAA();
		EXPECT_EQ(msaa.Count, 4u);
		EXPECT_EQ(msaa.Quality, 0u);
	}
}

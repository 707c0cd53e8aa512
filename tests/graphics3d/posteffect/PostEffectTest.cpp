/*
 * Tests CPostEffect, which holds a pixel shader and constant bindings whose rows are appended to
 * one array. apply uses the bindings and then drops them while the shader stays, and a new shader
 * or clear drops them too. PostEffects takes the engine's post effect once ForwardFixture is set
 * up, and clears it in TearDown so a shader left by one test cannot reach the next. The cube
 * frames come from CubeScene through the forward renderer.
 */
#include <gtest/gtest.h>
#include <cstdlib>
#include "engine/graphics2d/shader/IBrixShader.h"
#include "engine/graphics3d/posteffect/CPostEffect.h"
#include "tests/graphics3d/forward/ForwardFixture.h"
#include "tests/graphics3d/model/CubeScene.h"
#include "tests/support/GoldenImage.h"

namespace brx
{
	namespace
	{
		constexpr Rect Region(0, 0, 96, 96);

		class PostEffects : public test::ForwardFixture
		{
		protected:
			void SetUp() override
			{
				ForwardFixture::SetUp();
				// Only when the base set-up went through; otherwise effect stays null and TearDown
				// skips clear.
				if (!IsSkipped() && !HasFatalFailure())
				{
					effect = static_cast<CPostEffect*>(BrixEngine::GetPostEffect());
				}
			}

			void TearDown() override
			{
				if (effect)
				{
					effect->clear();
				}
				ForwardFixture::TearDown();
			}

			// Any shader will do where nothing is drawn.
			[[nodiscard]] static PixelShader SomeShader()
			{
				return BrixEngine::GetShader()->getEnginePixelShader(5);
			}

			[[nodiscard]] Image cubeFrame(const uint32 cube)
			{
				graphics->clear();
				forward->setViewport(Region);
				test::DrawCube(*forward, cube);
				return composeAndRead(Region);
			}

			CPostEffect* effect = nullptr;
		};

		// One row past the 4096 limit tested below; the alignment makes rows.row 16-byte aligned,
		// so rows.row plus 4 bytes is not.
		struct alignas(16) Rows
		{
			Float4 row[4097];
		};
	}

	TEST_F(PostEffects, ConstantsAreKeptPerCallAndLastOneFrame)
	{
		EXPECT_FALSE(effect->isActive());
		effect->setPixelShader(SomeShader());
		EXPECT_TRUE(effect->isActive());

		// Static, since 4097 rows of 16 bytes are 65,552 bytes, kept off the stack.
		static Rows rows;
		ConstantBufferBase first;
		ConstantBufferBase second;
		first.setSize(2 * 16);
		second.setSize(3 * 16);
		rows.row[0] = { 1, 2, 3, 4 };
		rows.row[2] = { 5, 6, 7, 8 };
		effect->setConstants(1, 0, first, rows.row, 2);
		effect->setConstants(1, 1, second, rows.row + 2, 3);
		ASSERT_EQ(effect->bindings().size(), 2u);
		EXPECT_EQ(effect->bindings()[0].slot, 0u);
		EXPECT_EQ(effect->bindings()[0].firstRow, 0u);
		EXPECT_EQ(effect->bindings()[0].rowCount, 2u);
		EXPECT_EQ(effect->bindings()[1].slot, 1u);
		EXPECT_EQ(effect->bindings()[1].firstRow, 2u);
		EXPECT_EQ(effect->bindings()[1].rowCount, 3u);
		EXPECT_EQ(effect->bindings()[1].stage, 1u);
		// Rows are appended in call order, so the second call's first row (5, 6, 7, 8) lands at
		// index 2.
		ASSERT_EQ(effect->rows().size(), 5u);
		EXPECT_EQ(effect->rows()[2], (Float4{ 5, 6, 7, 8 }));

		effect->apply();
		EXPECT_TRUE(effect->bindings().empty());
		EXPECT_TRUE(effect->rows().empty());
		EXPECT_TRUE(effect->isActive()) << "the shader stays";

		// Ignored calls.
		const struct
		{
			const char* name;
			uint32 stage;
			const Float4* rows;
			uint32 count;
			size_t bindings;
		} calls[] = {
			{ "4096 rows", 1, rows.row, 4096, 1 },
			{ "4097 rows", 1, rows.row, 4097, 0 },
			{ "the vertex stage", 0, rows.row, 1, 0 },
			{ "stage 2", 2, rows.row, 1, 0 },
			{ "rows not 16-byte aligned", 1, reinterpret_cast<const Float4*>(reinterpret_cast<const char*>(rows.row) + 4), 1, 0 },
			{ "no rows for one row", 1, nullptr, 1, 0 },
		};
		// Setting the shader each time drops constants left from the case before, so each case
		// counts only its own call; only stage 1 with at most 4096 aligned rows is taken.
		for (const auto& c : calls)
		{
			effect->setPixelShader(SomeShader());
			ConstantBufferBase buffer;
			effect->setConstants(c.stage, 0, buffer, c.rows, c.count);
			EXPECT_EQ(effect->bindings().size(), c.bindings) << c.name;
			// An accepted call holds exactly its count rows; a refused one holds none.
			EXPECT_EQ(effect->rows().size(), c.bindings ? c.count : 0u) << c.name;
		}

		effect->setConstants(1, 0, first, rows.row, 2);
		effect->setPixelShader(SomeShader());
		EXPECT_TRUE(effect->bindings().empty()) << "a new shader drops the constants";
		EXPECT_TRUE(effect->rows().empty());

		effect->setConstants(1, 0, first, rows.row, 2);
		effect->clear();
		EXPECT_FALSE(effect->isActive());
		EXPECT_TRUE(effect->bindings().empty());
		effect->setPixelShader(PixelShader());
		EXPECT_FALSE(effect->isActive()) << "an empty shader is no effect";
	}

	// The frame's last copy: plain without an effect, and through the inverting shader with its
	// constant row.
	TEST_F(PostEffects, InvertingEffectTurnsTheFrameOver)
	{
		const PixelShader invert(String(L"" BRX_POSTEFFECT_DIR L"PSInvert.cso"), true);
		ASSERT_FALSE(invert.isEmpty());
		const uint32 cube = test::LoadCubeModel();
		ASSERT_NE(cube, 0u);

		const Image plain = cubeFrame(cube);
		ASSERT_FALSE(plain.isEmpty());
		test::ExpectMatchesGolden(plain, L"graphics3d/posteffect/golden/plain_copy.png", String(L"plain_copy_actual.png"), 8, 8);

		// One aligned row, matching the 16 bytes the buffer was sized for.
		alignas(16) static const Float4 full[1] = { { 1.0f, 0.0f, 0.0f, 0.0f } };
		ConstantBufferBase buffer;
		ASSERT_TRUE(buffer.setSize(16));
		effect->setPixelShader(invert);
		effect->setConstants(1, 0, buffer, full, 1);
		const Image inverted = cubeFrame(cube);
		// Cleared before the third frame, to show that clear returns to the plain copy.
		effect->clear();
		const Image plainAgain = cubeFrame(cube);
		BrixEngine::GetModel()->release(cube);

		ASSERT_EQ(inverted.size(), plain.size());
		size_t wrong = 0;
		for (int32 y = 0; y < plain.height(); ++y)
		{
			for (int32 x = 0; x < plain.width(); ++x)
			{
				const Color p = plain(x, y);
				// Wrong when any colour channel is more than 1 away from 255 minus plain: a plain
				// red of 200 allows 54 to 56. Alpha is not compared.
				const auto turned = [&p](const Color c) {
					return std::abs(c.r - (255 - p.r)) > 1 || std::abs(c.g - (255 - p.g)) > 1 || std::abs(c.b - (255 - p.b)) > 1;
				};
				wrong += turned(inverted(x, y)) ? 1 : 0;
			}
		}
		EXPECT_EQ(wrong, 0u);
		// Tolerance 0, so the copy must match exactly.
		EXPECT_EQ(test::CountDifferentPixels(plainAgain, plain, 0), 0u) << "clear brings the plain copy back";
		test::ExpectMatchesGolden(inverted, L"graphics3d/posteffect/golden/inverted.png", String(L"inverted_actual.png"), 8, 8);
	}
}

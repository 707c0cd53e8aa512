/*
 * Draws through the started engine's Direct3D 11 2D renderer, reads the top-left corner of the
 * back buffer back to the CPU, and checks it against a golden image or exact pixels. The fixture
 * takes the graphics and the renderer from the engine once the base set-up has succeeded. Each
 * test clears, records draws, then calls composeAndRead, which renders the frame before it copies
 * the region. The last tests look only at the commands the renderer records, with no read-back.
 */
#include <gtest/gtest.h>
#include <optional>
#include "engine/core/engine/BrixEngine.h"
#include "engine/core/geometry/Circle.h"
#include "engine/core/geometry/Line.h"
#include "engine/core/geometry/RoundRect.h"
#include "engine/graphics2d/d3d11/D3D11Device.h"
#include "engine/graphics2d/d3d11/IBrixGraphics.h"
#include "engine/graphics2d/renderer2d/CD3D11Renderer2D.h"
#include "engine/graphics2d/rendertarget/D3D11RenderTarget.h"
#include "engine/graphics2d/shape/Graphics2D.h"
#include "tests/graphics2d/StartedEngine.h"
#include "tests/support/LogCapture.h"
#include "tests/support/GoldenImage.h"
#include "tests/support/TextureReadBack.h"

namespace brx
{
	namespace
	{
		constexpr Rect GoldenRegion(0, 0, 64, 64);

		// Software rasterisers may round edges and filtered texels differently.
		constexpr int32 ChannelTolerance = 8;

		class RenderedFrame : public test::StartedEngine
		{
		protected:
			void SetUp() override
			{
				StartedEngine::SetUp();
				// When the base set-up skipped or failed, both pointers stay null and the engine
				// is not queried.
				if (IsSkipped() || HasFatalFailure())
				{
					return;
				}
				m_graphics = BrixEngine::GetGraphics();
				// The tests reach the batch and the command list through this concrete Direct3D 11
				// renderer type.
				m_renderer = static_cast<CD3D11Renderer2D*>(BrixEngine::GetRenderer2D());
			}

			// Composes the frame and reads the top-left corner of the back buffer.
			[[nodiscard]] Image composeAndRead(const Rect& region = GoldenRegion)
			{
				// A failed render gives an empty Image, so tests check isEmpty before they read
				// any pixel.
				if (!m_graphics->render())
				{
					return {};
				}
				D3D11Device* const device = m_graphics->getDevice();
				return test::ReadBack(device->getDevice(), device->getContext(), m_graphics->getRenderTarget()->getBackBuffer().getTexture2D(), region);
			}

			IBrixGraphics* m_graphics = nullptr;

			CD3D11Renderer2D* m_renderer = nullptr;
		};

		// Shapes, a texture region, additive blending and a render texture in 64 x 64 pixels.
		void DrawGoldenScene(IBrixRenderer2D& renderer)
		{
			Image checker(4, 4);
			for (int32 y = 0; y < 4; ++y)
			{
				for (int32 x = 0; x < 4; ++x)
				{
					// Neighbouring texels alternate, so (0,0) and (1,1) share one colour and (1,0)
					// and (0,1) have the other.
					checker(x, y) = ((x + y) % 2 == 0) ? Color(255, 200, 40) : Color(40, 80, 255);
				}
			}
			const Texture texture(checker);
			RenderTexture target(16, 16, ColorF(0.1, 0.6, 0.2, 1.0));

			RectF(4, 4, 24, 16).draw(Color(220, 40, 40));
			Circle(44, 12, 9).draw(Color(60, 220, 90));
			Line(4, 24, 60, 30).draw(3, Color(250, 250, 250));
			// The 2 x 2 texel corner scaled by 8 covers 16 x 16 pixels, from (4, 34) to (20, 50).
			texture(0, 0, 2, 2).scale(8, 8).draw(Vec2(4, 34));
			renderer.setBlendState(BlendState::Additive);
			RectF(24, 36, 14, 14).draw(Color(0, 0, 200));
			RectF(30, 42, 14, 14).draw(Color(200, 0, 0));
			// Blending returns to the default here, so the render-texture draws replace what lies
			// beneath them instead of adding to it.
			renderer.setBlendState(BlendState::Default);
			// The current target is saved so that the draws after the white square in the texture
			// reach the screen again.
			const RenderTexture screen = renderer.getRenderTarget();
			renderer.setRenderTarget(target);
			RectF(4, 4, 8, 8).draw(Color(255, 255, 255));
			renderer.setRenderTarget(screen);
			// The 16 x 16 texture covers (46, 46) to (62, 62), inside the 64 x 64 region that is
			// compared.
			target.draw(Vec2(46, 46));
			RoundRect(4, 52, 20, 10, 4).draw(Color(240, 160, 30));
		}
	}

	TEST_F(RenderedFrame, MatchesTheGoldenImage)
	{
		m_graphics->clear();
		DrawGoldenScene(*m_renderer);
		test::ExpectMatchesGolden(composeAndRead(), L"graphics2d/renderer2d/golden/frame64.png", L"renderer2d_frame64_actual.png", ChannelTolerance, 4);
	}

	TEST_F(RenderedFrame, DrawsReachTheScreenAndTheCountIsCleared)
	{
		m_graphics->clear();
		RectF(0, 0, 8, 8).draw(Color(255, 0, 0));
		// Pixel (2, 2) lies inside the red 8 x 8 square and (12, 12) lies outside it, where the
		// test expects (11, 22, 33).
		const Image frame = composeAndRead(Rect(0, 0, 16, 16));
		ASSERT_FALSE(frame.isEmpty());
		EXPECT_EQ(frame(2, 2), Color(255, 0, 0));
		EXPECT_EQ(frame(12, 12), Color(11, 22, 33));
		EXPECT_EQ(m_renderer->getBatch().vertexCount(), 0u) << "the flush resets the batch";

		// The next frame draws nothing: the scene keeps only the background.
		m_graphics->clear();
		// Nothing is recorded after this clear, so the pixel that was red shows (11, 22, 33) too.
		EXPECT_EQ(composeAndRead(Rect(0, 0, 16, 16))(2, 2), Color(11, 22, 33));
	}

	TEST_F(RenderedFrame, FailedUploadSkipsTheFramesDrawsAndIsLogged)
	{
		test::LogCapture log;
		// Two frames in a row check that failed uploads are skipped each time, not only the first
		// time.
		for (int frame = 0; frame < 2; ++frame)
		{
			m_graphics->clear();
			RectF(0, 0, 8, 8).draw(Color(255, 0, 0));
			// The batch's next map is made to fail after the rectangle is recorded and before the
			// frame is composed.
			m_renderer->getBatch().failNextMapForTest();
			const Image image = composeAndRead(Rect(0, 0, 8, 8));
			ASSERT_FALSE(image.isEmpty());
			EXPECT_EQ(image(2, 2), Color(11, 22, 33)) << "nothing drawn from stale buffers";
		}
		bool logged = false;
		for (const auto& line : log.lines())
		{
			logged = logged || (line.level == LogLevel::Fail && line.text.find(L"CD3D11Renderer2D") != String::npos);
		}
		EXPECT_TRUE(logged);

		m_graphics->clear();
		RectF(0, 0, 8, 8).draw(Color(255, 0, 0));
		// A normal frame after the failures proves that the failure does not stay.
		EXPECT_EQ(composeAndRead(Rect(0, 0, 8, 8))(2, 2), Color(255, 0, 0)) << "the next frame draws again";
	}

	TEST_F(RenderedFrame, CaptureAndApplyAroundUnchangedStateRecordNothing)
	{
		const size_t before = m_renderer->getCommandList().commands().size();
		const RenderState2D saved = RenderState2D::capture();
		// Applying the state that was just captured changes nothing, so the command list must not
		// grow.
		saved.apply();
		EXPECT_EQ(m_renderer->getCommandList().commands().size(), before);
	}

	TEST_F(RenderedFrame, TexturedDrawRecordsItsTextureOnceThenMerges)
	{
		const Texture texture(Image(4, 4, Color(255, 255, 255)));
		const size_t start = m_renderer->getCommandList().commands().size();
		texture.draw(Vec2(0, 0));
		texture.draw(Vec2(8, 0));
		RectF(0, 0, 4, 4).draw(Color(0, 0, 0));
		using Kind = Renderer2DCommandKind;
		const auto& commands = m_renderer->getCommandList().commands();
		// Six commands follow: the texture bind, both shader modes, one draw for the two sprites,
		// a pixel-shader mode switch, and the rectangle's draw.
		ASSERT_EQ(commands.size() - start, 6u);
		EXPECT_EQ(commands[start].kind, Kind::PSTexture);
		EXPECT_EQ(commands[start].params[0], texture.id());
		EXPECT_EQ(commands[start + 1].kind, Kind::VSMode);
		EXPECT_EQ(commands[start + 2].kind, Kind::PSMode);
		EXPECT_EQ(commands[start + 2].params[0], 1u);
		EXPECT_EQ(commands[start + 3].kind, Kind::DrawIndexed);
		// Each sprite is a quad of 6 indices, so the merged draw has 12.
		EXPECT_EQ(commands[start + 3].params[0], 12u) << "the second sprite merged";
		EXPECT_EQ(commands[start + 4].kind, Kind::PSMode);
		// The last command's first parameter is the rectangle's 6 indices; the test does not check
		// its kind.
		EXPECT_EQ(commands[start + 5].params[0], 6u);
	}
}

#include <gtest/gtest.h>
#include <array>
#include <optional>
#include "engine/core/engine/BrixEngine.h"
#include "engine/core/system/IBrixSystem.h"
#include "engine/core/window/IBrixWindow.h"
#include "engine/core/window/Window.h"
#include "engine/graphics2d/d3d11/ComPtr.h"
#include "engine/graphics2d/d3d11/D3D11Device.h"
#include "engine/graphics2d/d3d11/IBrixGraphics.h"
#include "engine/graphics2d/fullscreentriangle/IBrixFullScreenTriangle.h"
#include "engine/graphics2d/rendertarget/D3D11RenderTarget.h"
#include "engine/graphics2d/swapchain/Core11SwapChain.h"
#include "tests/core/engine/EngineFixture.h"

namespace brx
{
	namespace
	{
		using Pixel = std::array<uint8, 4>;

		// The background every frame starts from: (11, 22, 33) / 255.
		constexpr Pixel Background = { 11, 22, 33, 255 };

		class Frame : public testing::Test
		{
		protected:
			void SetUp() override
			{
				if (!test::HasDisplay())
				{
					GTEST_SKIP() << "needs an X display";
				}
				m_engine.emplace();
				ASSERT_TRUE(m_engine->started());
				m_graphics = BrixEngine::GetGraphics();
			}

			void TearDown() override
			{
				m_engine.reset();
			}

			// Composes a frame from freshly cleared targets, as the system frame does.
			void composeFrame()
			{
				m_graphics->clear();
				ASSERT_TRUE(m_graphics->render());
			}

			// A CPU copy of a single-sample texture through a staging texture: its size and one pixel's bytes.
			[[nodiscard]] std::pair<Size, Pixel> readPixel(const FrameTexture& texture, const Point& at) const
			{
				ID3D11Texture2D* const source = texture.getTexture2D();
				if (!source)
				{
					return {};
				}
				D3D11_TEXTURE2D_DESC desc = {};
				source->GetDesc(&desc);
				desc.Usage = D3D11_USAGE_STAGING;
				desc.BindFlags = 0;
				desc.CPUAccessFlags = D3D11_CPU_ACCESS_READ;
				desc.MiscFlags = 0;
				ComPtr<ID3D11Texture2D> staging;
				if (FAILED(m_graphics->getDevice()->getDevice()->CreateTexture2D(&desc, nullptr, staging.put())))
				{
					return {};
				}
				ID3D11DeviceContext* const context = m_graphics->getDevice()->getContext();
				context->CopyResource(staging.get(), source);
				D3D11_MAPPED_SUBRESOURCE mapped = {};
				if (FAILED(context->Map(staging.get(), 0, D3D11_MAP_READ, 0, &mapped)))
				{
					return {};
				}
				Pixel pixel;
				const uint8* const p = static_cast<const uint8*>(mapped.pData) + at.y * mapped.RowPitch + at.x * 4;
				std::copy(p, p + 4, pixel.begin());
				context->Unmap(staging.get(), 0);
				return { Size(static_cast<int32>(desc.Width), static_cast<int32>(desc.Height)), pixel };
			}

			[[nodiscard]] std::pair<Size, Pixel> readBackBuffer(const Point& at) const
			{
				return readPixel(m_graphics->getRenderTarget()->getBackBuffer(), at);
			}

			std::optional<test::TestEngine> m_engine;

			IBrixGraphics* m_graphics = nullptr;
		};
	}

	TEST_F(Frame, ClearedSceneReachesTheBackBufferAndIsPresented)
	{
		composeFrame();
		const auto [size, pixel] = readBackBuffer(Point(320, 240));
		EXPECT_EQ(size, Size(640, 480));
		EXPECT_EQ(pixel, Background);
		EXPECT_EQ(readBackBuffer(Point(639, 479)).second, Background);
		EXPECT_TRUE(m_graphics->present());
	}

	TEST_F(Frame, SRGBTargetIsClearedToTheLinearisedBackground)
	{
		// The forward target is sRGB: it stores the background raised to the power 2.2,
		// sRGB-encoded (unconverted, it would read back far brighter, about (59, 83, 101)); its alpha
		// is the square root of the background's luminance.
		m_graphics->clear();
		const auto [size, pixel] = readPixel(m_graphics->getRenderTarget()->getForwardTarget(), Point(10, 10));
		EXPECT_EQ(size, Size(640, 480));
		const Pixel expected = { 3, 14, 27, 71 };
		for (size_t i = 0; i < 4; ++i)
		{
			EXPECT_NEAR(pixel[i], expected[i], 1) << i;
		}
	}

	TEST_F(Frame, TargetsKeepTheirFormatsAndTheSwapChainItsSize)
	{
		const D3D11RenderTarget& targets = *m_graphics->getRenderTarget();
		EXPECT_EQ(targets.getSize(), Size(640, 480));
		EXPECT_EQ(m_graphics->getSwapChain()->getSize(), Size(640, 480));
		EXPECT_EQ(targets.getBackBuffer().getFormat(), DXGI_FORMAT_R8G8B8A8_UNORM);
		EXPECT_EQ(targets.getScene().getSampleCount(), m_graphics->getMSAA().Count);
		EXPECT_EQ(targets.getSceneDepth().getFormat(), DXGI_FORMAT_D32_FLOAT_S8X24_UINT);
		EXPECT_EQ(targets.getForwardTarget().getFormat(), DXGI_FORMAT_R8G8B8A8_UNORM_SRGB);
		EXPECT_EQ(targets.getLightBuffer().getSize(), Size(640, 480));
		EXPECT_TRUE(targets.getPostEffectSource().isEmpty());
	}

	TEST_F(Frame, ResizeAfterAPresentedFrameSucceedsAndDrawsAtTheNewSize)
	{
		// The frame leaves the back buffer bound as the render target and the scene as a
		// shader input; a resize that kept those references would be refused.
		composeFrame();
		BrixEngine::GetFullScreenTriangle()->copySceneToPostEffect();
		ASSERT_TRUE(m_graphics->present());

		ASSERT_TRUE(m_graphics->resizeBuffers(Size(800, 600)));
		EXPECT_EQ(m_graphics->getRenderTarget()->getSize(), Size(800, 600));
		EXPECT_EQ(m_graphics->getRenderTarget()->getPostEffectSource().getSize(), Size(640, 480));
		EXPECT_EQ(m_graphics->getSwapChain()->getSize(), Size(800, 600));
		composeFrame();
		const auto [size, pixel] = readBackBuffer(Point(799, 599));
		EXPECT_EQ(size, Size(800, 600));
		EXPECT_EQ(pixel, Background);
		EXPECT_TRUE(m_graphics->present());

		// Resized only by the next frame that uses it.
		BrixEngine::GetFullScreenTriangle()->copySceneToPostEffect();
		EXPECT_EQ(m_graphics->getRenderTarget()->getPostEffectSource().getSize(), Size(800, 600));

		// Twice in a row, and back to the first size.
		ASSERT_TRUE(m_graphics->resizeBuffers(Size(640, 480)));
		composeFrame();
		EXPECT_EQ(readBackBuffer(Point(0, 0)), std::make_pair(Size(640, 480), Background));
	}

	TEST_F(Frame, ReleasedTargetsLeaveNoReferenceToTheBackBuffer)
	{
		// The swap chain refuses to resize buffers that anything still references, views
		// bound to the pipeline included; the frame leaves the back buffer bound.
		composeFrame();
		D3D11RenderTarget& targets = *m_graphics->getRenderTarget();
		ID3D11DeviceContext* const context = m_graphics->getDevice()->getContext();
		targets.releaseTargets();

		ID3D11RenderTargetView* bound[3] = {};
		context->OMGetRenderTargets(3, bound, nullptr);
		ID3D11ShaderResourceView* inputs[8] = {};
		context->PSGetShaderResources(0, 8, inputs);
		for (ID3D11RenderTargetView* view : bound)
		{
			EXPECT_EQ(view, nullptr);
			if (view)
			{
				view->Release();
			}
		}
		for (ID3D11ShaderResourceView* view : inputs)
		{
			EXPECT_EQ(view, nullptr);
			if (view)
			{
				view->Release();
			}
		}

		ComPtr<ID3D11Texture2D> buffer;
		ASSERT_HRESULT_SUCCEEDED(m_graphics->getSwapChain()->getSwapChain()->GetBuffer(0, __uuidof(ID3D11Texture2D), buffer.putVoid()));
		buffer->AddRef();
		EXPECT_EQ(buffer->Release(), 1u);
		buffer.reset();
		ASSERT_TRUE(targets.resize(targets.getSize()));
	}

	TEST_F(Frame, ResizeToTheCurrentSizeKeepsTheTargets)
	{
		composeFrame();
		ID3D11Texture2D* const before = m_graphics->getRenderTarget()->getScene().getTexture2D();
		EXPECT_TRUE(m_graphics->resizeBuffers(Size(640, 480)));
		EXPECT_EQ(m_graphics->getRenderTarget()->getScene().getTexture2D(), before);
	}

	TEST_F(Frame, WindowResizeReachesTheSwapChainWithoutEndingTheProgram)
	{
		// The first update only shows the window; the second draws and presents a frame.
		ASSERT_TRUE(BrixEngine::GetSystem()->update());
		ASSERT_TRUE(BrixEngine::GetSystem()->update());

		const HWND window = BrixEngine::GetWindow()->getHandle();
		RECT frame = {};
		::GetWindowRect(window, &frame);
		::SetWindowPos(window, nullptr, 0, 0, (frame.right - frame.left) + 100, (frame.bottom - frame.top) + 50, SWP_NOMOVE | SWP_NOZORDER);
		::SendMessageW(window, WM_SIZE, SIZE_RESTORED, 0);

		ASSERT_TRUE(BrixEngine::GetSystem()->update());
		EXPECT_EQ(Window::Size(), Size(740, 530));
		EXPECT_EQ(m_graphics->getRenderTarget()->getSize(), Size(740, 530));
		EXPECT_EQ(m_graphics->getSwapChain()->getSize(), Size(740, 530));
		EXPECT_TRUE(BrixEngine::GetSystem()->update());
		composeFrame();
		EXPECT_EQ(readBackBuffer(Point(739, 529)), std::make_pair(Size(740, 530), Background));
	}
}

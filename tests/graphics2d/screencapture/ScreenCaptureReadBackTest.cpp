#include <gtest/gtest.h>
#include <chrono>
#include <cstdio>
#include <future>
#include <vector>
#include "engine/core/engine/BrixEngine.h"
#include "engine/core/format/Format.h"
#include "engine/graphics2d/d3d11/D3D11Device.h"
#include "engine/graphics2d/d3d11/IBrixGraphics.h"
#include "engine/graphics2d/rendertarget/D3D11RenderTarget.h"
#include "engine/graphics2d/screencapture/ScreenCapture.h"
#include "engine/graphics2d/swapchain/Core11SwapChain.h"
#include "tests/graphics2d/StartedEngine.h"
#include "tests/support/TempFolder.h"

// The capture after a real present reads back what the back buffer holds.
namespace brx
{
	namespace
	{
		class ScreenCaptureReadBack : public test::StartedEngine
		{
		protected:
			// Every pixel different: x and y in red and green, their sum in blue, alpha from y;
			// each seed gives another picture.
			[[nodiscard]] static Image Pattern(const Size& size, const int32 seed = 0)
			{
				Image image(size.x, size.y);
				for (int32 y = 0; y < size.y; ++y)
				{
					for (int32 x = 0; x < size.x; ++x)
					{
						image(x, y) = Color(static_cast<uint8>(x + seed), static_cast<uint8>(y), static_cast<uint8>(x * 7 + y * 3 + seed * 31), static_cast<uint8>(255 - y % 64));
					}
				}
				return image;
			}

			// Pixels of the image that differ from the picture; all of them when the sizes differ.
			[[nodiscard]] static size_t DifferentPixels(const Image& image, const Image& picture)
			{
				if (image.size() != picture.size())
				{
					return picture.num_pixels();
				}
				size_t different = 0;
				for (size_t i = 0; i < image.num_pixels(); ++i)
				{
					different += (image.data()[i] != picture.data()[i]) ? 1 : 0;
				}
				return different;
			}

			[[nodiscard]] static size_t DifferentPixels(const String& path, const Image& picture)
			{
				return DifferentPixels(Image(path), picture);
			}

			// Frames go on, each another picture, until every answer is there, as in a frame
			// loop that polls them; false when they take more than a few seconds.
			bool presentUntilAnswered(const std::vector<std::shared_future<bool>>& answers)
			{
				const Image other = Pattern(BrixEngine::GetGraphics()->getRenderTarget()->getSize(), 99);
				for (int32 frame = 0; frame < 300; ++frame)
				{
					bool all = true;
					for (const std::shared_future<bool>& answer : answers)
					{
						all = all && answer.wait_for(std::chrono::milliseconds(10)) == std::future_status::ready;
					}
					if (all)
					{
						return true;
					}
					if (!presentPicture(other))
					{
						return false;
					}
				}
				return false;
			}

			// The picture written straight into the back buffer, then presented.
			bool presentPicture(const Image& picture)
			{
				IBrixGraphics* const graphics = BrixEngine::GetGraphics();
				ID3D11Texture2D* const backBuffer = graphics->getRenderTarget()->getBackBuffer().getTexture2D();
				if (!backBuffer)
				{
					return false;
				}
				graphics->getDevice()->getContext()->UpdateSubresource(backBuffer, 0, nullptr, picture.data(), picture.stride(), 0);
				return graphics->present();
			}

			// The row pitch a staging texture of that size maps with here.
			[[nodiscard]] static UINT StagingRowPitch(const Size& size)
			{
				D3D11Device& device = *BrixEngine::GetGraphics()->getDevice();
				D3D11_TEXTURE2D_DESC desc = {};
				desc.Width = static_cast<UINT>(size.x);
				desc.Height = static_cast<UINT>(size.y);
				desc.MipLevels = 1;
				desc.ArraySize = 1;
				desc.Format = DXGI_FORMAT_R8G8B8A8_UNORM;
				desc.SampleDesc = { 1, 0 };
				desc.Usage = D3D11_USAGE_STAGING;
				desc.CPUAccessFlags = D3D11_CPU_ACCESS_READ;
				ComPtr<ID3D11Texture2D> staging;
				if (FAILED(device.getDevice()->CreateTexture2D(&desc, nullptr, staging.put())))
				{
					return 0;
				}
				D3D11_MAPPED_SUBRESOURCE mapped = {};
				if (FAILED(device.getContext()->Map(staging.get(), 0, D3D11_MAP_READ, 0, &mapped)))
				{
					return 0;
				}
				device.getContext()->Unmap(staging.get(), 0);
				return mapped.RowPitch;
			}
		};

		TEST_F(ScreenCaptureReadBack, KnownPixelsComeBackExactly)
		{
			IBrixGraphics* const graphics = BrixEngine::GetGraphics();
			// The starting size, then odd widths whose rows do not fill an aligned pitch.
			for (const Size size : { graphics->getRenderTarget()->getSize(), Size(333, 201), Size(97, 61) })
			{
				SCOPED_TRACE(testing::Message() << size.x << "x" << size.y);
				ASSERT_TRUE(graphics->resizeBuffers(size));
				ASSERT_EQ(graphics->getRenderTarget()->getSize(), size);
				const UINT pitch = StagingRowPitch(size);
				std::printf("capture %dx%d: staging row pitch %u, width x 4 = %d\n", size.x, size.y, pitch, size.x * 4);

				const Image picture = Pattern(size);
				ScreenCapture::RequestCurrentFrame();
				EXPECT_FALSE(ScreenCapture::HasNewFrame());
				ASSERT_TRUE(presentPicture(picture));
				ASSERT_TRUE(ScreenCapture::HasNewFrame());
				Image frame;
				ASSERT_TRUE(ScreenCapture::GetFrame(frame));
				EXPECT_FALSE(ScreenCapture::HasNewFrame());
				ASSERT_EQ(frame.size(), size);
				EXPECT_EQ(DifferentPixels(frame, picture), 0u);
			}
		}

		// Frames with nothing asked read nothing back, neither the first ones nor those after
		// a resize: the first read-back of a process holds its frame for as long as the driver
		// takes to set up, and keeps tens of MB. The first request then reads its own frame.
		TEST_F(ScreenCaptureReadBack, NothingIsReadBackUntilAFrameIsAsked)
		{
			IBrixGraphics* const graphics = BrixEngine::GetGraphics();
			const Core11SwapChain& swapChain = *graphics->getSwapChain();
			const Size start = graphics->getRenderTarget()->getSize();
			ASSERT_TRUE(presentPicture(Pattern(start)));
			ASSERT_TRUE(presentPicture(Pattern(start, 1)));
			EXPECT_EQ(swapChain.getReadBackCount(), 0u) << "after the first frames";
			const Size resized(333, 201);
			ASSERT_TRUE(graphics->resizeBuffers(resized));
			const Image picture = Pattern(resized, 2);
			ASSERT_TRUE(presentPicture(picture));
			ASSERT_TRUE(presentPicture(picture));
			EXPECT_EQ(swapChain.getReadBackCount(), 0u) << "after a resize";

			ScreenCapture::RequestCurrentFrame();
			ASSERT_TRUE(presentPicture(picture));
			EXPECT_EQ(swapChain.getReadBackCount(), 1u);
			Image frame;
			ASSERT_TRUE(ScreenCapture::GetFrame(frame));
			EXPECT_EQ(DifferentPixels(frame, picture), 0u);
			ASSERT_TRUE(graphics->resizeBuffers(start));
		}

		TEST_F(ScreenCaptureReadBack, NewFrameLastsUntilTheNextPresent)
		{
			const Image picture = Pattern(BrixEngine::GetGraphics()->getRenderTarget()->getSize());
			ScreenCapture::RequestCurrentFrame();
			ASSERT_TRUE(presentPicture(picture));
			EXPECT_TRUE(ScreenCapture::HasNewFrame());
			EXPECT_TRUE(ScreenCapture::HasNewFrame()) << "asking does not take it";
			ASSERT_TRUE(presentPicture(picture));
			EXPECT_FALSE(ScreenCapture::HasNewFrame());
			Image frame;
			EXPECT_TRUE(ScreenCapture::GetFrame(frame)) << "the last capture stays";
		}

		struct RequestCase
		{
			const char* name;

			// Files asked for before the present; none: the frame in memory only.
			std::vector<const wchar_t*> files;
		};

		// Whatever asks for the frame, files or memory, the present that reads it makes it the
		// captured frame: new until the next present, and GetFrame gives it. The post dialog
		// and the editor's thumbnail both count on that; every file asked for is written.
		TEST_F(ScreenCaptureReadBack, EveryRequestMakesTheCapturedFrame)
		{
			const RequestCase cases[] = {
				{ "memory only", {} },
				{ "a file", { L"thumb.png" } },
				{ "a file asked while another waits", { L"first.png", L"thumb.png" } },
			};
			const Size size = BrixEngine::GetGraphics()->getRenderTarget()->getSize();
			int32 seed = 0;
			for (const RequestCase& c : cases)
			{
				SCOPED_TRACE(c.name);
				const test::TempFolder folder;
				const Image picture = Pattern(size, ++seed);
				std::vector<std::shared_future<bool>> answers;
				for (const wchar_t* file : c.files)
				{
					answers.push_back(ScreenCapture::SaveCurrentFrame(folder / file));
				}
				if (c.files.empty())
				{
					ScreenCapture::RequestCurrentFrame();
				}
				ASSERT_TRUE(presentPicture(picture));
				EXPECT_TRUE(ScreenCapture::HasNewFrame()) << "new from the present that read it";
				Image frame;
				ASSERT_TRUE(ScreenCapture::GetFrame(frame));
				EXPECT_FALSE(ScreenCapture::HasNewFrame());
				ASSERT_EQ(frame.size(), size);
				EXPECT_EQ(frame(5, 7), picture(5, 7));
				ASSERT_TRUE(presentUntilAnswered(answers));
				for (size_t i = 0; i < answers.size(); ++i)
				{
					EXPECT_TRUE(answers[i].get());
					EXPECT_EQ(DifferentPixels(folder / c.files[i], picture), 0u) << "file " << i;
				}
			}
		}

		TEST_F(ScreenCaptureReadBack, SavedFrameIsAPNGOfTheBackBuffer)
		{
			const test::TempFolder folder;
			const Image picture = Pattern(BrixEngine::GetGraphics()->getRenderTarget()->getSize());
			const std::shared_future<bool> written = ScreenCapture::SaveCurrentFrame(folder / L"frame.png");
			ASSERT_TRUE(presentPicture(picture));
			// The frames after it show another picture; the file keeps the one asked for.
			ASSERT_TRUE(presentUntilAnswered({ written }));
			ASSERT_TRUE(written.get());
			EXPECT_EQ(DifferentPixels(folder / L"frame.png", picture), 0u);
		}

		struct ShotsCase
		{
			const char* name;

			// The back-buffer size of each shot, one shot a frame, none read back in between.
			std::vector<Size> sizes;
		};

		// Screenshots of frames in a row each keep their own frame, also when the window is
		// resized before the earlier ones are read back.
		TEST_F(ScreenCaptureReadBack, ShotsInARowEachKeepTheirFrame)
		{
			const Size start = BrixEngine::GetGraphics()->getRenderTarget()->getSize();
			const ShotsCase cases[] = {
				{ "four frames in a row", { start, start, start, start } },
				{ "a resize between shots", { start, Size(333, 201), Size(333, 201), start } },
				{ "a resize after every shot", { Size(97, 61), Size(320, 240), Size(96, 64) } },
			};
			for (const ShotsCase& c : cases)
			{
				SCOPED_TRACE(c.name);
				const test::TempFolder folder;
				std::vector<Image> pictures;
				std::vector<std::shared_future<bool>> answers;
				for (size_t i = 0; i < c.sizes.size(); ++i)
				{
					ASSERT_TRUE(BrixEngine::GetGraphics()->resizeBuffers(c.sizes[i]));
					pictures.push_back(Pattern(c.sizes[i], static_cast<int32>(i) + 1));
					answers.push_back(ScreenCapture::SaveCurrentFrame(folder / (ToString(static_cast<int32>(i)) + L".png")));
					ASSERT_TRUE(presentPicture(pictures.back()));
				}
				ASSERT_TRUE(presentUntilAnswered(answers));
				for (size_t i = 0; i < c.sizes.size(); ++i)
				{
					SCOPED_TRACE(testing::Message() << "shot " << i);
					EXPECT_TRUE(answers[i].get());
					EXPECT_EQ(DifferentPixels(folder / (ToString(static_cast<int32>(i)) + L".png"), pictures[i]), 0u);
				}
			}
			ASSERT_TRUE(BrixEngine::GetGraphics()->resizeBuffers(start));
		}

		// An engine that ends with screenshots not yet read back writes them whole first.
		TEST_F(ScreenCaptureReadBack, ShotsPendingAtShutdownAreWrittenWhole)
		{
			const test::TempFolder folder;
			const Size size = BrixEngine::GetGraphics()->getRenderTarget()->getSize();
			std::vector<Image> pictures;
			std::vector<std::shared_future<bool>> answers;
			for (int32 i = 0; i < 2; ++i)
			{
				pictures.push_back(Pattern(size, i + 1));
				answers.push_back(ScreenCapture::SaveCurrentFrame(folder / (ToString(static_cast<int32>(i)) + L".png")));
				ASSERT_TRUE(presentPicture(pictures.back()));
			}
			m_engine.reset();
			for (size_t i = 0; i < answers.size(); ++i)
			{
				SCOPED_TRACE(testing::Message() << "shot " << i);
				ASSERT_EQ(answers[i].wait_for(std::chrono::seconds(0)), std::future_status::ready);
				EXPECT_TRUE(answers[i].get());
				EXPECT_EQ(DifferentPixels(folder / (ToString(static_cast<int32>(i)) + L".png"), pictures[i]), 0u);
				EXPECT_FALSE(test::FileExists(folder / (ToString(static_cast<int32>(i)) + L".png.tmp")));
			}
		}
	}
}

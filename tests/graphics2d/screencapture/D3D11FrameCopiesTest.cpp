#include <gtest/gtest.h>
#include <optional>
#include <vector>
#include "engine/core/engine/BrixEngine.h"
#include "engine/graphics2d/d3d11/D3D11Device.h"
#include "engine/graphics2d/d3d11/IBrixGraphics.h"
#include "engine/graphics2d/rendertarget/D3D11RenderTarget.h"
#include "engine/graphics2d/screencapture/D3D11FrameCopies.h"
#include "tests/graphics2d/StartedEngine.h"

// The staging textures behind screenshots: one per copy in flight, kept for the next ones.
namespace brx
{
	namespace
	{
		class D3D11FrameCopiesTest : public test::StartedEngine
		{
		protected:
			void SetUp() override
			{
				test::StartedEngine::SetUp();
				if (IsSkipped())
				{
					return;
				}
				D3D11Device& device = *BrixEngine::GetGraphics()->getDevice();
				copies.emplace();
				copies->init(device.getDevice(), device.getContext(), []
				{
					return BrixEngine::GetGraphics()->getRenderTarget()->getBackBuffer().getTexture2D();
				});
			}

			// The textures go before the device that made them.
			void TearDown() override
			{
				copies.reset();
				test::StartedEngine::TearDown();
			}

			std::optional<D3D11FrameCopies> copies;
		};

		enum class Op { Copy, Release, Resize };

		struct PoolStep
		{
			Op op;

			// Copy: the copy number expected; Release: the step whose copy is released;
			// Resize: ignored.
			int32 value;
		};

		struct PoolCase
		{
			const char* name;

			std::vector<PoolStep> steps;
		};

		// Copies in flight never share a texture; a released one serves the next copy, also
		// after a resize, instead of a texture made for every screenshot.
		TEST_F(D3D11FrameCopiesTest, CopiesInFlightHaveTheirOwnTexturesAndReleasedOnesAreReused)
		{
			const PoolCase cases[] = {
				{ "one at a time", { { Op::Copy, 0 }, { Op::Release, 0 }, { Op::Copy, 0 }, { Op::Release, 2 }, { Op::Copy, 0 }, { Op::Release, 4 } } },
				{ "three in flight", { { Op::Copy, 0 }, { Op::Copy, 1 }, { Op::Copy, 2 }, { Op::Release, 1 }, { Op::Copy, 1 },
					{ Op::Release, 0 }, { Op::Release, 2 }, { Op::Release, 4 } } },
				{ "a resize in between", { { Op::Copy, 0 }, { Op::Resize, 0 }, { Op::Copy, 1 }, { Op::Release, 0 }, { Op::Copy, 0 },
					{ Op::Release, 2 }, { Op::Release, 4 } } },
			};
			IBrixGraphics* const graphics = BrixEngine::GetGraphics();
			const Size start = graphics->getRenderTarget()->getSize();
			for (const PoolCase& c : cases)
			{
				SCOPED_TRACE(c.name);
				std::vector<int32> taken(c.steps.size(), -1);
				for (size_t i = 0; i < c.steps.size(); ++i)
				{
					SCOPED_TRACE(testing::Message() << "step " << i);
					const PoolStep& step = c.steps[i];
					switch (step.op)
					{
					case Op::Copy:
						taken[i] = copies->copy();
						EXPECT_EQ(taken[i], step.value);
						break;
					case Op::Release:
						copies->release(taken[step.value]);
						break;
					case Op::Resize:
						ASSERT_TRUE(graphics->resizeBuffers(Size(start.x / 2 + 1, start.y / 2 + 1)));
						break;
					}
				}
				ASSERT_TRUE(graphics->resizeBuffers(start));
			}
		}

		// A copy is read at the back buffer's size of its frame, whatever came after it.
		TEST_F(D3D11FrameCopiesTest, AReadCopyHasTheSizeOfItsFrame)
		{
			IBrixGraphics* const graphics = BrixEngine::GetGraphics();
			const Size start = graphics->getRenderTarget()->getSize();
			const int32 copy = copies->copy();
			ASSERT_GE(copy, 0);
			ASSERT_TRUE(graphics->resizeBuffers(Size(97, 61)));
			FrameCopies::Pixels pixels;
			ASSERT_EQ(copies->read(copy, true, pixels), FrameCopies::Read::Ready);
			EXPECT_EQ(pixels.size, start);
			EXPECT_GE(pixels.rowPitch, static_cast<uint32>(start.x * 4));
			EXPECT_NE(pixels.data, nullptr);
			copies->release(copy);
			ASSERT_TRUE(graphics->resizeBuffers(start));
		}
	}
}

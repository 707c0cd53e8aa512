/*
 * Tests ConstantBufferBase's size and update rules and where the shader binds it. A size may be at
 * most 64 KiB. Update needs a made buffer and exactly the set size. A size Direct3D refuses leaves
 * no buffer. A made buffer keeps its size. Stage 0 binds to the vertex stage and any other stage
 * to the pixel stage, and a buffer that was never made empties the slot.
 */
#include <gtest/gtest.h>
#include <array>
#include <d3d11.h>
#include "engine/graphics2d/d3d11/ComPtr.h"
#include "tests/graphics2d/shader/ShaderTestEngine.h"

namespace brx
{
	namespace
	{
		using ConstantBuffers = test::ShaderTest;

		// The buffer bound at a slot of a stage (0 vertex, else pixel), null for none.
		[[nodiscard]] ComPtr<ID3D11Buffer> Bound(ID3D11DeviceContext* context, const uint32 stage, const uint32 slot)
		{
			ComPtr<ID3D11Buffer> buffer;
			if (stage == 0)
			{
				context->VSGetConstantBuffers(slot, 1, buffer.put());
			}
			else
			{
				context->PSGetConstantBuffers(slot, 1, buffer.put());
			}
			return buffer;
		}
	}

	TEST(ConstantBuffer, SizeIsLimitedTo64KiB)
	{
		ConstantBufferBase buffer;
		EXPECT_EQ(buffer.getSize(), 0u);
		// Exactly 65536 is accepted; one byte more is refused and the size stays at 65536.
		EXPECT_TRUE(buffer.setSize(65536));
		EXPECT_FALSE(buffer.setSize(65537));
		EXPECT_EQ(buffer.getSize(), 65536u);
	}

	TEST_F(ConstantBuffers, UpdateNeedsTheSetSizeAndAMultipleOf16)
	{
		const std::array<float, 8> data = { 1, 2, 3, 4, 5, 6, 7, 8 };

		ConstantBufferBase unsized;
		EXPECT_FALSE(unsized.update(data.data(), 32));
		// Update without a set size makes no buffer.
		EXPECT_EQ(unsized.getBuffer(), nullptr);

		ConstantBufferBase buffer;
		ASSERT_TRUE(buffer.setSize(32));
		EXPECT_FALSE(buffer.update(data.data(), 16));
		EXPECT_TRUE(buffer.update(data.data(), 32));
		// A copy shares the same Direct3D buffer.
		const ConstantBufferBase copy = buffer;
		EXPECT_EQ(copy.getBuffer(), buffer.getBuffer());

		// Direct3D refuses the size: no buffer is ever made.
		ConstantBufferBase odd;
		ASSERT_TRUE(odd.setSize(20));
		// setSize accepts 20 but no buffer is made, since it is not a multiple of 16.
		EXPECT_EQ(odd.getBuffer(), nullptr);
		EXPECT_FALSE(odd.update(data.data(), 20));
	}

	TEST_F(ConstantBuffers, AMadeBufferKeepsItsSize)
	{
		// A larger size after the buffer exists would let update write past its end.
		std::array<float, 8> data = {};
		ConstantBufferBase buffer;
		ASSERT_TRUE(buffer.setSize(16));
		// Under this fixture setSize makes the buffer at once.
		ASSERT_NE(buffer.getBuffer(), nullptr);
		EXPECT_FALSE(buffer.setSize(32));
		EXPECT_EQ(buffer.getSize(), 16u);
		EXPECT_FALSE(buffer.update(data.data(), 32));
		EXPECT_TRUE(buffer.update(data.data(), 16));
		// Setting the same size again is accepted.
		EXPECT_TRUE(buffer.setSize(16));
	}

	TEST_F(ConstantBuffers, BindingGoesToTheStageAndSlotAsked)
	{
		ConstantBufferBase buffer;
		ASSERT_TRUE(buffer.setSize(16));
		ConstantBufferBase refused;
		// 8 is not a multiple of 16, so this buffer is never made.
		ASSERT_TRUE(refused.setSize(8));
		// Stage 7 is neither 0 nor 1 and still goes to the pixel stage.
		for (const uint32 stage : { 0u, 1u, 7u })
		{
			SCOPED_TRACE(stage);
			shader()->setConstantBuffer(stage, 3, buffer);
			const ComPtr<ID3D11Buffer> bound = Bound(context(), stage, 3);
			EXPECT_EQ(bound.get(), buffer.getBuffer()->buffer.get());
			// The slot of the other stage stays empty.
			EXPECT_FALSE(Bound(context(), stage == 0 ? 1 : 0, 3));

			// A buffer that cannot be made leaves the slot empty.
			shader()->setConstantBuffer(stage, 3, refused);
			EXPECT_FALSE(Bound(context(), stage, 3));
		}
	}
}

/*
 * Tests how CD3D11Renderer2D records into its command list and vertex batch, with no device. Each
 * test starts from discard, and recorded() lists the kind and first parameter of every command
 * after the reset. The tests show that state changes record only on a new value, that draws merge
 * under one state, and the limits on constants, custom shaders and batch segments.
 */
#include <gtest/gtest.h>
#include "engine/graphics2d/renderer2d/CD3D11Renderer2D.h"

namespace brx
{
	namespace
	{
		constexpr Color White(255, 255, 255, 255);

		using Kind = Renderer2DCommandKind;

		// The renderer alone: recording needs no device.
		class CommandList : public testing::Test
		{
		protected:
			// discard records the reset commands, and frameStart marks where they end.
			void SetUp() override
			{
				renderer.discard();
				frameStart = renderer.getCommandList().commands().size();
			}

			// The kinds and first parameters recorded since the frame's reset records.
			[[nodiscard]] Array<std::pair<Kind, uint32>> recorded() const
			{
				const auto& commands = renderer.getCommandList().commands();
				Array<std::pair<Kind, uint32>> result;
				for (size_t i = frameStart; i < commands.size(); ++i)
				{
					result.emplace_back(commands[i].kind, commands[i].params[0]);
				}
				return result;
			}

			CD3D11Renderer2D renderer;

			size_t frameStart = 0;
		};
	}

	// The reset writes 42 commands. The transform comes first and the stencil value sits at 5.
	// Pixel-shader samplers start at 7 and vertex-shader samplers at 15, textures start at 23, and
	// the first UploadBatch comes last.
	TEST_F(CommandList, ResetRecordsEveryStateThenTheFirstUpload)
	{
		const auto& commands = renderer.getCommandList().commands();
		ASSERT_EQ(commands.size(), 7u + 16u + 16u + 2u + 1u);
		EXPECT_EQ(commands.front().kind, Kind::Transform);
		EXPECT_EQ(commands[5].kind, Kind::StencilValue);
		EXPECT_EQ(commands[7].kind, Kind::PSSampler);
		EXPECT_EQ(commands[15].kind, Kind::VSSampler);
		EXPECT_EQ(commands[23].kind, Kind::PSTexture);
		EXPECT_EQ(commands.back().kind, Kind::UploadBatch);
	}

	// A triangle's 3 indices and two rects' 6 each merge into one DrawIndexed of 15. The circle
	// switches the pixel shader mode to 1 and draws 6 indices on its own, and the next rect
	// switches the mode back to 0.
	TEST_F(CommandList, DrawsUnderOneStateMergeAndModeChangesSplitThem)
	{
		renderer.drawTriangle(Triangle(Vec2(0, 0), Vec2(1, 0), Vec2(0, 1)), White);
		renderer.drawRect(FloatRect(0, 0, 1, 1), White);
		renderer.drawRect(FloatRect(0, 0, 1, 1), White);
		using P = std::pair<Kind, uint32>;
		EXPECT_EQ(recorded(), (Array<P>{ { Kind::VSMode, 0 }, { Kind::PSMode, 0 }, { Kind::DrawIndexed, 15 } }));

		renderer.drawCircle(Float2(5, 5), 4, 0, White);
		renderer.drawRect(FloatRect(0, 0, 1, 1), White);
		const auto all = recorded();
		ASSERT_EQ(all.size(), 7u);
		EXPECT_EQ(all[3], P(Kind::PSMode, 1));
		EXPECT_EQ(all[4], P(Kind::DrawIndexed, 6));
		EXPECT_EQ(all[5], P(Kind::PSMode, 0));
	}

	// Setting the current blend state records nothing, while a change and a change back record one
	// command each. After a fresh discard, none of the sampler, scissor, depth or pop calls
	// records a command.
	TEST_F(CommandList, StatesRecordOnlyWhenTheyChange)
	{
		const BlendState current = renderer.getBlendState();
		renderer.setBlendState(current);
		EXPECT_TRUE(recorded().empty());
		renderer.setBlendState(BlendState::Additive);
		renderer.setBlendState(current);
		EXPECT_EQ(recorded().size(), 2u);

		renderer.discard();
		frameStart = renderer.getCommandList().commands().size();
		renderer.setSamplerState(1, 8, SamplerState::ClampPoint);
		renderer.setSamplerState(2, 0, SamplerState::ClampPoint);
		renderer.setScissorRect(renderer.getScissorRect());
		renderer.setDepth(0);
		renderer.popTransform();
		EXPECT_TRUE(recorded().empty());
	}

	TEST_F(CommandList, StencilVariantReselectsThePixelShader)
	{
		DepthStencilState state = renderer.getDepthStencilState();
		state.stencil = StencilState::Replace;
		state.stencil.stencilShaderVariant = 1;
		renderer.setDepthStencilState(state);
		const auto all = recorded();
		ASSERT_EQ(all.size(), 2u);
		EXPECT_EQ(all[0].first, Kind::DepthStencil);
		EXPECT_EQ(all[1].first, Kind::PSMode);
	}

	// setCustomPS returns false for the shader already set. drawQuadsCustomVS needs a custom
	// vertex shader and refuses 10001 quads; 4 quads record 24, six indices per quad.
	TEST_F(CommandList, CustomShadersStayUntilReset)
	{
		EXPECT_TRUE(renderer.setCustomPS(PixelShader()));
		EXPECT_FALSE(renderer.setCustomPS(PixelShader()));
		renderer.drawRect(FloatRect(0, 0, 1, 1), White);
		EXPECT_EQ(renderer.getCommandList().getPSMode(), Renderer2DPSMode::Custom);
		renderer.resetCustomPS();
		EXPECT_EQ(renderer.getCommandList().getPSMode(), Renderer2DPSMode::Unset);

		EXPECT_FALSE(renderer.drawQuadsCustomVS(4)) << "no custom vertex shader";
		EXPECT_TRUE(renderer.setCustomVS(VertexShader()));
		EXPECT_FALSE(renderer.drawQuadsCustomVS(10001));
		EXPECT_TRUE(renderer.drawQuadsCustomVS(4));
		EXPECT_EQ(recorded().back(), (std::pair<Kind, uint32>(Kind::DrawQuadsCustomVS, 24)));
	}

	// Only the 16-byte-aligned calls within the row limit record; the pointer offset by 4 bytes
	// and the 4097-row block are refused. The second block's third parameter is 2, the rows used
	// by the first block.
	TEST_F(CommandList, ConstantsNeedAlignedRows)
	{
		alignas(16) float rows[8] = {};
		ConstantBufferBase buffer;
		renderer.setConstants(1, 0, buffer, rows, 2);
		renderer.setConstants(1, 0, buffer, reinterpret_cast<const char*>(rows) + 4, 1);
		renderer.setConstants(1, 0, buffer, rows, 4097);
		renderer.setConstants(1, 1, buffer, rows + 4, 1);
		const auto& commands = renderer.getCommandList().commands();
		ASSERT_EQ(recorded().size(), 2u);
		EXPECT_EQ(commands.back().params[2], 2u) << "the second block starts after the first one's rows";
		EXPECT_EQ(renderer.getCommandList().constantBuffers().size(), 2u);
	}

	// Each push multiplies onto the top of the stack, so pushing a then b gives a*b with a maximum
	// scale of 2.
	TEST_F(CommandList, TransformStack)
	{
		const Mat3x2 a = Mat3x2::Translate(5, 0);
		const Mat3x2 b = Mat3x2::Scale(2);
		renderer.pushTransform(a);
		renderer.pushTransform(b);
		EXPECT_EQ(renderer.getTransform(), a * b);
		EXPECT_FLOAT_EQ(renderer.getMaxScale(), 2.0f);
		renderer.popTransform();
		EXPECT_EQ(renderer.getTransform(), a);

		renderer.setTransform(a);
		renderer.pushTransform(b);
		renderer.popTransform();
		EXPECT_EQ(renderer.getTransform(), Mat3x2::Identity()) << "a set transform does not survive a push and pop";
	}

	// 16384 rects of 4 vertices fill the first segment's 65536 vertices. The next rect opens a
	// second segment at vertex 65536, and its indices count from that vertex. An UploadBatch is
	// the second-to-last command recorded.
	TEST_F(CommandList, SegmentsOpenWhenTheRingWouldOverflow)
	{
		Renderer2DBatch& batch = renderer.getBatch();
		for (int i = 0; i < 16384; ++i)
		{
			renderer.drawRect(FloatRect(0, 0, 1, 1), White);
		}
		EXPECT_EQ(batch.segments().size(), 1u);
		renderer.drawRect(FloatRect(0, 0, 1, 1), White);
		ASSERT_EQ(batch.segments().size(), 2u);
		EXPECT_EQ(batch.segments()[1].firstVertex, 65536u);
		EXPECT_EQ(batch.indices()[batch.indexCount() - 1], 3u) << "indices count from the segment's first vertex";
		const auto all = recorded();
		EXPECT_EQ(all[all.size() - 2].first, Kind::UploadBatch);
	}

	// Whole segments can be reserved until the frame holds MaxFrameVertices. After that even one
	// vertex is refused, and so is a request larger than one segment.
	TEST_F(CommandList, FrameVertexLimit)
	{
		Renderer2DBatch& batch = renderer.getBatch();
		Renderer2DCommandList commands;
		Renderer2DReservation room;
		for (uint32 i = 0; i < Renderer2DBatch::MaxFrameVertices / Renderer2DBatch::MaxSegmentVertices; ++i)
		{
			ASSERT_TRUE(batch.reserve(Renderer2DBatch::MaxSegmentVertices, 0, commands, room));
		}
		EXPECT_EQ(batch.vertexCount(), Renderer2DBatch::MaxFrameVertices);
		EXPECT_FALSE(batch.reserve(1, 0, commands, room));
		EXPECT_FALSE(batch.reserve(Renderer2DBatch::MaxSegmentVertices + 1, 0, commands, room)) << "larger than the GPU ring";
	}
}

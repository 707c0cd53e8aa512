/*
 * Pins the packed bit layout of the blend, rasterizer, depth-stencil and sampler keys, and the
 * Direct3D 11 descriptions built from them. The first test sets fields one by one and compares the
 * packed value with a preset or a fixed constant. The second builds descriptions with the
 * detail::Make functions and checks the fields that each key decides.
 */
#include <gtest/gtest.h>
#include <cfloat>
#include "engine/graphics2d/renderstate/RenderState.h"

namespace brx
{
	TEST(StateKeys, FieldsPackIntoTheFixedBitLayout)
	{
		// Unset fields keep their defaults, so setting only these four must pack exactly like the
		// Additive preset.
		BlendState additive;
		additive.enable = 1;
		additive.dest = D3D11_BLEND_ONE;
		additive.srcAlpha = D3D11_BLEND_ZERO;
		additive.destAlpha = D3D11_BLEND_ONE;

		RasterizerState wireframe;
		wireframe.fillMode = D3D11_FILL_WIREFRAME;
		wireframe.cullMode = D3D11_CULL_FRONT;
		wireframe.frontCounterClockwise = 1;
		wireframe.scissorEnable = 1;
		wireframe.antialiasedLine = 3;
		// The key's upper 32 bits must read 0xFFFFFFFE, which is -2 as a 32-bit value.
		wireframe.depthBias = -2;

		DepthStencilState depthStencil;
		depthStencil.depthEnable = 1;
		depthStencil.depthWriteMask = D3D11_DEPTH_WRITE_MASK_ALL;
		depthStencil.depthFunc = D3D11_COMPARISON_GREATER_EQUAL;
		depthStencil.stencil.stencilEnable = 1;
		depthStencil.stencil.stencilShaderVariant = 1;
		depthStencil.stencil.frontPassOp = D3D11_STENCIL_OP_INCR;
		depthStencil.stencil.backPassOp = D3D11_STENCIL_OP_INCR;

		SamplerState border;
		border.addressU = D3D11_TEXTURE_ADDRESS_BORDER;
		border.addressV = D3D11_TEXTURE_ADDRESS_MIRROR;
		border.addressW = D3D11_TEXTURE_ADDRESS_CLAMP;
		border.filter = 0x94;
		border.maxAnisotropy = 1;
		border.borderColor[0] = 0x11;
		border.borderColor[3] = 0x44;

		const struct
		{
			const char* name;

			uint64 packed;

			uint64 expected;
		} cases[] = {
			{ "default blend", BlendState().asUInt32(), 0x21102628 },
			{ "blend fields", additive.asUInt32(), BlendState::Additive.asUInt32() },
			{ "default rasterizer", RasterizerState().asUInt64(), RasterizerState::SolidCullBack.asUInt64() },
			{ "rasterizer fields", wireframe.asUInt64(), 0xFFFFFFFE'000000FA },
			{ "default depth-stencil", DepthStencilState().asUInt64(), 0x11811800'00080000 },
			{ "depth-stencil fields", depthStencil.asUInt64(), detail::MakeUInt64(DepthStencilState::DepthTestWrite, StencilState::Increment.asUInt32()) },
			{ "depth-stencil preset 0", DepthStencilState::FromPreset(0).asUInt64(), 0x11811800'00080000 },
			{ "depth-stencil preset 1", DepthStencilState::FromPreset(1).asUInt64(), 0x11811800'00070101 },
			{ "stencil preset 3", StencilState::FromPreset(3).asUInt32(), 0x13813811 },
			{ "default sampler", SamplerState().asUInt64(), SamplerState::WrapLinear.asUInt64() },
			{ "sampler fields", border.asUInt64(), 0x44000011'01940324 },
		};
		// Both 32-bit and 64-bit keys are widened to uint64, so one comparison serves every case.
		for (const auto& c : cases)
		{
			EXPECT_EQ(c.packed, c.expected) << c.name;
		}
	}

	TEST(StateKeys, DescriptionsFollowTheKeys)
	{
		const struct
		{
			uint32 key;

			BOOL enabled;
		} blends[] = {
			{ BlendState::Default.asUInt32(), TRUE },
			{ BlendState::Opaque.asUInt32(), FALSE },
			// Any non-zero value of the three-bit field enables, the top bit alone included.
			{ (BlendState::Opaque.asUInt32() & ~7u) | 4u, TRUE },
		};
		for (const auto& c : blends)
		{
			// FromUInt32 turns a raw key back into a state, so bit patterns made by hand can be
			// checked.
			const D3D11_BLEND_DESC desc = detail::MakeBlendDesc(BlendState::FromUInt32(c.key));
			EXPECT_EQ(desc.RenderTarget[0].BlendEnable, c.enabled) << std::hex << c.key;
			EXPECT_EQ(desc.RenderTarget[0].RenderTargetWriteMask, D3D11_COLOR_WRITE_ENABLE_ALL);
			// Only target 0 writes colour, and target 1 is left with a zero write mask.
			EXPECT_EQ(desc.RenderTarget[1].RenderTargetWriteMask, 0);
		}
		const D3D11_BLEND_DESC multiply = detail::MakeBlendDesc(BlendState::Multiplicative2X);
		// Multiplicative2X weights each colour by the other and keeps the destination alpha.
		EXPECT_EQ(multiply.RenderTarget[0].SrcBlend, D3D11_BLEND_DEST_COLOR);
		EXPECT_EQ(multiply.RenderTarget[0].DestBlend, D3D11_BLEND_SRC_COLOR);
		EXPECT_EQ(multiply.RenderTarget[0].SrcBlendAlpha, D3D11_BLEND_ZERO);
		EXPECT_EQ(multiply.RenderTarget[0].DestBlendAlpha, D3D11_BLEND_ONE);

		const D3D11_SAMPLER_DESC comparison = detail::MakeSamplerDesc(SamplerState::ShadowComparison);
		// The comparison filter brings LESS_EQUAL and an unbounded minimum LOD.
		EXPECT_EQ(comparison.ComparisonFunc, D3D11_COMPARISON_LESS_EQUAL);
		EXPECT_EQ(comparison.MinLOD, -FLT_MAX);
		EXPECT_EQ(comparison.AddressU, D3D11_TEXTURE_ADDRESS_BORDER);
		EXPECT_EQ(comparison.BorderColor[3], 1.0f);
		SamplerState linear = SamplerState::ShadowComparison;
		linear.filter = 0x95;
		const D3D11_SAMPLER_DESC plain = detail::MakeSamplerDesc(linear);
		// With a plain filter, the same key gets NEVER and a minimum LOD of 0.
		EXPECT_EQ(plain.ComparisonFunc, D3D11_COMPARISON_NEVER);
		EXPECT_EQ(plain.MinLOD, 0.0f);
		EXPECT_EQ(plain.MaxLOD, FLT_MAX);

		RasterizerState lines = RasterizerState::SolidCullNone;
		// Without antialiased lines, multisampling stays enabled.
		EXPECT_TRUE(detail::MakeRasterizerDesc(lines).MultisampleEnable);
		lines.antialiasedLine = 1;
		const D3D11_RASTERIZER_DESC lineDesc = detail::MakeRasterizerDesc(lines);
		EXPECT_TRUE(lineDesc.AntialiasedLineEnable);
		// Direct3D 11 draws antialiased lines only with multisampling off, so enabling them turns
		// multisampling off.
		EXPECT_FALSE(lineDesc.MultisampleEnable);
		EXPECT_EQ(lineDesc.CullMode, D3D11_CULL_NONE);
		EXPECT_TRUE(lineDesc.DepthClipEnable);

		const D3D11_DEPTH_STENCIL_DESC replace = detail::MakeDepthStencilDesc(DepthStencilState(DepthStencilState::DepthTest, StencilState::Replace));
		EXPECT_TRUE(replace.DepthEnable);
		// DepthTest reads depth and writes none, comparing with GREATER_EQUAL.
		EXPECT_EQ(replace.DepthWriteMask, D3D11_DEPTH_WRITE_MASK_ZERO);
		EXPECT_EQ(replace.DepthFunc, D3D11_COMPARISON_GREATER_EQUAL);
		EXPECT_TRUE(replace.StencilEnable);
		EXPECT_EQ(replace.FrontFace.StencilPassOp, D3D11_STENCIL_OP_REPLACE);
		EXPECT_EQ(replace.BackFace.StencilFunc, D3D11_COMPARISON_ALWAYS);
		EXPECT_EQ(replace.FrontFace.StencilDepthFailOp, D3D11_STENCIL_OP_KEEP);
		// Replace always passes the stencil test, keeps the value on a depth failure, and writes
		// all eight bits.
		EXPECT_EQ(replace.StencilWriteMask, 0xFF);
	}
}

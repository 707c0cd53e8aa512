/*
 * Defines the preset keys as packed integers, the index lookups for stencil and depth-stencil
 * presets, and the functions that expand each key into the Direct3D description its cache hands to
 * the device. The presets are bit patterns read through the bitfield layout of the header, so they
 * keep their meaning only while that layout is unchanged. Each Make*Desc function casts the key's
 * fields to Direct3D enum values and fills every setting the keys do not carry with a fixed value.
 */
#include "engine/graphics2d/renderstate/RenderState.h"
#include <array>
#include <cfloat>

namespace brx
{
	const BlendState BlendState::Default = BlendState::FromUInt32(0x22082629);
	const BlendState BlendState::Opaque = BlendState::FromUInt32(0x22082628);
	const BlendState BlendState::Additive = BlendState::FromUInt32(0x22082229);
	const BlendState BlendState::Subtractive = BlendState::FromUInt32(0x22086229);
	const BlendState BlendState::Multiplicative = BlendState::FromUInt32(0x22082309);
	const BlendState BlendState::Multiplicative2X = BlendState::FromUInt32(0x22082349);

	const RasterizerState RasterizerState::SolidCullNone = RasterizerState::FromUInt64(7);
	const RasterizerState RasterizerState::SolidCullBack = RasterizerState::FromUInt64(15);

	const StencilState StencilState::None = StencilState::FromUInt32(0x11811800);
	const StencilState StencilState::Increment = StencilState::FromUInt32(0x17817811);
	const StencilState StencilState::Decrement = StencilState::FromUInt32(0x18818811);
	const StencilState StencilState::Replace = StencilState::FromUInt32(0x13813811);

	const SamplerState SamplerState::WrapPoint = SamplerState::FromUInt64(0x10000111);
	const SamplerState SamplerState::WrapLinear = SamplerState::FromUInt64(0x10150111);
	const SamplerState SamplerState::WrapAnisotropic = SamplerState::FromUInt64(0x10550111);
	const SamplerState SamplerState::MirrorPoint = SamplerState::FromUInt64(0x10000222);
	const SamplerState SamplerState::MirrorLinear = SamplerState::FromUInt64(0x10150222);
	const SamplerState SamplerState::MirrorAnisotropic = SamplerState::FromUInt64(0x10550222);
	const SamplerState SamplerState::ClampPoint = SamplerState::FromUInt64(0x10000333);
	const SamplerState SamplerState::ClampLinear = SamplerState::FromUInt64(0x10150333);
	const SamplerState SamplerState::ClampAnisotropic = SamplerState::FromUInt64(0x10550333);
	// Built from two words because the key fills 64 bits; MakeUInt64 puts its second argument in
	// the upper half.
	const SamplerState SamplerState::ShadowComparison = SamplerState::FromUInt64(detail::MakeUInt64(0x01940444, 0xFFFFFFFF));

	// index must be 0 to 3; std::array's operator[] does not check it. The table copies the
	// presets at the first call.
	StencilState StencilState::FromPreset(const uint32 index)
	{
		static const std::array<StencilState, 4> presets = { None, Increment, Decrement, Replace };
		return presets[index];
	}

	// The depth word becomes the low 32 bits and the stencil key the high 32, which lines up with
	// the struct's first four and last four bytes: DepthTestWrite with StencilState::None packs to
	// MakeUInt64(0x00070101, 0x11811800).
	DepthStencilState::DepthStencilState(const uint32 depthWord, const StencilState stencilState) noexcept
	{
		*this = FromUInt64(detail::MakeUInt64(depthWord, stencilState.asUInt32()));
	}

	// index must be 0 or 1; nothing checks it.
	DepthStencilState DepthStencilState::FromPreset(const uint32 index)
	{
		static const std::array<DepthStencilState, 2> presets = {
			DepthStencilState(DepthOff, StencilState::None),
			DepthStencilState(DepthTestWrite, StencilState::None),
		};
		return presets[index];
	}

	namespace detail
	{
		D3D11_BLEND_DESC MakeBlendDesc(const BlendState& key) noexcept
		{
			D3D11_BLEND_DESC desc = {};
			desc.AlphaToCoverageEnable = (key.alphaToCoverage != 0);
			// With independent blending off, Direct3D applies render target 0's settings to every
			// bound target, so the G-buffer's three targets all blend alike.
			desc.IndependentBlendEnable = FALSE;
			D3D11_RENDER_TARGET_BLEND_DESC& target = desc.RenderTarget[0];
			// enable and alphaToCoverage are 3-bit fields; any nonzero value counts as on.
			target.BlendEnable = (key.enable != 0);
			target.SrcBlend = static_cast<D3D11_BLEND>(key.src);
			target.DestBlend = static_cast<D3D11_BLEND>(key.dest);
			target.BlendOp = static_cast<D3D11_BLEND_OP>(key.op);
			target.SrcBlendAlpha = static_cast<D3D11_BLEND>(key.srcAlpha);
			target.DestBlendAlpha = static_cast<D3D11_BLEND>(key.destAlpha);
			target.BlendOpAlpha = static_cast<D3D11_BLEND_OP>(key.opAlpha);
			// Colour writes are always on for all four channels; the key has no write mask.
			target.RenderTargetWriteMask = D3D11_COLOR_WRITE_ENABLE_ALL;
			return desc;
		}

		D3D11_RASTERIZER_DESC MakeRasterizerDesc(const RasterizerState& key) noexcept
		{
			D3D11_RASTERIZER_DESC desc = {};
			desc.FillMode = static_cast<D3D11_FILL_MODE>(key.fillMode);
			desc.CullMode = static_cast<D3D11_CULL_MODE>(key.cullMode);
			desc.FrontCounterClockwise = key.frontCounterClockwise;
			// The bias is copied as a signed integer; clamp and slope scale stay at zero for every
			// key.
			desc.DepthBias = key.depthBias;
			desc.DepthBiasClamp = 0.0f;
			desc.SlopeScaledDepthBias = 0.0f;
			// Depth clipping is always on, whatever the key.
			desc.DepthClipEnable = TRUE;
			desc.ScissorEnable = key.scissorEnable;
			// Antialiased lines and multisampling exclude each other in Direct3D 11.
			desc.MultisampleEnable = (key.antialiasedLine == 0);
			desc.AntialiasedLineEnable = (key.antialiasedLine != 0);
			return desc;
		}

		D3D11_DEPTH_STENCIL_DESC MakeDepthStencilDesc(const DepthStencilState& key) noexcept
		{
			D3D11_DEPTH_STENCIL_DESC desc = {};
			desc.DepthEnable = key.depthEnable;
			desc.DepthWriteMask = static_cast<D3D11_DEPTH_WRITE_MASK>(key.depthWriteMask);
			desc.DepthFunc = static_cast<D3D11_COMPARISON_FUNC>(key.depthFunc);
			const StencilState& s = key.stencil;
			// stencilShaderVariant is not read here, so two keys differing only in it give equal
			// descriptions but separate cached objects.
			desc.StencilEnable = s.stencilEnable;
			// Full read and write masks for every key; only the reference value varies, set
			// through D3D11DepthStencilState.
			desc.StencilReadMask = 0xFF;
			desc.StencilWriteMask = 0xFF;
			// The fields run stencil-fail, depth-fail, pass, function; depth-fail is fixed to
			// keep, so only the stencil-fail and pass operations come from the key.
			desc.FrontFace = { static_cast<D3D11_STENCIL_OP>(s.frontFailOp), D3D11_STENCIL_OP_KEEP,
				static_cast<D3D11_STENCIL_OP>(s.frontPassOp), static_cast<D3D11_COMPARISON_FUNC>(s.frontFunc) };
			desc.BackFace = { static_cast<D3D11_STENCIL_OP>(s.backFailOp), D3D11_STENCIL_OP_KEEP,
				static_cast<D3D11_STENCIL_OP>(s.backPassOp), static_cast<D3D11_COMPARISON_FUNC>(s.backFunc) };
			return desc;
		}

		D3D11_SAMPLER_DESC MakeSamplerDesc(const SamplerState& key) noexcept
		{
			D3D11_SAMPLER_DESC desc = {};
			desc.Filter = static_cast<D3D11_FILTER>(key.filter);
			desc.AddressU = static_cast<D3D11_TEXTURE_ADDRESS_MODE>(key.addressU);
			desc.AddressV = static_cast<D3D11_TEXTURE_ADDRESS_MODE>(key.addressV);
			desc.AddressW = static_cast<D3D11_TEXTURE_ADDRESS_MODE>(key.addressW);
			desc.MipLODBias = 0.0f;
			// Direct3D reads this only for anisotropic filters.
			desc.MaxAnisotropy = key.maxAnisotropy;
			for (int32 i = 0; i < 4; ++i)
			{
				// Each byte maps from 0..255 to 0..1: 255 gives 1.0 and 128 gives about 0.502.
				desc.BorderColor[i] = key.borderColor[i] / 255.0f;
			}
			// Only this exact filter gets a comparison function; any other filter value, including
			// other comparison filters, gets NEVER and a minimum LOD of 0.
			const bool comparison = (desc.Filter == D3D11_FILTER_COMPARISON_MIN_MAG_LINEAR_MIP_POINT);
			desc.ComparisonFunc = comparison ? D3D11_COMPARISON_LESS_EQUAL : D3D11_COMPARISON_NEVER;
			desc.MinLOD = comparison ? -FLT_MAX : 0.0f;
			desc.MaxLOD = FLT_MAX;
			return desc;
		}
	}
}

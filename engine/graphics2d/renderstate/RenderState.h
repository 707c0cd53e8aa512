/*
 * Defines packed state keys for blend, rasterizer, stencil, depth-stencil and sampler settings,
 * each a struct of bitfields or bytes whose defaults are Direct3D 11 enum values. std::bit_cast
 * turns a key into an integer of its exact size and back, and equality and std::hash both go
 * through that integer, so the keys work directly as unordered_map keys in the state caches. The
 * detail functions declared at the end expand a key into its Direct3D description.
 */
#pragma once
#include <bit>
#include <functional>
#include <d3d11.h>
#include "engine/core/types/Types.h"

namespace brx
{
	// The state keys pack into one integer so that they copy, compare and hash as one;
	// the bit layout is fixed because command lists and snapshots store them.

	struct BlendState
	{
		// The field widths add up to 32 bits: 5 bits hold every D3D11_BLEND value and 3 bits every
		// D3D11_BLEND_OP value.
		uint32 enable : 3 = 0;

		uint32 src : 5 = D3D11_BLEND_SRC_ALPHA;

		uint32 dest : 5 = D3D11_BLEND_INV_SRC_ALPHA;

		uint32 op : 3 = D3D11_BLEND_OP_ADD;

		uint32 alphaToCoverage : 3 = 0;

		uint32 srcAlpha : 5 = D3D11_BLEND_ONE;

		uint32 destAlpha : 5 = D3D11_BLEND_ZERO;

		uint32 opAlpha : 3 = D3D11_BLEND_OP_ADD;

		// Any integer yields a key, even one whose fields are not valid Direct3D values; the
		// device can then refuse it, and the cache's set keeps the previous state.
		[[nodiscard]] static BlendState FromUInt32(uint32 value) noexcept { return std::bit_cast<BlendState>(value); }

		[[nodiscard]] uint32 asUInt32() const noexcept { return std::bit_cast<uint32>(*this); }

		// Compares every bit, so keys that differ in any field, even one the description ignores,
		// are different keys.
		[[nodiscard]] bool operator==(const BlendState& other) const noexcept { return asUInt32() == other.asUInt32(); }

		static const BlendState Default;

		static const BlendState Opaque;

		static const BlendState Additive;

		static const BlendState Subtractive;

		static const BlendState Multiplicative;

		static const BlendState Multiplicative2X;
	};

	struct RasterizerState
	{
		// The five bitfields use exactly 8 bits, and unused pads to four bytes so that depthBias
		// sits at offset 4 and the key is 8 bytes.
		uint8 fillMode : 2 = D3D11_FILL_SOLID;

		uint8 cullMode : 2 = D3D11_CULL_BACK;

		uint8 frontCounterClockwise : 1 = 0;

		uint8 scissorEnable : 1 = 0;

		// Any nonzero value turns on antialiased lines and turns off multisampling in the
		// description.
		uint8 antialiasedLine : 2 = 0;

		// Zero by default; a key built by FromUInt64 with nonzero bytes here compares unequal to
		// an otherwise identical key.
		uint8 unused[3] = {};

		int32 depthBias = 0;

		[[nodiscard]] static RasterizerState FromUInt64(uint64 value) noexcept { return std::bit_cast<RasterizerState>(value); }

		[[nodiscard]] uint64 asUInt64() const noexcept { return std::bit_cast<uint64>(*this); }

		[[nodiscard]] bool operator==(const RasterizerState& other) const noexcept { return asUInt64() == other.asUInt64(); }

		static const RasterizerState SolidCullNone;

		static const RasterizerState SolidCullBack;
	};

	// The stencil half of a depth-stencil key.
	struct StencilState
	{
		// Eight 4-bit fields make one 32-bit word; every D3D11_COMPARISON_FUNC and
		// D3D11_STENCIL_OP value fits in 4 bits.
		uint8 stencilEnable : 4 = 0;

		// Not part of the Direct3D description: the 2D renderer picks its stencil shaders by it.
		uint8 stencilShaderVariant : 4 = 0;

		uint8 frontFunc : 4 = D3D11_COMPARISON_ALWAYS;

		uint8 frontPassOp : 4 = D3D11_STENCIL_OP_KEEP;

		uint8 frontFailOp : 4 = D3D11_STENCIL_OP_KEEP;

		uint8 backFunc : 4 = D3D11_COMPARISON_ALWAYS;

		uint8 backPassOp : 4 = D3D11_STENCIL_OP_KEEP;

		uint8 backFailOp : 4 = D3D11_STENCIL_OP_KEEP;

		[[nodiscard]] static StencilState FromUInt32(uint32 value) noexcept { return std::bit_cast<StencilState>(value); }

		[[nodiscard]] uint32 asUInt32() const noexcept { return std::bit_cast<uint32>(*this); }

		// 0 None, 1 Increment, 2 Decrement, 3 Replace.
		[[nodiscard]] static StencilState FromPreset(uint32 index);

		static const StencilState None;

		static const StencilState Increment;

		static const StencilState Decrement;

		static const StencilState Replace;
	};

	struct DepthStencilState
	{
		// These first four bytes form the depth word: on little-endian targets its low byte is
		// depthEnable, the next byte depthWriteMask and the upper 16 bits depthFunc.
		uint8 depthEnable = 0;

		uint8 depthWriteMask = D3D11_DEPTH_WRITE_MASK_ZERO;

		uint16 depthFunc = D3D11_COMPARISON_ALWAYS;

		// Occupies the upper four bytes of the 64-bit key.
		StencilState stencil;

		DepthStencilState() noexcept = default;

		// Combines a depth word, such as the constants below, with a stencil key; see the
		// definition for the packing.
		DepthStencilState(uint32 depthWord, StencilState stencilState) noexcept;

		[[nodiscard]] static DepthStencilState FromUInt64(uint64 value) noexcept { return std::bit_cast<DepthStencilState>(value); }

		[[nodiscard]] uint64 asUInt64() const noexcept { return std::bit_cast<uint64>(*this); }

		[[nodiscard]] bool operator==(const DepthStencilState& other) const noexcept { return asUInt64() == other.asUInt64(); }

		// 0: DepthOff with no stencil (2D and full-screen passes); 1: DepthTestWrite with no stencil (3D).
		[[nodiscard]] static DepthStencilState FromPreset(uint32 index);

		// Depth words, combined with a stencil preset.
		static constexpr uint32 DepthOff = 0x00080000;

		static constexpr uint32 DepthTest = 0x00070001;

		static constexpr uint32 DepthWrite = 0x00080101;

		static constexpr uint32 DepthTestWrite = 0x00070101;
	};

	struct SamplerState
	{
		// addressU and addressV share byte 0; the five D3D11_TEXTURE_ADDRESS_MODE values fit in 4
		// bits.
		uint8 addressU : 4 = D3D11_TEXTURE_ADDRESS_WRAP;

		uint8 addressV : 4 = D3D11_TEXTURE_ADDRESS_WRAP;

		uint8 addressW = D3D11_TEXTURE_ADDRESS_WRAP;

		// One byte holds only filter values below 256, which covers the plain and comparison
		// filters but not the minimum and maximum filters.
		uint8 filter = D3D11_FILTER_MIN_MAG_MIP_LINEAR;

		// Direct3D accepts 1 to 16.
		uint8 maxAnisotropy = 16;

		// r, g, b, a
		uint8 borderColor[4] = {};

		[[nodiscard]] static SamplerState FromUInt64(uint64 value) noexcept { return std::bit_cast<SamplerState>(value); }

		[[nodiscard]] uint64 asUInt64() const noexcept { return std::bit_cast<uint64>(*this); }

		[[nodiscard]] bool operator==(const SamplerState& other) const noexcept { return asUInt64() == other.asUInt64(); }

		static const SamplerState WrapPoint;

		static const SamplerState WrapLinear;

		static const SamplerState WrapAnisotropic;

		static const SamplerState MirrorPoint;

		static const SamplerState MirrorLinear;

		static const SamplerState MirrorAnisotropic;

		static const SamplerState ClampPoint;

		static const SamplerState ClampLinear;

		static const SamplerState ClampAnisotropic;

		static const SamplerState ShadowComparison;
	};

	// std::bit_cast needs the sizes to match exactly; these asserts keep the integer conversions
	// valid.
	static_assert(sizeof(BlendState) == 4 && sizeof(StencilState) == 4);
	static_assert(sizeof(RasterizerState) == 8 && sizeof(DepthStencilState) == 8 && sizeof(SamplerState) == 8);

	namespace detail
	{
		// The first argument fills the low half and the second the high half: MakeUInt64(1, 2) is
		// 0x0000000200000001.
		[[nodiscard]] inline uint64 MakeUInt64(const uint32 low, const uint32 high) noexcept
		{
			return (static_cast<uint64>(high) << 32) | low;
		}

		[[nodiscard]] D3D11_BLEND_DESC MakeBlendDesc(const BlendState& key) noexcept;

		[[nodiscard]] D3D11_RASTERIZER_DESC MakeRasterizerDesc(const RasterizerState& key) noexcept;

		[[nodiscard]] D3D11_DEPTH_STENCIL_DESC MakeDepthStencilDesc(const DepthStencilState& key) noexcept;

		[[nodiscard]] D3D11_SAMPLER_DESC MakeSamplerDesc(const SamplerState& key) noexcept;
	}
}

template <>
struct std::hash<brx::BlendState>
{
	// Hashes the packed integer, so equal keys always hash equally.
	size_t operator()(const brx::BlendState& key) const noexcept { return std::hash<brx::uint32>()(key.asUInt32()); }
};

template <>
struct std::hash<brx::RasterizerState>
{
	size_t operator()(const brx::RasterizerState& key) const noexcept { return std::hash<brx::uint64>()(key.asUInt64()); }
};

template <>
struct std::hash<brx::DepthStencilState>
{
	size_t operator()(const brx::DepthStencilState& key) const noexcept { return std::hash<brx::uint64>()(key.asUInt64()); }
};

template <>
struct std::hash<brx::SamplerState>
{
	size_t operator()(const brx::SamplerState& key) const noexcept { return std::hash<brx::uint64>()(key.asUInt64()); }
};

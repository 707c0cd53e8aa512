#pragma once
#include "engine/core/types/Types.h"

namespace brx
{
	struct ColorF;

	// Eight bits per channel, straight alpha, r g b a in memory order (read as
	// a little-endian word: 0xAABBGGRR). The colour of every 2D vertex.
	struct Color
	{
		uint8 r = 0;

		uint8 g = 0;

		uint8 b = 0;

		uint8 a = 0;

		constexpr Color() noexcept = default;

		constexpr Color(uint8 _r, uint8 _g, uint8 _b, uint8 _a = 255) noexcept
			: r(_r), g(_g), b(_b), a(_a) {}

		// Each channel: 255 at 1 or above, 0 at 0 or below (NaN too), else c * 255 rounded half up.
		Color(const ColorF& color) noexcept;

		[[nodiscard]] constexpr uint32 asUint32() const noexcept
		{
			return static_cast<uint32>(r) | (static_cast<uint32>(g) << 8) | (static_cast<uint32>(b) << 16) | (static_cast<uint32>(a) << 24);
		}

		[[nodiscard]] static constexpr Color FromUint32(uint32 word) noexcept
		{
			return { static_cast<uint8>(word), static_cast<uint8>(word >> 8), static_cast<uint8>(word >> 16), static_cast<uint8>(word >> 24) };
		}

		[[nodiscard]] constexpr bool operator==(const Color&) const noexcept = default;
	};

	static_assert(sizeof(Color) == 4);

	// Colours while they are computed; channels may leave 0..1 on the way.
	struct ColorF
	{
		double r = 0.0;

		double g = 0.0;

		double b = 0.0;

		double a = 1.0;

		constexpr ColorF() noexcept = default;

		constexpr ColorF(double _r, double _g, double _b, double _a = 1.0) noexcept
			: r(_r), g(_g), b(_b), a(_a) {}

		constexpr ColorF(const ColorF&) noexcept = default;

		constexpr ColorF& operator=(const ColorF&) noexcept = default;

		constexpr ColorF(const Color& color) noexcept
			: r(color.r / 255.0), g(color.g / 255.0), b(color.b / 255.0), a(color.a / 255.0) {}

		// Each colour channel raised to 1 / g; alpha stays. A g of exactly 0 gives black.
		[[nodiscard]] ColorF gamma(double g) const noexcept;

		[[nodiscard]] Color toColor() const noexcept { return Color(*this); }

		[[nodiscard]] constexpr bool operator==(const ColorF&) const noexcept = default;
	};
}

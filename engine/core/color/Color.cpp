/*
 * Converts colours between floating point and 8 bits per channel, and applies gamma.
 */
#include "engine/core/color/Color.h"
#include <cmath>

namespace brx
{
	namespace
	{
		uint8 ToChannel(const double c) noexcept
		{
			if (c >= 1.0)
			{
				return 255;
			}
			// NaN fails both tests; it must not reach the conversion below.
			if (!(c > 0.0))
			{
				return 0;
			}
			// For example, 0.5 gives 127.5 + 0.5 = 128 after truncation.
			return static_cast<uint8>(c * 255.0 + 0.5);
		}
	}

	Color::Color(const ColorF& color) noexcept
		: r(ToChannel(color.r)), g(ToChannel(color.g)), b(ToChannel(color.b)), a(ToChannel(color.a)) {}

	ColorF ColorF::gamma(const double g) const noexcept
	{
		// This guards 1 / g. Otherwise, with g at 2, a channel of 0.25 is raised to 0.5 and
		// becomes 0.5.
		if (g == 0.0)
		{
			return { 0.0, 0.0, 0.0, a };
		}
		const double e = 1.0 / g;
		return { std::pow(r, e), std::pow(this->g, e), std::pow(b, e), a };
	}
}

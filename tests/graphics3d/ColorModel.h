#pragma once
#include <algorithm>
#include <cmath>
#include "engine/core/color/Color.h"
#include "engine/core/types/Types.h"

namespace brx::test
{
	// What the frame does to a linear colour written by the 3D shaders: blending over
	// the forward target's background in linear, 8-bit sRGB storage, the 1/2.2 copy into the
	// 2D scene and the plain copy to the back buffer.
	struct ColorModel
	{
		static double Encode(const double linear)
		{
			const double c = std::clamp(linear, 0.0, 1.0);
			return c <= 0.0031308 ? 12.92 * c : 1.055 * std::pow(c, 1.0 / 2.4) - 0.055;
		}

		static double Decode(const double srgb)
		{
			return srgb <= 0.04045 ? srgb / 12.92 : std::pow((srgb + 0.055) / 1.055, 2.4);
		}

		static double Stored(const double linear)
		{
			return Decode(std::round(Encode(linear) * 255.0) / 255.0);
		}

		static int32 Display(const double linear)
		{
			return static_cast<int32>(std::round(std::pow(Stored(linear), 1.0 / 2.2) * 255.0));
		}

		// rgb linear, a the shader's alpha; background is the forward target's linear colour under it.
		static Color Frame(const double r, const double g, const double b, const double a, const ColorF& background)
		{
			const double bg[3] = { background.r, background.g, background.b };
			const double rgb[3] = { r, g, b };
			int32 out[3];
			for (int i = 0; i < 3; ++i)
			{
				out[i] = Display(rgb[i] * a + bg[i] * (1.0 - a));
			}
			return Color(static_cast<uint8>(out[0]), static_cast<uint8>(out[1]), static_cast<uint8>(out[2]), 255);
		}
	};
}

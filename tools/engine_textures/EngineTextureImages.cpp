/*
 * Builds two white square images whose only varying channel is alpha. MakeCircleImage measures how
 * much of each pixel lies inside the inscribed disc by testing a 16 × 16 grid of sample points.
 * MakeBoxShadowImage multiplies a falloff sampled separately along x and along y, so each row and
 * column has the same profile scaled.
 */
#include "tools/engine_textures/EngineTextureImages.h"
#include <algorithm>
#include <cmath>

namespace brx::tools
{
	namespace
	{
		// Samples per pixel side when measuring coverage.
		constexpr int32 Subsamples = 16;

		// The shadow's falloff from the centre (t = 0) to the edge (t = 1) in sixteenths.
		constexpr double Falloff[17] = { 255, 232, 205, 179, 155, 132, 111, 91, 74, 58, 45, 33, 24, 16, 9, 4, 0 };

		[[nodiscard]] double FalloffAt(const double t)
		{
			// Interpolates linearly between table entries. For example, t = 0.53 gives position
			// 8.48, so (74 × 0.52 + 58 × 0.48) / 255 ≈ 0.26. The min keeps i at 15 so that t = 1
			// reads Falloff[16] = 0 without going past the array.
			const double position = std::clamp(t, 0.0, 1.0) * 16.0;
			const int32 i = std::min(15, static_cast<int32>(position));
			const double f = position - i;
			return (Falloff[i] * (1.0 - f) + Falloff[i + 1] * f) / 255.0;
		}

		[[nodiscard]] uint8 ToAlpha(const double value)
		{
			// Rounds to the nearest of 0–255; the clamp keeps values outside [0, 1] in range.
			return static_cast<uint8>(std::clamp(std::lround(value * 255.0), 0L, 255L));
		}
	}

	Image MakeCircleImage(const int32 side)
	{
		Image image(side, side, Color(255, 255, 255, 0));
		const double radius = side * 0.5;
		for (int32 y = 0; y < side; ++y)
		{
			for (int32 x = 0; x < side; ++x)
			{
				int32 inside = 0;
				for (int32 sy = 0; sy < Subsamples; ++sy)
				{
					for (int32 sx = 0; sx < Subsamples; ++sx)
					{
						const double px = x + (sx + 0.5) / Subsamples - radius;
						const double py = y + (sy + 0.5) / Subsamples - radius;
						// Sample points are taken relative to the image centre; a pixel with all
						// 256 samples inside gets alpha 255.
						inside += (px * px + py * py <= radius * radius) ? 1 : 0;
					}
				}
				image(x, y).a = ToAlpha(static_cast<double>(inside) / (Subsamples * Subsamples));
			}
		}
		return image;
	}

	Image MakeBoxShadowImage(const int32 side)
	{
		Image image(side, side, Color(255, 255, 255, 0));
		const int32 half = side / 2;
		// Pixel distance from the centre pair: 0 for the two middle pixels, half - 1 at the edge.
		const auto t = [&](const int32 c) { return (c < half ? half - 1 - c : c - half) / static_cast<double>(half - 1); };
		for (int32 y = 0; y < side; ++y)
		{
			for (int32 x = 0; x < side; ++x)
			{
				image(x, y).a = ToAlpha(FalloffAt(t(x)) * FalloffAt(t(y)));
			}
		}
		return image;
	}
}

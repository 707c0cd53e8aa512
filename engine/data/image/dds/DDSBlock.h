#pragma once
#include "engine/core/types/Types.h"

namespace brx
{
	struct Color;

	// One 4 x 4 block of the BC1/BC2/BC3 layouts. Pixel k of a block is (k % 4, k / 4).
	namespace ddsIO
	{
		// Writes r, g, b of the 16 pixels from an 8-byte colour part.
		void DecodeColorBlock(const uint8* block, Color* pixels);

		// Writes the alphas of the 16 pixels from a BC2 alpha part.
		void DecodeExplicitAlpha(const uint8* block, Color* pixels);

		// Writes the alphas of the 16 pixels from a BC3 alpha part.
		void DecodeInterpolatedAlpha(const uint8* block, Color* pixels);

		// Always writes the four-colour mode (colour0 > colour1).
		void EncodeColorBlock(const Color* pixels, uint8* block);

		void EncodeExplicitAlpha(const Color* pixels, uint8* block);

		void EncodeInterpolatedAlpha(const Color* pixels, uint8* block);
	}
}

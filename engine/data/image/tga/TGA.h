#pragma once
#include "engine/data/image/Image.h"

namespace brx
{
	class IReader;
	class IWriter;

	// Uncompressed true-colour Truevision TGA.
	namespace tgaIO
	{
		// 24 and 32 bits a pixel; 8 and 16 are refused, other depths give a transparent-black image.
		[[nodiscard]] Image Decode(IReader& reader);

		// 32 bits, top-down; false when the writer does not take every byte.
		bool Encode(const Image& image, IWriter& writer);
	}
}

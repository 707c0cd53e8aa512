#pragma once
#include "engine/data/image/Image.h"

namespace brx
{
	class IReader;
	class IWriter;

	// Uncompressed true-colour Truevision TGA.
	namespace tgaIO
	{
		// Uncompressed, 24 and 32 bits a pixel; anything else, or pixel data shorter than the header says, is refused.
		[[nodiscard]] Image Decode(IReader& reader);

		// 32 bits, top-down; false when the writer does not take every byte.
		bool Encode(const Image& image, IWriter& writer);
	}
}

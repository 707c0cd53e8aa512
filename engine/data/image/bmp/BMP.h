#pragma once
#include "engine/data/image/Image.h"

namespace brx
{
	class IReader;
	class IWriter;

	// Uncompressed Windows bitmaps with the 40-byte info header.
	namespace bmpIO
	{
		// 8, 24 and 32 bits a pixel; other depths, and pixel data shorter than the header says, are refused.
		[[nodiscard]] Image Decode(IReader& reader);

		// 24 bits, bottom-up; false when the writer does not take every byte.
		bool Encode(const Image& image, IWriter& writer);
	}
}

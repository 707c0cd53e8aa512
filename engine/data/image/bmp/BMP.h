#pragma once
#include "engine/data/image/Image.h"

namespace brx
{
	class IReader;
	class IWriter;

	// Uncompressed Windows bitmaps with the 40-byte info header.
	namespace bmpIO
	{
		// 8, 24 and 32 bits a pixel; other depths give a transparent-black image of the header's size.
		[[nodiscard]] Image Decode(IReader& reader);

		// 24 bits, bottom-up; false when the writer does not take every byte.
		bool Encode(const Image& image, IWriter& writer);
	}
}

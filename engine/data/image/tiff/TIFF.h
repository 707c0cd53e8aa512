#pragma once
#include "engine/core/text/String.h"
#include "engine/data/image/Image.h"

namespace brx
{
	class IReader;

	namespace tiffIO
	{
		// 8-bit RGB or RGBA, interleaved, or RGB with one plane per sample; other layouts give
		// a transparent-black image of the file's size.
		[[nodiscard]] Image Decode(IReader& reader);

		// Through the GDI+ component's TIFF encoder.
		bool Encode(const Image& image, const String& path);
	}
}

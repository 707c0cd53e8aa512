#pragma once
#include "engine/data/image/Image.h"

namespace brx
{
	class IReader;
	class IWriter;

	namespace pngIO
	{
		// Filter mask allowing all five row filters.
		constexpr int32 AllFilters = 0xF8;

		// Any PNG as 8-bit RGBA, gamma-corrected to a screen gamma of 2.2 when the file has gAMA.
		[[nodiscard]] Image Decode(IReader& reader);

		// 8-bit RGBA, not interlaced; filterMask is libpng's mask of allowed row filters.
		bool Encode(const Image& image, IWriter& writer, int32 filterMask);
	}
}

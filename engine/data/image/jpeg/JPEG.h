#pragma once
#include "engine/data/image/Image.h"

namespace brx
{
	class IReader;
	class IWriter;

	namespace jpegIO
	{
		// Alpha comes out 255. A file the library finds damaged (even one it only warns about) is refused.
		[[nodiscard]] Image Decode(IReader& reader);

		// 4:2:0 chroma subsampling; quality is clamped to 0..100 and alpha is ignored.
		bool Encode(const Image& image, IWriter& writer, int32 quality);
	}
}

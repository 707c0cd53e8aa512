#pragma once
#include "engine/data/image/Image.h"

namespace brx
{
	class IReader;
	class IWriter;

	namespace webpIO
	{
		[[nodiscard]] Image Decode(IReader& reader);

		// Quality 100 is lossless; below it lossy. speed: 0 fastest, 1 the library's default method,
		// 2 slowest, 3 slowest with extra entropy passes.
		bool Encode(const Image& image, IWriter& writer, double quality, int32 speed);
	}
}

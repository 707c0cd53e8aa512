#pragma once
#include "engine/data/image/Image.h"

namespace brx
{
	class IReader;
	class IWriter;

	// JPEG 2000 in the JP2 file format (not raw codestreams).
	namespace jp2IO
	{
		// Components 0, 1, 2 are red, green and blue (a single component is grey); alpha is 255.
		[[nodiscard]] Image Decode(IReader& reader);

		// One quality layer at the rate (compression ratio, clamped to 0..1000; 0 is lossless).
		bool Encode(const Image& image, IWriter& writer, double rate);
	}
}

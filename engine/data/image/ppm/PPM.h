#pragma once
#include "engine/core/text/String.h"
#include "engine/data/image/Image.h"

namespace brx
{
	class IReader;
	class IWriter;

	// The text ("P3") portable pixmap.
	namespace ppmIO
	{
		// The first line is skipped whatever it says; three decimal samples a pixel follow the header.
		[[nodiscard]] Image DecodeFile(const String& path);

		// Through a temporary file; streams above 128 MiB are refused.
		[[nodiscard]] Image Decode(IReader& reader);

		// Alpha is dropped; false when the writer does not take every byte.
		bool Encode(const Image& image, IWriter& writer);
	}
}

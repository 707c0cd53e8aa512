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
		// A file or an embedded FILE resource path, decoded as Decode does.
		[[nodiscard]] Image DecodeFile(const String& path);

		// The first line is skipped whatever it says; three decimal samples a pixel follow the
		// header, every one of them present. Streams above 128 MiB are refused.
		[[nodiscard]] Image Decode(IReader& reader);

		// Alpha is dropped; false when the writer does not take every byte.
		bool Encode(const Image& image, IWriter& writer);
	}
}

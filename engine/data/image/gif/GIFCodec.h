#pragma once
#include "engine/core/text/String.h"

namespace brx
{
	class Image;
	class IReader;

	namespace gifIO
	{
		// The first frame, through the GDI+ component; empty on failure.
		[[nodiscard]] Image Decode(IReader& reader);

		// useGDIPlus picks the GDI+ encoder; otherwise the engine's own writer.
		bool Save(const Image& image, const String& path, bool useGDIPlus);
	}
}

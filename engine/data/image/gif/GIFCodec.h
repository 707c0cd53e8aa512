#pragma once
#include "engine/core/text/String.h"
#include "engine/core/types/Types.h"

namespace brx
{
	class Image;
	class IReader;

	namespace gifIO
	{
		struct Layout
		{
			uint32 screenWidth = 0;

			uint32 screenHeight = 0;

			// Image descriptors found before the trailer or the first block not understood.
			uint32 frames = 0;
		};

		// The logical screen and the frames of a GIF file's bytes. False, logged, when they are
		// no GIF, when the screen or a frame is wider or taller than an image can be, or when
		// a frame has no colour table to index.
		[[nodiscard]] bool ReadLayout(const uint8* data, size_t size, Layout& layout);

		// The first frame, through the GDI+ component; empty on failure.
		[[nodiscard]] Image Decode(IReader& reader);

		// useGDIPlus picks the GDI+ encoder; otherwise the engine's own writer.
		bool Save(const Image& image, const String& path, bool useGDIPlus);
	}
}

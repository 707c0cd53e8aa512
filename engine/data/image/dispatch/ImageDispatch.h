#pragma once
#include "engine/core/text/String.h"
#include "engine/data/image/Image.h"

namespace brx
{
	class IReader;

	namespace imageImpl
	{
		// By the first 16 bytes at the reader's position (which does not move); PPM and TGA
		// also by the path's ending. Unspecified when nothing matches.
		[[nodiscard]] ImageFormat DetectFormat(IReader& reader, const String& path);

		// The saving format of a path's extension; Unspecified for any other extension.
		[[nodiscard]] ImageFormat FormatFromExtension(const String& path);

		// Unspecified detects by signature only; the empty image when nothing decodes.
		[[nodiscard]] Image Decode(IReader& reader, ImageFormat format);

		[[nodiscard]] Image Load(const String& path);

		// Each format with its default settings; false for Unspecified.
		bool Save(const Image& image, ImageFormat format, const String& path);
	}
}

#pragma once
#include <string>
#include "engine/core/text/String.h"
#include "engine/data/image/Image.h"
#include "engine/media/sound/Wave.h"

// Writing the generated files under the output folder. Each returns false, with
// the reason on standard error, when the file cannot be written.
namespace brx::content
{
	bool WriteBytes(const String& path, const void* data, size_t size);

	bool WritePNG(const String& path, const Image& image);

	// UTF-8 with a BOM and CRLF line ends, as the game's own text files are.
	bool WriteText(const String& path, const std::string& text);

	// 16-bit stereo PCM WAV; the build encodes the music to MP3 from these files.
	bool WriteSound(const String& path, const Wave& wave);
}

#pragma once
#include "engine/core/types/Types.h"

namespace brx
{
	class IReader;
	class String;
	class Wave;

	// The audio file kinds. Unspecified on input asks for detection from the stream's first bytes.
	enum class AudioFormat : int32
	{
		Unspecified = 0,
		WAVE = 1,
		OggVorbis = 2,
		MP3 = 3,
		AAC = 4,
		WMA = 5,
		Opus = 6,
	};

	namespace detail
	{
		// Looks at the first bytes without moving the read position; the path's extension is the fallback.
		[[nodiscard]] AudioFormat DetectAudioFormat(const IReader& reader, const String& path);

		// From the lower-cased extension: wav, ogg, opus, mp3, m4a, wma.
		[[nodiscard]] AudioFormat AudioFormatFromExtension(const String& path);

		// The whole stream as a Wave; empty when it cannot be decoded.
		[[nodiscard]] Wave DecodeAudio(IReader& reader, AudioFormat format);

		// Writes the file; false when the format cannot be written or any byte did not reach it.
		[[nodiscard]] bool EncodeAudio(const Wave& wave, AudioFormat format, const String& path);

		// Byte equality of two 16-byte blocks (GUIDs).
		[[nodiscard]] bool IsEqualBytes16(const void* a, const void* b) noexcept;
	}
}

#pragma once
#include "engine/core/text/String.h"
#include "engine/core/types/Optional.h"
#include "engine/core/types/Types.h"
#include "engine/media/sound/AudioFormat.h"

namespace brx
{
	class IReader;
	class Wave;
	struct MFFunctions;

	// The standard properties of an audio file.
	struct AudioProperty
	{
		// Kept for the record's layout; nothing fills it.
		uint32 reserved = 0;

		uint32 durationMs = 0;

		// Bits per second.
		uint32 bitrate = 0;

		String title;

		String artist;

		String album;

		String albumArtist;

		Optional<uint32> year;

		Optional<uint32> trackNumber;
	};

	// The system's media framework: audio decoding and encoding, file properties, and
	// its entry points for the video components. Every operation needs a successful init.
	class IBrixMF
	{
	public:
		virtual ~IBrixMF() = default;

		virtual bool init() = 0;

		[[nodiscard]] virtual Optional<AudioProperty> getAudioProperty(const String& path) = 0;

		[[nodiscard]] virtual bool isEncoderAvailable(AudioFormat format) = 0;

		// The reader must stay alive until the call returns. Empty on failure.
		[[nodiscard]] virtual Wave decodeReader(IReader& reader) = 0;

		[[nodiscard]] virtual Wave decodeFile(const String& path) = 0;

		// MP3, AAC or WMA through a temporary WAV file, which never stays behind.
		virtual bool encodeFile(const String& path, const Wave& wave, AudioFormat format, int32 aacSettingIndex, int32 mp3SettingIndex) = 0;

		// Copies the table of entry points; false for null.
		virtual bool getFunctions(MFFunctions* functions) = 0;
	};
}

#include "engine/media/sound/AudioFormat.h"
#include <array>
#include <cstring>
#include <string_view>
#include "engine/core/text/String.h"
#include "engine/data/filesystem/FileSystem.h"
#include "engine/data/io/IReader.h"
#include "engine/media/sound/WAVECodec.h"
#include "engine/media/sound/Wave.h"

namespace brx
{
	namespace
	{
		[[nodiscard]] bool BytesAre(const uint8* bytes, const std::string_view expected)
		{
			return std::memcmp(bytes, expected.data(), expected.size()) == 0;
		}

		// Ogg carries both Vorbis and Opus; the Opus identification header sits in the first page.
		[[nodiscard]] AudioFormat DetectOgg(const IReader& reader)
		{
			std::array<uint8, 48> page{};
			if (reader.lookahead(page.data(), static_cast<int64>(page.size())) < static_cast<int64>(page.size()))
			{
				return AudioFormat::Unspecified;
			}
			const std::string_view text(reinterpret_cast<const char*>(page.data()), page.size());
			return text.find("Opus") != std::string_view::npos ? AudioFormat::Opus : AudioFormat::OggVorbis;
		}

		// The ASF header object, as its bytes lie in the file.
		constexpr std::array<uint8, 16> ASFHeaderGUID = {
			0x30, 0x26, 0xB2, 0x75, 0x8E, 0x66, 0xCF, 0x11, 0xA6, 0xD9, 0x00, 0xAA, 0x00, 0x62, 0xCE, 0x6C
		};
	}

	namespace detail
	{
		AudioFormat DetectAudioFormat(const IReader& reader, const String& path)
		{
			if (!reader.isOpened())
			{
				return AudioFormat::Unspecified;
			}

			std::array<uint8, 16> header{};
			if (reader.lookahead(header.data(), static_cast<int64>(header.size())) < static_cast<int64>(header.size()))
			{
				return AudioFormat::Unspecified;
			}

			const uint8* h = header.data();
			if (BytesAre(h, "RIFF"))
			{
				return AudioFormat::WAVE;
			}
			if (BytesAre(h, "Ogg"))
			{
				return DetectOgg(reader);
			}
			if ((h[0] == 0xFF && h[1] == 0xFB) || BytesAre(h, "ID3"))
			{
				return AudioFormat::MP3;
			}
			if (BytesAre(h + 4, "ftyp") && (BytesAre(h + 8, "mp42") || BytesAre(h + 8, "M4A ") || BytesAre(h + 8, "isom")))
			{
				return AudioFormat::AAC;
			}
			if (header == ASFHeaderGUID)
			{
				return AudioFormat::WMA;
			}

			const String extension = FileSystem::Extension(path);
			if (extension == L"mp3")
			{
				return AudioFormat::MP3;
			}
			if (extension == L"m4a")
			{
				return AudioFormat::AAC;
			}
			return AudioFormat::Unspecified;
		}

		Wave DecodeAudio(IReader& reader, AudioFormat format)
		{
			if (!reader.isOpened())
			{
				return {};
			}
			if (format == AudioFormat::Unspecified)
			{
				format = DetectAudioFormat(reader, String());
			}
			switch (format)
			{
			case AudioFormat::WAVE:
				return DecodeWAVE(reader);
			default:
				// The other codecs are not built yet: their streams count as undecodable.
				return {};
			}
		}
	}
}

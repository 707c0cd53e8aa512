#include "engine/media/sound/AudioFormat.h"
#include <array>
#include <cstring>
#include <string_view>
#include "engine/core/text/String.h"
#include "engine/data/binary/BinaryWriter.h"
#include "engine/data/filesystem/FileSystem.h"
#include "engine/data/io/IReader.h"
#include "engine/media/codec/OggVorbisCodec.h"
#include "engine/media/codec/OpusCodec.h"
#include "engine/media/mp3/IBrixMP3.h"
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

		// An MPEG audio frame header: the sync bits, then no reserved version, layer, bit rate,
		// sampling rate or emphasis. Streams without an ID3 tag start with one.
		[[nodiscard]] bool IsMPEGAudioFrame(const uint8* h) noexcept
		{
			const uint32 version = (h[1] >> 3) & 3;
			const uint32 layer = (h[1] >> 1) & 3;
			const uint32 bitRate = h[2] >> 4;
			const uint32 samplingRate = (h[2] >> 2) & 3;
			const uint32 emphasis = h[3] & 3;
			return h[0] == 0xFF && (h[1] & 0xE0) == 0xE0 && version != 1 && layer != 0 && bitRate != 15 && samplingRate != 3 && emphasis != 2;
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
			if (IsMPEGAudioFrame(h) || BytesAre(h, "ID3"))
			{
				return AudioFormat::MP3;
			}
			if (BytesAre(h + 4, "ftyp") && (BytesAre(h + 8, "mp42") || BytesAre(h + 8, "M4A ") || BytesAre(h + 8, "isom")))
			{
				return AudioFormat::AAC;
			}
			if (IsEqualBytes16(header.data(), ASFHeaderGUID.data()))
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

		AudioFormat AudioFormatFromExtension(const String& path)
		{
			const String extension = FileSystem::Extension(path);
			if (extension == L"wav")
			{
				return AudioFormat::WAVE;
			}
			if (extension == L"opus")
			{
				return AudioFormat::Opus;
			}
			if (extension == L"ogg")
			{
				return AudioFormat::OggVorbis;
			}
			if (extension == L"mp3")
			{
				return AudioFormat::MP3;
			}
			if (extension == L"m4a")
			{
				return AudioFormat::AAC;
			}
			if (extension == L"wma")
			{
				return AudioFormat::WMA;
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
			case AudioFormat::OggVorbis:
				return DecodeOggVorbis(reader);
			case AudioFormat::Opus:
				return DecodeOpus(reader);
			case AudioFormat::MP3:
				if (IBrixMP3* mp3 = CurrentMP3(); mp3 && mp3->isAvailable())
				{
					return mp3->decode(reader);
				}
				// Media Foundation is the other road for MP3, AAC and WMA; without it they do not decode.
				return {};
			default:
				return {};
			}
		}

		bool EncodeAudio(const Wave& wave, const AudioFormat format, const String& path)
		{
			if (wave.isEmpty() || path.isEmpty())
			{
				return false;
			}
			if (format != AudioFormat::WAVE && format != AudioFormat::OggVorbis && format != AudioFormat::Opus)
			{
				// MP3, AAC and WMA are written by Media Foundation only.
				return false;
			}
			BinaryWriter writer;
			if (!writer.open(path, OpenMode::Trunc))
			{
				return false;
			}
			bool encoded = false;
			switch (format)
			{
			case AudioFormat::WAVE:
				encoded = EncodeWAVE(wave, writer, WAVEFormat::Stereo16S);
				break;
			case AudioFormat::OggVorbis:
				encoded = EncodeOggVorbis(wave, writer, 60, std::nullopt);
				break;
			default:
				encoded = EncodeOpus(wave, writer, 96);
				break;
			}
			// Bytes still buffered can fail to reach the disk; that is a failed save too.
			return writer.close() && encoded;
		}

		bool IsEqualBytes16(const void* a, const void* b) noexcept
		{
			return std::memcmp(a, b, 16) == 0;
		}
	}
}

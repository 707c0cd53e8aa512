#include "engine/media/sound/WAVECodec.h"
#include <new>
#include <stdexcept>
#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>
#include "engine/core/logger/Logger.h"
#include "engine/data/io/IReader.h"
#include "engine/media/sound/Wave.h"

namespace brx
{
	namespace
	{
		struct ChunkHeader
		{
			char id[4];

			uint32 size;
		};

		struct FormatRecord
		{
			uint16 formatId;

			uint16 channels;

			uint32 samplesPerSec;

			uint32 avgBytesPerSec;

			uint16 blockAlign;

			uint16 bitsPerSample;
		};

		static_assert(sizeof(ChunkHeader) == 8 && sizeof(FormatRecord) == 16);

		constexpr uint16 FormatIEEEFloat = 3;

		// Frames converted per read for layouts that cannot go straight into the Wave.
		constexpr size_t FramesPerBatch = 16384;

		enum class SampleLayout
		{
			Unsigned8,
			Signed16,
			Signed24,
			Float32,
		};

		// The body size of the next chunk with this id; nothing when the headers run out first.
		// Other chunks are passed over by exactly their size: odd sizes are not padded.
		[[nodiscard]] std::optional<uint32> FindChunk(IReader& reader, const char (&id)[5])
		{
			ChunkHeader header;
			while (reader.read(header))
			{
				if (std::memcmp(header.id, id, 4) == 0)
				{
					return header.size;
				}
				reader.skip(header.size);
			}
			return std::nullopt;
		}

		// The format id only tells float from integer at 32 bits.
		[[nodiscard]] std::optional<SampleLayout> ChooseLayout(const FormatRecord& format)
		{
			if (format.channels != 1 && format.channels != 2)
			{
				return std::nullopt;
			}
			switch (format.bitsPerSample)
			{
			case 8:
				return SampleLayout::Unsigned8;
			case 16:
				return SampleLayout::Signed16;
			case 24:
				return SampleLayout::Signed24;
			case 32:
				if (format.formatId == FormatIEEEFloat)
				{
					return SampleLayout::Float32;
				}
				return std::nullopt;
			default:
				return std::nullopt;
			}
		}

		[[nodiscard]] int16 ToSample(const uint8* p, const SampleLayout layout)
		{
			switch (layout)
			{
			case SampleLayout::Unsigned8:
				return static_cast<int16>((p[0] - 128) * 256);
			case SampleLayout::Signed16:
				return static_cast<int16>(p[0] | (p[1] << 8));
			case SampleLayout::Signed24:
			{
				// Sign-extend from the top byte; division truncates toward zero, so -1 stays silent.
				const int32 value = static_cast<int32>(static_cast<uint32>(p[0]) << 8 | static_cast<uint32>(p[1]) << 16
					| static_cast<uint32>(p[2]) << 24) >> 8;
				return static_cast<int16>(value / 256);
			}
			case SampleLayout::Float32:
			{
				float value;
				std::memcpy(&value, p, sizeof(value));
				// Out-of-range values (and NaN) would make the conversion undefined: clamp them.
				const float scaled = value * 32767.0f;
				if (scaled >= 32767.0f)
				{
					return 32767;
				}
				return scaled > -32768.0f ? static_cast<int16>(scaled) : static_cast<int16>(-32768);
			}
			}
			return 0;
		}

		void ReadConverted(IReader& reader, Wave& wave, const SampleLayout layout, const uint32 channels, const uint32 bytesPerSample)
		{
			const size_t frameBytes = size_t(channels) * bytesPerSample;
			std::vector<uint8> batch(std::min(wave.size(), FramesPerBatch) * frameBytes);
			for (size_t done = 0; done < wave.size();)
			{
				const size_t wanted = std::min(wave.size() - done, FramesPerBatch);
				const int64 got = reader.read(batch.data(), static_cast<int64>(wanted * frameBytes));
				const size_t frames = static_cast<size_t>(std::max<int64>(got, 0)) / frameBytes;
				for (size_t i = 0; i < frames; ++i)
				{
					const uint8* frame = batch.data() + i * frameBytes;
					WaveSample& sample = wave[done + i];
					sample.left = ToSample(frame, layout);
					sample.right = channels == 2 ? ToSample(frame + bytesPerSample, layout) : sample.left;
				}
				done += frames;
				if (frames < wanted)
				{
					// The stream ended early: the rest stays silent.
					return;
				}
			}
		}
	}

	namespace detail
	{
		Wave DecodeWAVE(IReader& reader)
		{
			char riff[12];
			if (reader.read(riff, sizeof(riff)) < static_cast<int64>(sizeof(riff)))
			{
				return {};
			}
			if (std::memcmp(riff, "RIFF", 4) != 0 || std::memcmp(riff + 8, "WAVE", 4) != 0)
			{
				LogMessageById(LogLevel::Fail, 62);
				return {};
			}

			const std::optional<uint32> formatSize = FindChunk(reader, "fmt ");
			if (!formatSize)
			{
				LogMessageById(LogLevel::Fail, 63);
				return {};
			}
			FormatRecord format;
			if (!reader.read(format))
			{
				return {};
			}
			if (*formatSize > sizeof(FormatRecord))
			{
				reader.skip(*formatSize - sizeof(FormatRecord));
			}

			const std::optional<uint32> dataSize = FindChunk(reader, "data");
			if (!dataSize)
			{
				LogMessageById(LogLevel::Fail, 64);
				return {};
			}

			const std::optional<SampleLayout> layout = ChooseLayout(format);
			if (!layout)
			{
				LogMessageById(LogLevel::Fail, 65);
				LogMessageById(LogLevel::Fail, 66, format.formatId, format.channels, format.bitsPerSample);
				return {};
			}

			const uint32 bytesPerSample = format.bitsPerSample / 8u;
			const uint32 frames = *dataSize / (format.channels * bytesPerSample);
			// The declared size is taken on trust (a short chunk is padded with silence), so a
			// forged header can ask for more memory than there is: that is a failed decode.
			Wave wave;
			try
			{
				wave = Wave(frames, format.samplesPerSec);
			}
			catch (const std::bad_alloc&)
			{
				return {};
			}
			catch (const std::length_error&)
			{
				return {};
			}
			if (*layout == SampleLayout::Signed16 && format.channels == 2)
			{
				// Already the Wave's own layout.
				reader.read(wave.data(), static_cast<int64>(frames) * static_cast<int64>(sizeof(WaveSample)));
			}
			else
			{
				ReadConverted(reader, wave, *layout, format.channels, bytesPerSample);
			}
			return wave;
		}
	}
}

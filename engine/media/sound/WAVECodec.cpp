/*
 * Reads and writes RIFF WAVE data through the engine's IReader and IWriter, always converting to
 * or from the 16-bit stereo frames of a Wave. Decoding uses FindChunk to walk chunk headers to the
 * fmt and data chunks and picks a SampleLayout from the format record. It then sizes the Wave by
 * the bytes actually left in the stream, and either reads 16-bit stereo straight into the Wave's
 * memory or converts other layouts in batches through ReadConverted. Encoding writes the RIFF, fmt
 * and data headers, then the frames: copied directly for 16-bit, or converted batch by batch for
 * 8-bit unsigned and 32-bit float.
 */
#include "engine/media/sound/WAVECodec.h"
#include <algorithm>
#include <cstring>
#include <limits>
#include <new>
#include <optional>
#include <stdexcept>
#include <vector>
#include "engine/core/logger/Logger.h"
#include "engine/data/image/CodecIO.h"
#include "engine/data/io/IReader.h"
#include "engine/data/io/IWriter.h"
#include "engine/media/sound/Wave.h"

namespace brx
{
	namespace
	{
		// Read and written as raw bytes, so field order and widths must match the file: a
		// four-character id with no terminator, then the size of the body that follows.
		struct ChunkHeader
		{
			char id[4];

			uint32 size;
		};

		// The first 16 bytes of a fmt chunk body, in file order; any extension bytes after them
		// are skipped by DecodeWAVE.
		struct FormatRecord
		{
			uint16 formatId;

			uint16 channels;

			uint32 samplesPerSec;

			uint32 avgBytesPerSec;

			uint16 blockAlign;

			uint16 bitsPerSample;
		};

		// Both records are read and written whole, so any padding would shift every field after
		// it.
		static_assert(sizeof(ChunkHeader) == 8 && sizeof(FormatRecord) == 16);

		// Values of the format record's first field; ChooseLayout uses the last three to split
		// layouts that share a bit depth.
		constexpr uint16 FormatPCM = 1;

		constexpr uint16 FormatIEEEFloat = 3;

		constexpr uint16 FormatALaw = 6;

		constexpr uint16 FormatMuLaw = 7;

		// Frames converted per read for layouts that cannot go straight into the Wave.
		constexpr size_t FramesPerBatch = 16384;

		// How one channel sample is stored in the data chunk; its width in bytes comes from
		// bitsPerSample, not from this enum.
		enum class SampleLayout
		{
			ALaw8,
			MuLaw8,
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
				// Skipping the body leaves the reader on the next header; a chunk of size 0 is
				// only its header.
				reader.skip(header.size);
			}
			return std::nullopt;
		}

		// The format id tells float from integer at 32 bits, and companded from linear at 8 bits.
		[[nodiscard]] std::optional<SampleLayout> ChooseLayout(const FormatRecord& format)
		{
			// Only mono and stereo map onto a Wave's left and right; any other channel count gives
			// nothing.
			if (format.channels != 1 && format.channels != 2)
			{
				return std::nullopt;
			}
			switch (format.bitsPerSample)
			{
			// At 8 bits, any id other than A-law and mu-law is taken as unsigned PCM.
			case 8:
				if (format.formatId == FormatALaw)
				{
					return SampleLayout::ALaw8;
				}
				return format.formatId == FormatMuLaw ? SampleLayout::MuLaw8 : SampleLayout::Unsigned8;
			// 16 and 24 bits are taken as signed integers whatever the format id says.
			case 16:
				return SampleLayout::Signed16;
			case 24:
				return SampleLayout::Signed24;
			case 32:
				if (format.formatId == FormatIEEEFloat)
				{
					return SampleLayout::Float32;
				}
				// 32-bit data is decoded only when the format id marks it as float.
				return std::nullopt;
			default:
				return std::nullopt;
			}
		}

		// G.711 expansions to linear 16-bit.
		[[nodiscard]] int16 FromALaw(uint8 code)
		{
			code ^= 0x55;
			const int32 segment = (code & 0x70) >> 4;
			int32 value = (code & 0x0F) << 4;
			value = (segment == 0) ? value + 8 : (value + 0x108) << (segment - 1);
			return static_cast<int16>((code & 0x80) ? value : -value);
		}

		[[nodiscard]] int16 FromMuLaw(uint8 code)
		{
			code = static_cast<uint8>(~code);
			const int32 value = ((((code & 0x0F) << 3) + 0x84) << ((code & 0x70) >> 4)) - 0x84;
			return static_cast<int16>((code & 0x80) ? -value : value);
		}

		[[nodiscard]] int16 ToSample(const uint8* p, const SampleLayout layout)
		{
			switch (layout)
			{
			case SampleLayout::ALaw8:
				return FromALaw(p[0]);
			case SampleLayout::MuLaw8:
				return FromMuLaw(p[0]);
			case SampleLayout::Unsigned8:
				// Offset binary: 0 becomes -32768, 128 becomes silence and 255 becomes 32512.
				return static_cast<int16>((p[0] - 128) * 256);
			case SampleLayout::Signed16:
				// Low byte first: the bytes 0x34, 0x12 give 0x1234, which is 4660.
				return static_cast<int16>(p[0] | (p[1] << 8));
			case SampleLayout::Signed24:
			{
				// Sign-extend from the top byte; division truncates toward zero, so -1 stays silent.
				const int32 value = static_cast<int32>(static_cast<uint32>(p[0]) << 8 | static_cast<uint32>(p[1]) << 16
					| static_cast<uint32>(p[2]) << 24) >> 8;
				// The low byte is dropped: 8388607, the largest 24-bit value, becomes 32767.
				return static_cast<int16>(value / 256);
			}
			case SampleLayout::Float32:
			{
				float value;
				std::memcpy(&value, p, sizeof(value));
				// Out-of-range values (and NaN) would make the conversion undefined: clamp them.
				const float scaled = value * 32767.0f;
				// Example: 1.5 scales to 49150.5 and returns 32767, while -1.0 gives -32767.
				if (scaled >= 32767.0f)
				{
					return 32767;
				}
				return scaled > -32768.0f ? static_cast<int16>(scaled) : static_cast<int16>(-32768);
			}
			}
			// Not reached for the six listed layouts.
			return 0;
		}

		// Fills the frames of an already sized wave from consecutive frames in the reader.
		// frameBytes covers all channels of one frame; for example, 24-bit stereo has frameBytes
		// 6, so a full batch asks for 98304 bytes.
		void ReadConverted(IReader& reader, Wave& wave, const SampleLayout layout, const uint32 channels, const uint32 bytesPerSample)
		{
			const size_t frameBytes = size_t(channels) * bytesPerSample;
			// Sized for one full batch, or for the whole wave if that is smaller; an empty wave
			// allocates nothing and the loop does not run.
			std::vector<uint8> batch(std::min(wave.size(), FramesPerBatch) * frameBytes);
			for (size_t done = 0; done < wave.size();)
			{
				const size_t wanted = std::min(wave.size() - done, FramesPerBatch);
				const int64 got = reader.read(batch.data(), static_cast<int64>(wanted * frameBytes));
				// A negative read result counts as 0, and the division drops a trailing partial
				// frame.
				const size_t frames = static_cast<size_t>(std::max<int64>(got, 0)) / frameBytes;
				for (size_t i = 0; i < frames; ++i)
				{
					const uint8* frame = batch.data() + i * frameBytes;
					WaveSample& sample = wave[done + i];
					sample.left = ToSample(frame, layout);
					// Mono copies its one channel into both sides.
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
			// The 12 bytes are the RIFF id, a size field that is not checked, and the form type. A
			// stream too short for them returns empty without logging.
			if (reader.read(riff, sizeof(riff)) < static_cast<int64>(sizeof(riff)))
			{
				return {};
			}
			if (std::memcmp(riff, "RIFF", 4) != 0 || std::memcmp(riff + 8, "WAVE", 4) != 0)
			{
				LogMessageById(LogLevel::Fail, 62);
				return {};
			}

			// FindChunk only moves forward, so fmt must come before data: a data chunk ahead of
			// fmt is skipped while looking for fmt.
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
			// A body longer than 16 bytes carries extension bytes; skipping them leaves the reader
			// on the next chunk header.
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

			// Checked before the frame count: a layout guarantees 1 or 2 channels and a nonzero
			// bytesPerSample, so the division below cannot divide by zero.
			const std::optional<SampleLayout> layout = ChooseLayout(format);
			if (!layout)
			{
				LogMessageById(LogLevel::Fail, 65);
				LogMessageById(LogLevel::Fail, 66, format.formatId, format.channels, format.bitsPerSample);
				return {};
			}

			// bitsPerSample is 8, 16, 24 or 32 here, giving 1 to 4 bytes.
			const uint32 bytesPerSample = format.bitsPerSample / 8u;
			// The declared size is not trusted: a chunk cut short, or a header claiming
			// gigabytes, gives only the frames whose bytes are there.
			const int64 present = std::max<int64>(0, reader.size() - reader.getPos());
			const uint64 usable = std::min<uint64>(*dataSize, static_cast<uint64>(present));
			// Example: 16-bit stereo that declares 1000 bytes with 600 left in the stream gives
			// 600 / 4 = 150 frames.
			const uint64 frames = usable / (format.channels * bytesPerSample);
			Wave wave;
			try
			{
				// A huge frame count can throw from the allocation; both kinds of failure give an
				// empty Wave instead of an exception.
				wave = Wave(static_cast<size_t>(frames), format.samplesPerSec);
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

		bool EncodeWAVE(const Wave& wave, IWriter& writer, const WAVEFormat format)
		{
			if (wave.isEmpty() || !writer.isOpened())
			{
				return false;
			}
			// Width of one channel sample: 1, 2 or 4 bytes.
			const uint32 bytes = (format == WAVEFormat::Stereo8U) ? 1 : (format == WAVEFormat::Stereo16S) ? 2 : 4;
			const uint64 dataSize = uint64(wave.size()) * 2 * bytes;
			// 36 counts the header bytes that fall inside the RIFF size: WAVE (4), the fmt header
			// (8), its record (16) and the data header (8). For example, 1000 frames of 16-bit
			// stereo give dataSize 4000 and riffSize 4036.
			if (dataSize + 36 > std::numeric_limits<uint32>::max())
			{
				// The RIFF sizes would wrap and the file would read back as a different sound.
				return false;
			}

			const uint32 rate = wave.samplingRate();
			// Always two channels; avgBytesPerSec and blockAlign follow from bytes, so 44100 Hz at
			// 16 bits gives 176400 and 4.
			const FormatRecord record{ format == WAVEFormat::Stereo32F ? FormatIEEEFloat : FormatPCM, 2, rate, rate * bytes * 2,
				static_cast<uint16>(bytes * 2), static_cast<uint16>(bytes * 8) };
			const ChunkHeader formatHeader{ { 'f', 'm', 't', ' ' }, sizeof(FormatRecord) };
			const ChunkHeader dataHeader{ { 'd', 'a', 't', 'a' }, static_cast<uint32>(dataSize) };
			const uint32 riffSize = static_cast<uint32>(dataSize + 36);
			// Headers go out in file order: RIFF, its size, WAVE, the fmt chunk, then the data
			// chunk header. The first failed write ends with false.
			if (!WriteAll(writer, "RIFF", 4) || !writer.write(riffSize) || !WriteAll(writer, "WAVE", 4) || !writer.write(formatHeader)
				|| !writer.write(record) || !writer.write(dataHeader))
			{
				return false;
			}

			if (format == WAVEFormat::Stereo16S)
			{
				// WaveSample already has the byte layout of 16-bit stereo PCM, so the frames go
				// out in one write.
				return WriteAll(writer, wave.data(), wave.size() * sizeof(WaveSample));
			}
			// One batch of output bytes, reused for each block of up to 16384 frames.
			std::vector<uint8> batch(std::min(wave.size(), FramesPerBatch) * 2 * bytes);
			for (size_t done = 0; done < wave.size();)
			{
				const size_t count = std::min(wave.size() - done, FramesPerBatch);
				for (size_t i = 0; i < count; ++i)
				{
					const WaveSample& sample = wave[done + i];
					if (format == WAVEFormat::Stereo8U)
					{
						// Offset binary from the top byte: -32768 becomes 0, 0 becomes 128 and
						// 32767 becomes 255.
						batch[i * 2] = static_cast<uint8>((sample.left + 32768) >> 8);
						batch[i * 2 + 1] = static_cast<uint8>((sample.right + 32768) >> 8);
					}
					else
					{
						// Scaled so that -32768 maps to -1.0 and 32767 to just under 1.0; each
						// frame takes eight bytes, left then right.
						const float pair[2] = { sample.left * (1.0f / 32768.0f), sample.right * (1.0f / 32768.0f) };
						std::memcpy(batch.data() + i * 8, pair, sizeof(pair));
					}
				}
				if (!WriteAll(writer, batch.data(), count * 2 * bytes))
				{
					return false;
				}
				done += count;
			}
			return true;
		}
	}
}

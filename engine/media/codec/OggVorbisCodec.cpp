/*
 * Decodes an Ogg Vorbis stream into a stereo 16-bit Wave through vorbisfile, and encodes a Wave
 * into one through libvorbis, libogg and the shared page writer. VorbisFile and VorbisEncoder own
 * the library records, so every early return releases them, and the four callbacks route
 * vorbisfile's reads and seeks into the caller's IReader. Encoding needs a fixed order: set up the
 * VBR info and the comments, start analysis and the stream, flush the three header packets, and
 * only then feed samples through DrainBlocks until a page carries the end-of-stream mark.
 */
#include "engine/media/codec/OggVorbisCodec.h"
#include <algorithm>
#include <new>
#include <stdexcept>
#include <string>
#include <vorbis/vorbisenc.h>
#include <vorbis/vorbisfile.h>
#include "engine/data/io/IReader.h"
#include "engine/data/io/IWriter.h"
#include "engine/media/codec/OggPage.h"
#include "engine/media/codec/ReaderCallbacks.h"
#include "engine/media/sound/Wave.h"

namespace brx
{
	namespace
	{
		// vorbisfile reads through the engine reader, which stays the caller's.
		size_t ReadCallback(void* buffer, const size_t size, const size_t count, void* source)
		{
			// size * count is passed on as one byte count. A negative result from the helper is
			// never returned, so vorbisfile sees 0 both at the end and on error.
			return static_cast<size_t>(detail::ReadForLibrary(*static_cast<IReader*>(source), buffer, static_cast<int64>(size * count)));
		}

		int SeekCallback(void* source, const ogg_int64_t offset, const int whence)
		{
			// vorbisfile expects 0 on success and -1 on failure, not the new position that the
			// helper returns.
			return detail::SeekForLibrary(*static_cast<IReader*>(source), offset, whence) < 0 ? -1 : 0;
		}

		// Closing does nothing because the reader belongs to the caller and outlives the
		// VorbisFile.
		int CloseCallback(void*)
		{
			return 0;
		}

		long TellCallback(void* source)
		{
			return static_cast<long>(static_cast<IReader*>(source)->getPos());
		}

		// Cleared on every path once opened.
		class VorbisFile
		{
		public:
			explicit VorbisFile(IReader& reader)
			{
				const ov_callbacks callbacks{ ReadCallback, SeekCallback, CloseCallback, TellCallback };
				// A failed open leaves m_opened false, so the destructor skips ov_clear.
				m_opened = ov_open_callbacks(&reader, &m_file, nullptr, 0, callbacks) == 0;
			}

			~VorbisFile()
			{
				if (m_opened)
				{
					ov_clear(&m_file);
				}
			}

			VorbisFile(const VorbisFile&) = delete;

			VorbisFile& operator=(const VorbisFile&) = delete;

			[[nodiscard]] bool opened() const noexcept { return m_opened; }

			[[nodiscard]] OggVorbis_File* get() noexcept { return &m_file; }

		private:
			OggVorbis_File m_file{};

			bool m_opened = false;
		};

		// The encoder's records, released in the reverse order of their set-up.
		class VorbisEncoder
		{
		public:
			VorbisEncoder()
			{
				vorbis_info_init(&info);
				vorbis_comment_init(&comment);
			}

			~VorbisEncoder()
			{
				if (m_streamStarted)
				{
					ogg_stream_clear(&stream);
				}
				if (m_analysisStarted)
				{
					vorbis_block_clear(&block);
					vorbis_dsp_clear(&dsp);
				}
				vorbis_comment_clear(&comment);
				vorbis_info_clear(&info);
			}

			VorbisEncoder(const VorbisEncoder&) = delete;

			VorbisEncoder& operator=(const VorbisEncoder&) = delete;

			// Analysis is marked started before the stream is set up. A failed ogg_stream_init
			// therefore still lets the destructor clear the block and dsp records. info must
			// already be set up by vorbis_encode_init_vbr.
			[[nodiscard]] bool start(const int32 serial)
			{
				if (vorbis_analysis_init(&dsp, &info) != 0)
				{
					return false;
				}
				vorbis_block_init(&dsp, &block);
				m_analysisStarted = true;
				m_streamStarted = ogg_stream_init(&stream, serial) == 0;
				return m_streamStarted;
			}

			vorbis_info info{};

			vorbis_comment comment{};

			vorbis_dsp_state dsp{};

			vorbis_block block{};

			ogg_stream_state stream{};

		private:
			bool m_analysisStarted = false;

			bool m_streamStarted = false;
		};

		// Moves every finished block through the encoder and writes each page that completes.
		[[nodiscard]] bool DrainBlocks(VorbisEncoder& encoder, IWriter& writer, bool& ended)
		{
			// Each block taken out of the analysis may give several packets after bitrate
			// management, and each packet may complete zero or more pages.
			while (vorbis_analysis_blockout(&encoder.dsp, &encoder.block) == 1)
			{
				vorbis_analysis(&encoder.block, nullptr);
				vorbis_bitrate_addblock(&encoder.block);
				ogg_packet packet;
				while (vorbis_bitrate_flushpacket(&encoder.dsp, &packet))
				{
					ogg_stream_packetin(&encoder.stream, &packet);
					ogg_page page;
					// Once a page with the end-of-stream flag has been written, no further page is
					// taken out, so nothing is written after the end.
					while (!ended && ogg_stream_pageout(&encoder.stream, &page))
					{
						if (!detail::WriteWholeOggPage(page, writer))
						{
							return false;
						}
						ended = ogg_page_eos(&page) != 0;
					}
				}
			}
			return true;
		}

		constexpr size_t FramesPerBlock = 4096;
	}

	namespace detail
	{
		Wave DecodeOggVorbis(IReader& reader)
		{
			if (!reader.isOpened())
			{
				return {};
			}
			VorbisFile file(reader);
			if (!file.opened())
			{
				return {};
			}
			const vorbis_info* info = ov_info(file.get(), -1);
			if (!info || (info->channels != 1 && info->channels != 2))
			{
				return {};
			}
			const ogg_int64_t total = ov_pcm_total(file.get(), -1);
			// A negative total, from an unseekable stream or a failure, becomes 0 frames, and the
			// read loop then reads nothing.
			const uint32 frames = static_cast<uint32>(std::max<ogg_int64_t>(total, 0));
			Wave wave;
			try
			{
				wave = Wave(frames, info->rate > 0 ? static_cast<uint32>(info->rate) : Wave::DefaultSamplingRate);
			}
			catch (const std::bad_alloc&)
			{
				return {};
			}
			catch (const std::length_error&)
			{
				return {};
			}

			// Counts bytes of interleaved 16-bit values. 1000 stereo frames are 4000 bytes and
			// 1000 mono frames are 2000, which fill only the first half of the Wave's buffer.
			const size_t capacity = size_t(frames) * static_cast<size_t>(info->channels) * sizeof(int16);
			char* target = reinterpret_cast<char*>(wave.data());
			for (size_t written = 0; written < capacity;)
			{
				const int length = static_cast<int>(std::min<size_t>(capacity - written, 4096));
				int section = 0;
				// Asks for little-endian, 16-bit, signed output. got may be shorter than asked,
				// and the loop goes on until capacity is reached or the stream ends.
				const long got = ov_read(file.get(), target + written, length, 0, 2, 1, &section);
				if (got < 0)
				{
					return {};
				}
				if (got == 0)
				{
					break;
				}
				written += static_cast<size_t>(got);
			}

			if (info->channels == 1)
			{
				// The first half holds one value per sample: spread it from the back.
				const int16* mono = reinterpret_cast<const int16*>(wave.data());
				// Going from the back, writing wave[i] overwrites mono[2i] and mono[2i+1], and
				// both have already been read. For i = 0 it covers mono[0], just read, and
				// mono[1], read the step before.
				for (size_t i = frames; i-- > 0;)
				{
					const int16 value = mono[i];
					wave[i] = { value, value };
				}
			}
			return wave;
		}

		bool EncodeOggVorbis(const Wave& wave, IWriter& writer, const int32 quality, const std::optional<LoopTags>& loop)
		{
			if (!writer.isOpened())
			{
				return false;
			}
			// The second test catches a wrapped loopStart + loopLength: with loopStart 10 and a
			// length whose sum wraps below 10, the call fails.
			if (loop && (loop->loopStart > wave.size() || loop->loopStart > loop->loopStart + loop->loopLength))
			{
				return false;
			}

			VorbisEncoder encoder;
			// Quality 0 maps to -0.1, 50 to 0.5 and 100 to 1.0.
			const float q = (quality == 0) ? -0.1f : static_cast<float>(quality) / 100.0f;
			// Always two channels, because every Wave sample holds a left and a right value.
			if (vorbis_encode_init_vbr(&encoder.info, 2, static_cast<long>(wave.samplingRate()), q) != 0)
			{
				return false;
			}
			vorbis_comment_add_tag(&encoder.comment, "ENCODER", "Brix");
			if (loop)
			{
				vorbis_comment_add_tag(&encoder.comment, "LOOPSTART", std::to_string(loop->loopStart).c_str());
				vorbis_comment_add_tag(&encoder.comment, "LOOPLENGTH", std::to_string(loop->loopLength).c_str());
			}
			if (!encoder.start(NewOggSerial()))
			{
				return false;
			}

			ogg_packet identification, comments, setup;
			vorbis_analysis_headerout(&encoder.dsp, &encoder.comment, &identification, &comments, &setup);
			ogg_stream_packetin(&encoder.stream, &identification);
			ogg_stream_packetin(&encoder.stream, &comments);
			ogg_stream_packetin(&encoder.stream, &setup);
			// Audio starts on a page of its own.
			ogg_page page;
			// Flushing, unlike paging out, emits even an unfilled page, so the headers end on
			// pages of their own.
			while (ogg_stream_flush(&encoder.stream, &page))
			{
				if (!WriteWholeOggPage(page, writer))
				{
					return false;
				}
			}

			bool ended = false;
			// Frames go in blocks of at most FramesPerBlock, scaled from 16-bit integers into
			// -1..1. After each block, every finished analysis block is drained.
			for (size_t done = 0; done < wave.size();)
			{
				const size_t count = std::min(wave.size() - done, FramesPerBlock);
				float** channels = vorbis_analysis_buffer(&encoder.dsp, static_cast<int>(count));
				for (size_t i = 0; i < count; ++i)
				{
					channels[0][i] = wave[done + i].left * (1.0f / 32768.0f);
					channels[1][i] = wave[done + i].right * (1.0f / 32768.0f);
				}
				vorbis_analysis_wrote(&encoder.dsp, static_cast<int>(count));
				if (!DrainBlocks(encoder, writer, ended))
				{
					return false;
				}
				done += count;
			}
			// A zero count marks the end of input, so the last drain emits the end-of-stream page.
			// ended stays false only if that page never got written.
			vorbis_analysis_wrote(&encoder.dsp, 0);
			return DrainBlocks(encoder, writer, ended) && ended;
		}
	}
}

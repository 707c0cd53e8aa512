/*
 * Decodes an Ogg Opus stream into a 48 kHz stereo Wave with opusfile, and encodes a Wave into Ogg
 * Opus with the libopus multistream encoder and libogg. Encoding resamples the Wave to an Opus
 * coding rate through a WaveStretcher and reads it a frame at a time with OpusReadFrames, padding
 * the end with silence to flush the encoder's lookahead. The Pager tracks the segments queued in
 * the Ogg stream and the granule of the last page written. Pages are cut before 255 segments build
 * up or more than MaxPageDelay of audio waits. OpusHead and OpusTags are built by hand, and each
 * is flushed onto its own page before any audio.
 */
#include "engine/media/codec/OpusCodec.h"
#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <string_view>
#include <ogg/ogg.h>
#include <opus_multistream.h>
#include <opusfile.h>
#include "engine/data/image/CodecIO.h"
#include "engine/data/io/IReader.h"
#include "engine/data/io/IWriter.h"
#include "engine/media/codec/OggPage.h"
#include "engine/media/sound/Wave.h"
#include "engine/media/soundtouch/WaveStretcher.h"

namespace brx
{
	namespace
	{
		// Ogg Opus granule positions count 48 kHz samples whatever the coding rate.
		constexpr int32 GranuleRate = 48000;

		// One second in granule units: a page is forced out before the audio it holds spans more
		// than this.
		constexpr int32 MaxPageDelay = 48000;

		// The size limit given to the fill variants of page out and flush.
		constexpr long MaxPageBytes = 255 * 255;

		// Room for three 1275-byte frames plus a few framing bytes; the encoder scales it by the
		// stream count.
		constexpr int32 PacketBufferBytes = 1275 * 3 + 7;

		constexpr uint32 StandardFrame = 960;

		[[nodiscard]] int32 CodingRate(const uint32 rate)
		{
			// Rounds up to the next rate Opus codes at: 44100 gives 48000, 22050 gives 24000,
			// 11025 gives 12000, and anything up to 8000 gives 8000.
			return rate > 24000 ? 48000 : rate > 16000 ? 24000 : rate > 12000 ? 16000 : rate > 8000 ? 12000 : 8000;
		}

		// 960 samples are 20 to 60 ms from 48 kHz to 16 kHz; below that they would pass the
		// longest Opus frame, so 12 and 8 kHz use 20 ms.
		[[nodiscard]] uint32 FrameLength(const int32 codingRate)
		{
			return codingRate >= 16000 ? StandardFrame : static_cast<uint32>(codingRate / 50);
		}

		void PutLE(std::vector<uint8>& out, const uint32 value)
		{
			for (int32 i = 0; i < 4; ++i)
			{
				out.push_back(static_cast<uint8>(value >> (8 * i)));
			}
		}

		struct EncoderDeleter
		{
			void operator()(OpusMSEncoder* encoder) const { opus_multistream_encoder_destroy(encoder); }
		};

		struct DecoderDeleter
		{
			void operator()(OggOpusFile* file) const { op_free(file); }
		};

		class OggStream
		{
		public:
			explicit OggStream(const int32 serial)
				: m_started(ogg_stream_init(&state, serial) == 0)
			{
			}

			~OggStream()
			{
				if (m_started)
				{
					ogg_stream_clear(&state);
				}
			}

			OggStream(const OggStream&) = delete;

			OggStream& operator=(const OggStream&) = delete;

			[[nodiscard]] bool started() const noexcept { return m_started; }

			ogg_stream_state state{};

		private:
			bool m_started;
		};

		// The paging state of one encode: pages go out by segment count and by delay.
		struct Pager
		{
			OggStream& stream;

			IWriter& writer;

			int64 lastPageGranule = 0;

			int32 pendingSegments = 0;

			[[nodiscard]] bool write(const ogg_page& page)
			{
				if (ogg_page_packets(&page) > 0)
				{
					lastPageGranule = ogg_page_granulepos(&page);
				}
				// Byte 26 of an Ogg page header is its segment count, so this removes the segments
				// that just left the stream.
				pendingSegments -= page.header[26];
				return detail::WriteWholeOggPage(page, writer);
			}

			// Writes pages while the condition asks for them and one comes out; false on a short write.
			template <class Condition>
			[[nodiscard]] bool forceWhile(Condition condition)
			{
				ogg_page page;
				// Flushing emits a page even when it is not full, so only the condition and an
				// empty stream stop the loop.
				while (condition() && ogg_stream_flush_fill(&stream.state, &page, MaxPageBytes))
				{
					if (!write(page))
					{
						return false;
					}
				}
				return true;
			}
		};

		[[nodiscard]] bool PutPacket(OggStream& stream, uint8* data, const size_t bytes, const int64 granule, const int64 number,
			const bool first, const bool last)
		{
			ogg_packet packet{};
			packet.packet = data;
			packet.bytes = static_cast<long>(bytes);
			packet.b_o_s = first ? 1 : 0;
			packet.e_o_s = last ? 1 : 0;
			packet.granulepos = granule;
			packet.packetno = number;
			return ogg_stream_packetin(&stream.state, &packet) == 0;
		}
	}

	namespace detail
	{
		Wave DecodeOpus(IReader& reader)
		{
			if (!reader.isOpened())
			{
				return {};
			}
			const Array<uint8> data = ReadToEnd(reader);
			int error = 0;
			const std::unique_ptr<OggOpusFile, DecoderDeleter> file(op_open_memory(data.data(), data.size(), &error));
			if (!file)
			{
				return {};
			}
			Wave wave(0, 48000);
			try
			{
				// A negative op_pcm_total becomes a reservation of 0.
				wave.reserve(static_cast<size_t>(std::max<ogg_int64_t>(op_pcm_total(file.get(), -1), 0)));
			}
			catch (const std::exception&)
			{
				// A forged length: grow as the samples come instead.
			}
			// 11520 int16 values hold 5760 stereo samples, which is 120 ms at 48 kHz.
			opus_int16 buffer[11520];
			for (;;)
			{
				// got counts samples per channel. 0 or a negative value ends the loop, and the
				// samples decoded so far are kept.
				const int got = op_read_stereo(file.get(), buffer, static_cast<int>(std::size(buffer)));
				if (got <= 0)
				{
					break;
				}
				wave.append(reinterpret_cast<const WaveSample*>(buffer), static_cast<size_t>(got));
			}
			return wave;
		}

		size_t WriteOpusHead(const OpusHeader& header, uint8* buffer, const size_t capacity)
		{
			size_t length = 0;
			// Appends the low bytes of value little-endian, and refuses when fewer than that many
			// bytes remain in the buffer.
			const auto put = [&](const uint64 value, const size_t bytes) {
				if (capacity - length < bytes)
				{
					return false;
				}
				for (size_t i = 0; i < bytes; ++i)
				{
					buffer[length++] = static_cast<uint8>(value >> (8 * i));
				}
				return true;
			};
			if (capacity < 8)
			{
				return 0;
			}
			std::memcpy(buffer, "OpusHead", 8);
			length = 8;
			// Writes version 1, then channels, pre-skip, input rate, gain and mapping family, 19
			// bytes in all when capacity allows.
			const bool fits = put(1, 1) && put(header.channels, 1) && put(header.preskip, 2) && put(header.inputSampleRate, 4)
				&& put(static_cast<uint16>(header.gain), 2) && put(header.channelMapping, 1);
			return fits ? length : 0;
		}

		bool OpusTagsInit(std::vector<uint8>& packet, const char* vendor)
		{
			try
			{
				const std::string_view text(vendor);
				packet.clear();
				// Reserves room for the magic, the vendor length, the vendor and the comment
				// count.
				packet.reserve(8 + 4 + text.size() + 4);
				packet.insert(packet.end(), { 'O', 'p', 'u', 's', 'T', 'a', 'g', 's' });
				PutLE(packet, static_cast<uint32>(text.size()));
				packet.insert(packet.end(), text.begin(), text.end());
				PutLE(packet, 0);
				return true;
			}
			catch (const std::bad_alloc&)
			{
				packet.clear();
				return false;
			}
		}

		bool OpusTagsAdd(std::vector<uint8>& packet, const char* tag, const char* value)
		{
			const std::string_view name(tag), text(value);
			// The comment count sits after the 8-byte magic, the 4-byte vendor length and the
			// vendor. A packet shorter than 16 bytes, or one whose vendor length reaches past its
			// end, is refused.
			const size_t countAt = packet.size() >= 16 ? 12 + (packet[8] | packet[9] << 8 | packet[10] << 16 | size_t(packet[11]) << 24) : 0;
			if (countAt == 0 || countAt + 4 > packet.size())
			{
				return false;
			}
			try
			{
				// Works on a copy, so a bad_alloc leaves the packet unchanged.
				std::vector<uint8> grown(packet);
				PutLE(grown, static_cast<uint32>(name.size() + 1 + text.size()));
				grown.insert(grown.end(), name.begin(), name.end());
				grown.push_back('=');
				grown.insert(grown.end(), text.begin(), text.end());
				uint32 count = 0;
				// Reads the comment count, adds one and writes it back in place.
				std::memcpy(&count, grown.data() + countAt, 4);
				++count;
				std::memcpy(grown.data() + countAt, &count, 4);
				packet.swap(grown);
				return true;
			}
			catch (const std::bad_alloc&)
			{
				return false;
			}
		}

		uint32 OpusReadFrames(const Wave& wave, float* out, const uint32 wanted, uint32& tailLeft, int64& total,
			WaveStretcher& stretcher, size_t& readPos)
		{
			const uint32 available = stretcher.numSamples();
			// Enough resampled samples are already waiting, so a whole frame is handed out.
			if (available >= wanted)
			{
				const uint32 got = stretcher.receiveSamplesFloat(out, wanted);
				total += got;
				return wanted;
			}
			uint32 got = stretcher.receiveSamplesFloat(out, available);
			total += got;

			if (!stretcher.isFlushed())
			{
				// Feeds the stretcher 1024 Wave samples at a time until a frame is ready. The
				// final chunk is marked last so that the stretcher flushes.
				while (got + stretcher.numSamples() < wanted)
				{
					const size_t count = std::min<size_t>(1024, wave.size() - readPos);
					const bool last = readPos + count == wave.size();
					stretcher.putSamples(wave.data() + readPos, static_cast<uint32>(count), last);
					readPos += count;
					if (last)
					{
						break;
					}
				}
				const uint32 ready = stretcher.numSamples();
				if (got + ready >= wanted)
				{
					total += stretcher.receiveSamplesFloat(out + size_t(got) * 2, wanted - got);
					return wanted;
				}
				const uint32 taken = stretcher.receiveSamplesFloat(out + size_t(got) * 2, ready);
				total += taken;
				got += taken;
			}

			// The tail flushes the encoder's delay out with silence.
			std::fill(out + size_t(got) * 2, out + size_t(wanted) * 2, 0.0f);
			// When the silence needed fits inside the remaining tail, the frame is cut short at
			// got + tailLeft, which tells the caller it is the last frame. For example, got 100,
			// tailLeft 200 and wanted 960 return 300.
			if (wanted - got >= tailLeft)
			{
				const uint32 filled = got + tailLeft;
				tailLeft = 0;
				return filled;
			}
			tailLeft -= wanted - got;
			return wanted;
		}

		bool EncodeOpus(const Wave& wave, IWriter& writer, const int32 kbitPerSec)
		{
			// Clamped first, so 4 becomes 6000 bit/s and 320 becomes 256000.
			const int32 bitRate = std::clamp(kbitPerSec, 6, 256) * 1000;
			if (!writer.isOpened())
			{
				return false;
			}
			const int32 codingRate = CodingRate(wave.samplingRate());
			const uint32 frame = FrameLength(codingRate);
			// Granule units per frame: 960 frames are 960 at 48 kHz and 1920 at 24 kHz, and 240
			// frames at 12 kHz are 960.
			const int64 granuleStep = int64(frame) * GranuleRate / codingRate;
			WaveStretcher stretcher(wave.samplingRate());
			// Rate 1 and pitch 0 leave tempo and pitch unchanged and only resample to codingRate.
			stretcher.setParameters(1.0, 0.0, static_cast<uint32>(codingRate));

			std::vector<uint8> tags;
			if (!OpusTagsInit(tags, opus_get_version_string()))
			{
				return false;
			}
			OpusTagsAdd(tags, "ENCODER", "Brix January 2016");

			int streams = 0, coupled = 0, error = 0;
			unsigned char mapping[2] = {};
			// Two channels with mapping family 0. The returned stream count sizes the packet
			// buffer.
			const std::unique_ptr<OpusMSEncoder, EncoderDeleter> encoder(opus_multistream_surround_encoder_create(
				codingRate, 2, 0, &streams, &coupled, mapping, OPUS_APPLICATION_AUDIO, &error));
			if (!encoder || error != OPUS_OK)
			{
				return false;
			}
			std::vector<uint8> packet(size_t(PacketBufferBytes) * static_cast<size_t>(std::max(streams, 1)));
			opus_int32 lookahead = 0;
			OpusMSEncoder* e = encoder.get();
			if (opus_multistream_encoder_ctl(e, OPUS_SET_BITRATE(bitRate)) != OPUS_OK
				|| opus_multistream_encoder_ctl(e, OPUS_SET_VBR(1)) != OPUS_OK
				|| opus_multistream_encoder_ctl(e, OPUS_SET_VBR_CONSTRAINT(0)) != OPUS_OK
				|| opus_multistream_encoder_ctl(e, OPUS_SET_COMPLEXITY(10)) != OPUS_OK
				|| opus_multistream_encoder_ctl(e, OPUS_SET_PACKET_LOSS_PERC(0)) != OPUS_OK
				|| opus_multistream_encoder_ctl(e, OPUS_SET_LSB_DEPTH(16)) != OPUS_OK
				|| opus_multistream_encoder_ctl(e, OPUS_GET_LOOKAHEAD(&lookahead)) != OPUS_OK)
			{
				return false;
			}
			// Lookahead is counted in coding-rate samples and pre-skip in 48 kHz samples. A
			// lookahead of 156 at 24 kHz gives a pre-skip of 312, and tailLeft converts that back
			// to 156 samples of silence to push through.
			const uint16 preskip = static_cast<uint16>(double(GranuleRate) / codingRate * lookahead);
			uint32 tailLeft = static_cast<uint32>(double(codingRate) / GranuleRate * preskip);

			OggStream stream(NewOggSerial());
			if (!stream.started())
			{
				return false;
			}
			Pager pager{ stream, writer };
			uint8 head[100];
			OpusHeader header;
			header.preskip = preskip;
			header.inputSampleRate = static_cast<uint32>(codingRate);
			const size_t headLength = WriteOpusHead(header, head, sizeof(head));
			const auto always = [] { return true; };
			// OpusHead has the first page to itself, and the audio starts on a new page.
			if (!PutPacket(stream, head, headLength, 0, 0, true, false) || !pager.forceWhile(always)
				|| !PutPacket(stream, tags.data(), tags.size(), 0, 1, false, false) || !pager.forceWhile(always))
			{
				return false;
			}

			std::vector<float> input(size_t(frame) * 2);
			int64 encoderGranule = 0, total = 0, packetNumber = 2;
			size_t readPos = 0;
			// One frame is read ahead. -1 means nothing is waiting; any other value is the sample
			// count already in input, so the packet being encoded can know whether it is the last.
			int64 pending = -1;
			bool inputEnded = false, last = false;
			while (!last)
			{
				uint32 count = 0;
				if (pending < 0)
				{
					count = OpusReadFrames(wave, input.data(), frame, tailLeft, total, stretcher, readPos);
					// A short frame means the tail has run out.
					last = count < frame;
				}
				else
				{
					count = static_cast<uint32>(pending);
				}
				last = last || inputEnded;
				// Zeros the frame past the samples read, so the encoder always gets a full frame.
				std::fill(input.begin() + size_t(count) * 2, input.end(), 0.0f);

				const opus_int32 bytes = opus_multistream_encode_float(e, input.data(), static_cast<int>(frame), packet.data(),
					static_cast<opus_int32>(packet.size()));
				if (bytes < 0)
				{
					// A stream without its end would pass for a whole one.
					return false;
				}
				encoderGranule += granuleStep;
				const int32 segments = (bytes + 255) / 255;
				// Before the packet is queued, pages are flushed while it would push the queue
				// over 255 segments, or while the audio already waiting spans more than
				// MaxPageDelay. A packet of more than 255 segments fits no single page, so it
				// never passes the segment test.
				if (!pager.forceWhile([&] {
						return (segments <= 255 && pager.pendingSegments + segments > 255)
							|| encoderGranule - pager.lastPageGranule > MaxPageDelay;
					}))
				{
					return false;
				}

				if (!last)
				{
					// The read-ahead decides what is last. No samples at all makes this packet the
					// last now, and a short read makes the next one last.
					pending = OpusReadFrames(wave, input.data(), frame, tailLeft, total, stretcher, readPos);
					inputEnded = pending < frame;
					last = pending == 0;
				}
				else
				{
					pending = -1;
				}

				// The last packet's granule marks the true end: the Wave samples taken, converted
				// from the coding rate to 48 kHz and rounded up, plus pre-skip. For example, 1000
				// samples at 24 kHz give 2000 + preskip. Every other packet takes the running
				// frame granule.
				const int64 granule = last ? (total * GranuleRate + codingRate - 1) / codingRate + preskip : encoderGranule;
				if (!PutPacket(stream, packet.data(), static_cast<size_t>(bytes), granule, packetNumber++, false, last))
				{
					return false;
				}
				pager.pendingSegments += segments;

				ogg_page page;
				for (;;)
				{
					// Pages are forced out at the end, when the next packet would push the delay
					// past MaxPageDelay, or when 255 segments wait. Otherwise only pages that
					// libogg counts as full come out.
					const bool force = last || encoderGranule + granuleStep - pager.lastPageGranule > MaxPageDelay
						|| pager.pendingSegments >= 255;
					const int got = force ? ogg_stream_flush_fill(&stream.state, &page, MaxPageBytes)
										  : ogg_stream_pageout_fill(&stream.state, &page, MaxPageBytes);
					if (!got)
					{
						break;
					}
					if (!pager.write(page))
					{
						return false;
					}
				}
			}
			return true;
		}
	}
}

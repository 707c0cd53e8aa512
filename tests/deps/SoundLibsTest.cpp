/*
 * Exercises the Ogg, Vorbis, Opus and opusfile libraries entirely in memory. EncodeVorbis builds a
 * stereo Ogg Vorbis stream of a 440 Hz tone. vorbisfile then decodes it back through ReadMemory, a
 * fread-style callback that advances a MemoryFile cursor over that string. The Opus test encodes
 * and decodes one frame directly, and the remaining tests check that each decoder rejects bytes
 * that are not its format.
 */
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>
#include <ogg/ogg.h>
#include <vorbis/codec.h>
#include <vorbis/vorbisenc.h>
#include <vorbis/vorbisfile.h>
#include <opus.h>
#include <opusfile.h>

namespace
{
	constexpr double Pi = 3.14159265358979323846;

	// An Ogg page on the wire is its header followed by its body.
	void AppendPage(std::string& out, const ogg_page& page)
	{
		out.append(reinterpret_cast<const char*>(page.header), static_cast<size_t>(page.header_len));
		out.append(reinterpret_cast<const char*>(page.body), static_cast<size_t>(page.body_len));
	}

	// A short stereo Ogg Vorbis stream of a tone, encoded in memory.
	std::string EncodeVorbis(int rate, int frames)
	{
		vorbis_info info;
		vorbis_info_init(&info);
		// Asks for quality 0.4 in variable bitrate mode with two channels; on failure an empty
		// string is returned, which the test treats as a failed encode.
		if (vorbis_encode_init_vbr(&info, 2, rate, 0.4f) != 0)
		{
			return {};
		}
		vorbis_comment comment;
		vorbis_comment_init(&comment);
		vorbis_dsp_state dsp;
		vorbis_analysis_init(&dsp, &info);
		vorbis_block block;
		vorbis_block_init(&dsp, &block);
		ogg_stream_state stream;
		// 1234 is the stream's serial number.
		ogg_stream_init(&stream, 1234);

		std::string out;
		ogg_packet header, commentHeader, codeHeader;
		vorbis_analysis_headerout(&dsp, &comment, &header, &commentHeader, &codeHeader);
		ogg_stream_packetin(&stream, &header);
		ogg_stream_packetin(&stream, &commentHeader);
		ogg_stream_packetin(&stream, &codeHeader);
		ogg_page page;
		// Flushing forces the three header packets out into pages before any audio packet enters
		// the stream, so audio starts on a page of its own.
		while (ogg_stream_flush(&stream, &page))
		{
			AppendPage(out, page);
		}

		float** buffer = vorbis_analysis_buffer(&dsp, frames);
		for (int i = 0; i < frames; ++i)
		{
			// The same half-amplitude tone goes into both channels.
			buffer[0][i] = buffer[1][i] = static_cast<float>(0.5 * std::sin(2 * Pi * 440 * i / rate));
		}
		vorbis_analysis_wrote(&dsp, frames);
		// Writing zero frames marks the end of input, so blockout also releases the final blocks.
		vorbis_analysis_wrote(&dsp, 0);
		ogg_packet packet;
		while (vorbis_analysis_blockout(&dsp, &block) == 1)
		{
			vorbis_analysis(&block, nullptr);
			vorbis_bitrate_addblock(&block);
			while (vorbis_bitrate_flushpacket(&dsp, &packet))
			{
				ogg_stream_packetin(&stream, &packet);
				// pageout returns a page only once enough data has built up; the flush after the
				// loop writes out what remains.
				while (ogg_stream_pageout(&stream, &page))
				{
					AppendPage(out, page);
				}
			}
		}
		while (ogg_stream_flush(&stream, &page))
		{
			AppendPage(out, page);
		}
		ogg_stream_clear(&stream);
		vorbis_block_clear(&block);
		vorbis_dsp_clear(&dsp);
		vorbis_comment_clear(&comment);
		vorbis_info_clear(&info);
		return out;
	}

	struct MemoryFile
	{
		const std::string* data;
		size_t position = 0;
	};

	size_t ReadMemory(void* target, size_t size, size_t count, void* source)
	{
		MemoryFile& file = *static_cast<MemoryFile*>(source);
		// Copies at most what is left after the cursor; once the cursor reaches the end, nothing
		// is copied.
		const size_t bytes = std::min(size * count, file.data->size() - file.position);
		std::memcpy(target, file.data->data() + file.position, bytes);
		file.position += bytes;
		// Like fread, returns the count of whole elements read, and 0 for a zero size instead of
		// dividing by zero. A return of zero tells vorbisfile the data has ended.
		return size ? bytes / size : 0;
	}
}

TEST(DepsVorbis, EncodesAndDecodesThroughVorbisfile)
{
	// 4410 frames is a tenth of a second at 44100 Hz.
	const int rate = 44100, frames = 4410;
	const std::string encoded = EncodeVorbis(rate, frames);
	ASSERT_FALSE(encoded.empty());

	MemoryFile file{ &encoded };
	// Only a read function is given; with no seek function, vorbisfile treats the data as a stream
	// it cannot seek.
	const ov_callbacks callbacks{ ReadMemory, nullptr, nullptr, nullptr };
	OggVorbis_File vorbis;
	ASSERT_EQ(ov_open_callbacks(&file, &vorbis, nullptr, 0, callbacks), 0);
	const vorbis_info* info = ov_info(&vorbis, -1);
	ASSERT_NE(info, nullptr);
	EXPECT_EQ(info->channels, 2);
	EXPECT_EQ(info->rate, rate);

	long decodedFrames = 0;
	float peak = 0;
	for (;;)
	{
		float** pcm = nullptr;
		int section = 0;
		// Returns frames per channel, at most 1024 here, zero at the end of the stream and a
		// negative code on error; pcm points into the decoder's own buffers.
		const long got = ov_read_float(&vorbis, &pcm, 1024, &section);
		ASSERT_GE(got, 0);
		if (got == 0)
		{
			break;
		}
		for (long i = 0; i < got; ++i)
		{
			peak = std::max(peak, std::abs(pcm[0][i]));
		}
		decodedFrames += got;
	}
	ov_clear(&vorbis);
	// The decoder must return exactly the frames that were encoded, with no padding and no loss.
	EXPECT_EQ(decodedFrames, frames);
	EXPECT_NEAR(peak, 0.5f, 0.1f);
}

TEST(DepsVorbis, RejectsDataThatIsNotOgg)
{
	const std::string junk(4096, 'x');
	MemoryFile file{ &junk };
	const ov_callbacks callbacks{ ReadMemory, nullptr, nullptr, nullptr };
	OggVorbis_File vorbis;
	// The 'x' bytes hold no Ogg page, so opening fails with a negative code.
	EXPECT_LT(ov_open_callbacks(&file, &vorbis, nullptr, 0, callbacks), 0);
}

TEST(DepsOpus, EncodesAndDecodesAFrame)
{
	// 960 samples is 20 ms at 48 kHz, a frame size Opus accepts.
	const int rate = 48000, frame = 960;
	int error = 0;
	OpusEncoder* encoder = opus_encoder_create(rate, 2, OPUS_APPLICATION_AUDIO, &error);
	ASSERT_EQ(error, OPUS_OK);
	std::vector<float> pcm(static_cast<size_t>(frame * 2));
	for (int i = 0; i < frame; ++i)
	{
		// Opus takes interleaved samples, so frame i fills slots 2i and 2i+1 with the same value.
		pcm[static_cast<size_t>(2 * i)] = pcm[static_cast<size_t>(2 * i + 1)] = static_cast<float>(0.3 * std::sin(2 * Pi * 440 * i / rate));
	}
	unsigned char packet[4000];
	// Returns the packet size in bytes, or a negative error code.
	const opus_int32 packetSize = opus_encode_float(encoder, pcm.data(), frame, packet, sizeof(packet));
	opus_encoder_destroy(encoder);
	ASSERT_GT(packetSize, 0);

	OpusDecoder* decoder = opus_decoder_create(rate, 2, &error);
	ASSERT_EQ(error, OPUS_OK);
	std::vector<float> decoded(static_cast<size_t>(frame * 2));
	// The return counts samples per channel, so a full frame decodes to 960.
	EXPECT_EQ(opus_decode_float(decoder, packet, packetSize, decoded.data(), frame, 0), frame);
	opus_decoder_destroy(decoder);
	EXPECT_NE(std::string(opus_get_version_string()).find("1.3.1"), std::string::npos);
}

TEST(DepsOpusfile, RejectsDataThatIsNotOpus)
{
	const std::vector<unsigned char> junk(256, 0x5A);
	int error = 0;
	// None of these calls finds the format in the repeated bytes: each reports OP_ENOTFORMAT, and
	// the file open also returns null.
	OggOpusFile* file = op_test_memory(junk.data(), junk.size(), &error);
	EXPECT_EQ(file, nullptr);
	EXPECT_EQ(error, OP_ENOTFORMAT);
	OpusHead head;
	EXPECT_EQ(opus_head_parse(&head, junk.data(), junk.size()), OP_ENOTFORMAT);
	EXPECT_EQ(op_test(nullptr, junk.data(), junk.size()), OP_ENOTFORMAT);
}

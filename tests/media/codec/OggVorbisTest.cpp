/*
 * Tests the engine's Ogg Vorbis encoder and decoder by round trips through memory, checking
 * length, rate, error, loop tags, failing writers and damaged input. Helpers call libvorbis and
 * libvorbisfile directly. One reads a stream's comment header back as a key map, and another
 * builds a mono stream, which the engine cannot write, so that the decoder's mono path is covered.
 */
#include <gtest/gtest.h>
#include <cmath>
#include <map>
#include <string>
#include <vector>
#include <vorbis/vorbisenc.h>
#include <vorbis/vorbisfile.h>
#include "engine/data/memory/MemoryWriter.h"
#include "engine/media/codec/OggVorbisCodec.h"
#include "engine/media/codec/OggPage.h"
#include "tests/media/support/MediaFixtures.h"

namespace brx
{
	namespace
	{
		// Quality defaults to 60, and no loop tags are written.
		[[nodiscard]] Wave RoundTrip(const Wave& wave, const int32 quality = 60)
		{
			MemoryWriter writer;
			EXPECT_TRUE(detail::EncodeOggVorbis(wave, writer, quality, std::nullopt));
			ByteArray reader = writer.toByteArray();
			// Detection by content: the format is left unspecified.
			return Wave(reader, AudioFormat::Unspecified);
		}

		size_t ReadBytes(void* target, const size_t size, const size_t count, void* source)
		{
			// Reads size * count bytes from the ByteArray and returns the number of bytes read, so
			// 0 marks the end of the data.
			return static_cast<size_t>(static_cast<ByteArray*>(source)->read(target, static_cast<int64>(size * count)));
		}

		// The comment header of a stream, through the library's own reader.
		[[nodiscard]] std::map<std::string, std::string> Comments(ByteArray& bytes)
		{
			std::map<std::string, std::string> result;
			OggVorbis_File file;
			// Only a read callback is given, so libvorbisfile opens the data as an unseekable
			// stream and reads it from the start.
			const ov_callbacks callbacks{ ReadBytes, nullptr, nullptr, nullptr };
			if (ov_open_callbacks(&bytes, &file, nullptr, 0, callbacks) != 0)
			{
				return result;
			}
			// -1 asks for the comments of the current logical stream.
			const vorbis_comment* comment = ov_comment(&file, -1);
			for (int i = 0; comment && i < comment->comments; ++i)
			{
				const std::string entry(comment->user_comments[i], static_cast<size_t>(comment->comment_lengths[i]));
				const size_t equals = entry.find('=');
				// An entry without '=' keeps its whole text as the key, and because npos + 1 wraps
				// to 0, also as the value.
				result[entry.substr(0, equals)] = entry.substr(equals + 1);
			}
			ov_clear(&file);
			return result;
		}

		// A mono stream made straight with the library: the engine writes only stereo.
		[[nodiscard]] ByteArray MonoVorbis(const std::vector<float>& samples, const int32 rate)
		{
			MemoryWriter out;
			vorbis_info info;
			vorbis_info_init(&info);
			// One channel at VBR quality 0.5; the header packets and the audio packets are written
			// to the same logical stream.
			vorbis_encode_init_vbr(&info, 1, rate, 0.5f);
			vorbis_comment comment;
			vorbis_comment_init(&comment);
			vorbis_dsp_state dsp;
			vorbis_analysis_init(&dsp, &info);
			vorbis_block block;
			vorbis_block_init(&dsp, &block);
			ogg_stream_state stream;
			ogg_stream_init(&stream, 7);
			ogg_packet packets[3];
			// The three Vorbis header packets (identification, comment and codebook) are queued
			// before any audio.
			vorbis_analysis_headerout(&dsp, &comment, &packets[0], &packets[1], &packets[2]);
			for (ogg_packet& p : packets)
			{
				ogg_stream_packetin(&stream, &p);
			}
			// Audio starts on a page of its own, or a seeking reader finds no audio.
			ogg_page page;
			while (ogg_stream_flush(&stream, &page))
			{
				detail::WriteOggPage(page, out);
			}
			float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(samples.size()));
			// A mono stream has a single channel buffer, so all samples go into buffer[0] in one
			// write.
			std::copy(samples.begin(), samples.end(), buffer[0]);
			vorbis_analysis_wrote(&dsp, static_cast<int>(samples.size()));
			// A zero-length write marks the end of input, so the blockout loop below drains the
			// last blocks, including the final packet.
			vorbis_analysis_wrote(&dsp, 0);
			ogg_packet packet;
			while (vorbis_analysis_blockout(&dsp, &block) == 1)
			{
				vorbis_analysis(&block, nullptr);
				vorbis_bitrate_addblock(&block);
				while (vorbis_bitrate_flushpacket(&dsp, &packet))
				{
					ogg_stream_packetin(&stream, &packet);
				}
			}
			// The final flush writes every remaining audio packet as pages.
			while (ogg_stream_flush(&stream, &page))
			{
				detail::WriteOggPage(page, out);
			}
			ogg_stream_clear(&stream);
			vorbis_block_clear(&block);
			vorbis_dsp_clear(&dsp);
			vorbis_comment_clear(&comment);
			vorbis_info_clear(&info);
			return out.toByteArray();
		}
	}

	TEST(OggVorbis, RoundTripKeepsLengthRateAndSides)
	{
		for (const uint32 rate : { 22050u, 44100u, 48000u })
		{
			// rate / 2 samples is half a second at each rate.
			const Wave wave = test::StereoTone(rate / 2, rate);
			const Wave back = RoundTrip(wave);
			ASSERT_EQ(back.size(), wave.size()) << rate;
			EXPECT_EQ(back.samplingRate(), rate);
			// Lossy, but well within a few percent of the 12000 and 9000 amplitudes.
			EXPECT_LT(test::RmsError(wave, back, wave.size()), 300.0) << rate;
		}
	}

	TEST(OggVorbis, ShortWavesKeepEverySample)
	{
		// One sample, a thousand, and one past 4096 check that no partial block is lost at the
		// end.
		for (const size_t count : { size_t(1), size_t(1000), size_t(4097) })
		{
			EXPECT_EQ(RoundTrip(test::StereoTone(count, 44100)).size(), count);
		}
		// The lowest quality still decodes to the whole length.
		EXPECT_EQ(RoundTrip(test::StereoTone(5000, 44100), 0).size(), 5000u);
	}

	TEST(OggVorbis, MonoStreamsFillBothSides)
	{
		std::vector<float> samples(3001);
		for (size_t i = 0; i < samples.size(); ++i)
		{
			// A 300 Hz tone at 0.4 of full scale, which is about 13107 after scaling by 32768.
			samples[i] = static_cast<float>(0.4 * std::sin(2 * test::Pi * 300 * static_cast<double>(i) / 32000));
		}
		ByteArray reader = MonoVorbis(samples, 32000);
		const Wave wave(reader, AudioFormat::OggVorbis);
		ASSERT_EQ(wave.size(), samples.size());
		EXPECT_EQ(wave.samplingRate(), 32000u);
		double error = 0;
		for (size_t i = 0; i < wave.size(); ++i)
		{
			// The mono channel must reach both sides exactly, and the error is measured in the
			// same 32768-scaled units.
			ASSERT_EQ(wave[i].left, wave[i].right) << i;
			error = std::max(error, std::abs(wave[i].left - samples[i] * 32768.0));
		}
		EXPECT_LT(error, 2000.0);
	}

	TEST(OggVorbis, LoopTagsAreWrittenAndChecked)
	{
		const Wave wave = test::StereoTone(3000, 44100);
		MemoryWriter writer;
		ASSERT_TRUE(detail::EncodeOggVorbis(wave, writer, 60, detail::LoopTags{ 1200, 1500 }));
		ByteArray looped = writer.toByteArray();
		const auto comments = Comments(looped);
		EXPECT_EQ(comments.at("ENCODER"), "Brix");
		EXPECT_EQ(comments.at("LOOPSTART"), "1200");
		EXPECT_EQ(comments.at("LOOPLENGTH"), "1500");

		ASSERT_TRUE(detail::EncodeOggVorbis(wave, writer, 60, std::nullopt));
		ByteArray plain = writer.toByteArray();
		EXPECT_EQ(Comments(plain).count("LOOPSTART"), 0u);

		// A start equal to the 3000-sample length, with zero length, is accepted.
		EXPECT_TRUE(detail::EncodeOggVorbis(wave, writer, 60, detail::LoopTags{ 3000, 0 }));
		MemoryWriter refused;
		// A start past the end is refused; 10 + 0xFFFFFFFF wraps to 9 in 32-bit arithmetic, yet
		// the tags are still expected to be refused.
		EXPECT_FALSE(detail::EncodeOggVorbis(wave, refused, 60, detail::LoopTags{ 3001, 0 }));
		EXPECT_FALSE(detail::EncodeOggVorbis(wave, refused, 60, detail::LoopTags{ 10, 0xFFFFFFFFu }));
		// Both refusals happen before any byte reaches the writer.
		EXPECT_EQ(refused.size(), 0);
	}

	TEST(OggVorbis, FailedWritesAreFailures)
	{
		const Wave wave = test::StereoTone(44100, 44100);
		MemoryWriter whole;
		ASSERT_TRUE(detail::EncodeOggVorbis(wave, whole, 60, std::nullopt));
		// In the headers, in the audio, and on the very last byte.
		for (const size_t limit : { size_t(20), size_t(5000), static_cast<size_t>(whole.size()) - 1 })
		{
			// whole.size() - 1 leaves out only the final byte, so the encoder must report even the
			// last page's failed write.
			test::LimitedWriter limited(limit);
			EXPECT_FALSE(detail::EncodeOggVorbis(wave, limited, 60, std::nullopt)) << limit;
		}
	}

	TEST(OggVorbis, DamagedStreamsGiveTheEmptyWave)
	{
		MemoryWriter writer;
		ASSERT_TRUE(detail::EncodeOggVorbis(test::StereoTone(20000, 44100), writer, 60, std::nullopt));
		std::vector<uint8> bytes(writer.data(), writer.data() + writer.size());

		// 60 bytes keep only the start of the header pages, so there is no audio to decode.
		std::vector<uint8> headerOnly(bytes.begin(), bytes.begin() + 60);
		ByteArray cut(headerOnly.data(), static_cast<int64>(headerOnly.size()));
		EXPECT_TRUE(Wave(cut, AudioFormat::OggVorbis).isEmpty());

		// 4096 bytes of 'x' contain no Ogg page at all.
		std::vector<uint8> junk(4096, 'x');
		ByteArray notOgg(junk.data(), static_cast<int64>(junk.size()));
		EXPECT_TRUE(Wave(notOgg, AudioFormat::OggVorbis).isEmpty());
	}
}

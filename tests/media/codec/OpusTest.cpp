/*
 * Tests the engine's Opus encoder by decoding its output and by splitting that output into Ogg
 * pages with libogg. The checks cover sample counts, the 48 kHz output rate, frequencies after
 * resampling, header fields, page granules, bit rate clamping, failing writers and saving by
 * extension. Tests on the Opus fixture run with a default test::SoundTouchStandIn alive; one test
 * builds it with false and expects no audio from the Wave. The header writers are compared byte by
 * byte with expected buffers.
 */
#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include <vector>
#include <ogg/ogg.h>
#include "engine/data/binary/BinaryReader.h"
#include "engine/data/memory/MemoryWriter.h"
#include "engine/media/codec/OpusCodec.h"
#include "engine/media/fft/CFFT.h"
#include "tests/media/support/SoundTouchStandIn.h"
#include "tests/support/TempFolder.h"

namespace brx
{
	namespace
	{
		// Holds one Ogg page as the tests need it: its body bytes, its granule position, the
		// number of packets that end on it, and its beginning- and end-of-stream flags.
		struct Page
		{
			std::vector<uint8> body;

			int64 granule;

			int32 packets;

			bool first;

			bool last;
		};

		// The pages of a stream, split with the library's own sync layer.
		[[nodiscard]] std::vector<Page> Pages(const MemoryWriter& writer)
		{
			std::vector<Page> pages;
			ogg_sync_state sync;
			ogg_sync_init(&sync);
			// The whole stream is copied into the sync buffer at once, so pageout returns every
			// complete page in order.
			char* buffer = ogg_sync_buffer(&sync, static_cast<long>(writer.size()));
			std::memcpy(buffer, writer.data(), static_cast<size_t>(writer.size()));
			ogg_sync_wrote(&sync, static_cast<long>(writer.size()));
			ogg_page page;
			while (ogg_sync_pageout(&sync, &page) == 1)
			{
				pages.push_back({ std::vector<uint8>(page.body, page.body + page.body_len), ogg_page_granulepos(&page),
					ogg_page_packets(&page), ogg_page_bos(&page) != 0, ogg_page_eos(&page) != 0 });
			}
			ogg_sync_clear(&sync);
			return pages;
		}

		[[nodiscard]] Wave Decode(MemoryWriter& writer)
		{
			ByteArray reader = writer.toByteArray();
			// Unspecified makes the decoder detect the format from the bytes.
			return Wave(reader, AudioFormat::Unspecified);
		}

		// The bin of the strongest frequency of one side over a window in the middle.
		[[nodiscard]] double PeakHz(const Wave& wave, const bool left)
		{
			std::vector<float> samples(4096);
			// Needs at least 4096 samples, because the 4096-sample window is centred on the
			// middle.
			const size_t start = wave.size() / 2 - 2048;
			for (size_t i = 0; i < samples.size(); ++i)
			{
				samples[i] = (left ? wave[start + i].left : wave[start + i].right) / 32768.0f;
			}
			CFFT fft;
			fft.init();
			const FFTResult result = fft.analyzeSamples(samples.data(), 4096, wave.samplingRate(), FFTSampleLength::SL4K);
			// The index of the strongest bin times the bin width in Hz gives the frequency.
			const uint32 peak = static_cast<uint32>(std::max_element(result.buffer, result.buffer + result.length) - result.buffer);
			return peak * result.resolution;
		}

		class Opus : public testing::Test
		{
		protected:
			test::SoundTouchStandIn m_stretching;
		};
	}

	TEST_F(Opus, RoundTripAt48kHzKeepsEverySample)
	{
		const Wave wave = test::StereoTone(48000, 48000);
		MemoryWriter writer;
		ASSERT_TRUE(detail::EncodeOpus(wave, writer, 96));
		const Wave back = Decode(writer);
		EXPECT_EQ(back.samplingRate(), 48000u);
		ASSERT_EQ(back.size(), wave.size());
		EXPECT_LT(test::RmsError(wave, back, wave.size()), 1000.0);
	}

	TEST_F(Opus, OtherRatesDecodeAt48kHzWithTheSameDuration)
	{
		for (const uint32 rate : { 44100u, 22050u, 16000u, 11025u, 8000u })
		{
			// One second at each rate, with 440 Hz on the left and 1000 Hz on the right, as the
			// peak checks below expect.
			const Wave wave = test::StereoTone(rate, rate, 440, 1000);
			MemoryWriter writer;
			ASSERT_TRUE(detail::EncodeOpus(wave, writer, 96)) << rate;
			const Wave back = Decode(writer);
			EXPECT_EQ(back.samplingRate(), 48000u);
			// One second should decode to about 48000 samples at 48 kHz, within 1%, which is 480
			// samples.
			EXPECT_NEAR(static_cast<double>(back.size()), 48000.0, 48000 * 0.01) << rate;
			EXPECT_NEAR(PeakHz(back, true), 440.0, 12.0) << rate;
			EXPECT_NEAR(PeakHz(back, false), 1000.0, 12.0) << rate;
		}
	}

	TEST_F(Opus, HeadersAndEndAreWhereDecodersLook)
	{
		const Wave wave = test::StereoTone(30000, 22050);
		MemoryWriter writer;
		ASSERT_TRUE(detail::EncodeOpus(wave, writer, 64));
		const std::vector<Page> pages = Pages(writer);
		ASSERT_GE(pages.size(), 3u);
		// OpusHead alone on the first page, at the coding rate of a 22050 Hz Wave.
		EXPECT_TRUE(pages[0].first);
		EXPECT_EQ(pages[0].body.size(), 19u);
		EXPECT_EQ(std::memcmp(pages[0].body.data(), "OpusHead", 8), 0);
		// The pre-skip sits in bytes 10–11 and the input rate in bytes 12–15, both little-endian.
		const uint16 preskip = static_cast<uint16>(pages[0].body[10] | pages[0].body[11] << 8);
		const uint32 inputRate = pages[0].body[12] | pages[0].body[13] << 8 | pages[0].body[14] << 16 | uint32(pages[0].body[15]) << 24;
		// The header records 24000, not the Wave's 22050.
		EXPECT_EQ(inputRate, 24000u);
		EXPECT_EQ(std::memcmp(pages[1].body.data(), "OpusTags", 8), 0);
		const std::string tags(pages[1].body.begin(), pages[1].body.end());
		EXPECT_NE(tags.find("ENCODER=Brix January 2016"), std::string::npos);
		EXPECT_EQ(pages[1].granule, 0);

		EXPECT_TRUE(pages.back().last);
		const Wave back = Decode(writer);
		// The final granule counts the pre-skip plus every decoded sample.
		EXPECT_EQ(pages.back().granule, static_cast<int64>(back.size()) + preskip);
		// 30000 samples at 22050 Hz come to about 65306 samples at 48 kHz.
		EXPECT_NEAR(static_cast<double>(back.size()), 30000.0 * 48000 / 22050, 100.0);
		// Pages from index 2 on hold audio; only the last one may carry end of stream, and each
		// granule step allows one second plus two 960-sample frames.
		for (size_t i = 2; i + 1 < pages.size(); ++i)
		{
			EXPECT_FALSE(pages[i].last);
			// No page waits for more than a second of audio.
			EXPECT_LE(pages[i + 1].granule - pages[i].granule, 48000 + 960 * 2);
		}
	}

	TEST_F(Opus, BitRateIsClamped)
	{
		const Wave wave = test::StereoTone(24000, 48000);
		const auto size = [&](const int32 kbit) {
			MemoryWriter writer;
			EXPECT_TRUE(detail::EncodeOpus(wave, writer, kbit));
			return writer.size();
		};
		// Rates below 6 and above 256 kbit/s give the same file sizes as those two ends, while the
		// two ends still differ from each other.
		EXPECT_EQ(size(3), size(6));
		EXPECT_EQ(size(500), size(256));
		EXPECT_LT(size(6), size(256));
	}

	TEST_F(Opus, AWaveShorterThanAFrameIsOneLastPacket)
	{
		MemoryWriter writer;
		ASSERT_TRUE(detail::EncodeOpus(test::StereoTone(100, 48000), writer, 96));
		const std::vector<Page> pages = Pages(writer);
		// A head page, a tags page, and one audio page whose single packet also ends the stream.
		ASSERT_EQ(pages.size(), 3u);
		EXPECT_EQ(pages[2].packets, 1);
		EXPECT_TRUE(pages[2].last);
		EXPECT_EQ(Decode(writer).size(), 100u);
	}

	TEST_F(Opus, FailedWritesAreFailures)
	{
		const Wave wave = test::StereoTone(48000, 48000);
		// 10 bytes fall inside the first page's 27-byte Ogg header, 60 falls past the 47-byte head
		// page (27 + 1 segment byte + 19), and 3000 falls in the audio.
		for (const size_t limit : { size_t(10), size_t(60), size_t(3000) })
		{
			test::LimitedWriter limited(limit);
			EXPECT_FALSE(detail::EncodeOpus(wave, limited, 96)) << limit;
		}
	}

	// The file kind comes from the extension; the codecs' own readers get the files back.
	TEST_F(Opus, SaveWritesVorbisAndOpusFiles)
	{
		test::TempFolder folder;
		const Wave wave = test::StereoTone(24000, 48000);
		for (const wchar_t* name : { L"tone.ogg", L"tone.opus" })
		{
			// save chooses the format from the file's extension.
			ASSERT_TRUE(wave.save(folder / name));
			BinaryReader reader(folder / name);
			// With an empty String as the path, detection relies on the content, which must agree
			// with the format of the extension.
			EXPECT_EQ(detail::DetectAudioFormat(reader, String()), detail::AudioFormatFromExtension(name));
			const Wave back(reader, AudioFormat::Unspecified);
			EXPECT_EQ(back.size(), wave.size());
		}
		// Media Foundation formats are not written here.
		EXPECT_FALSE(wave.save(folder / L"tone.mp3"));
	}

	TEST(OpusWithoutStretching, WritesOnlyTheTailAsTheEnd)
	{
		// Built with false and kept alive for the whole test.
		const test::SoundTouchStandIn missing(false);
		MemoryWriter writer;
		ASSERT_TRUE(detail::EncodeOpus(test::StereoTone(48000, 48000), writer, 96));
		const std::vector<Page> pages = Pages(writer);
		ASSERT_EQ(pages.size(), 3u);
		EXPECT_EQ(pages[2].packets, 1);
		EXPECT_TRUE(pages[2].last);
		// Nothing came from the Wave: the end granule is the pre-skip alone.
		EXPECT_TRUE(Decode(writer).isEmpty());
	}

	TEST(OpusHeaders, FieldsAreWrittenOnlyWhileTheyFit)
	{
		detail::OpusHeader header;
		header.preskip = 312;
		header.inputSampleRate = 48000;
		uint8 buffer[100] = {};
		// 19 is the full OpusHead size; the 100-byte buffer leaves room to spare.
		ASSERT_EQ(detail::WriteOpusHead(header, buffer, sizeof(buffer)), 19u);
		const uint8 expected[19] = { 'O', 'p', 'u', 's', 'H', 'e', 'a', 'd', 1, 2, 0x38, 0x01, 0x80, 0xBB, 0, 0, 0, 0, 0 };
		EXPECT_EQ(std::memcmp(buffer, expected, sizeof(expected)), 0);
		// One byte too small and nothing is written, so the result is 0.
		EXPECT_EQ(detail::WriteOpusHead(header, buffer, 18), 0u);

		std::vector<uint8> tags;
		// Init writes the magic, the vendor length, the vendor and a comment count of 0; Add
		// appends the length-prefixed "A=b" and raises the count to 1, all little-endian as the
		// expected bytes show.
		ASSERT_TRUE(detail::OpusTagsInit(tags, "lib"));
		ASSERT_TRUE(detail::OpusTagsAdd(tags, "A", "b"));
		const std::vector<uint8> expectedTags = { 'O', 'p', 'u', 's', 'T', 'a', 'g', 's', 3, 0, 0, 0, 'l', 'i', 'b', 1, 0, 0, 0, 3, 0, 0, 0, 'A', '=', 'b' };
		EXPECT_EQ(tags, expectedTags);
	}

	TEST(OpusDecode, DamagedStreamsGiveTheEmptyWave)
	{
		std::vector<uint8> junk(200, 0);
		// Only the capture pattern is real; the zeros after it do not form a page the decoder
		// accepts, so the result is the empty Wave.
		std::memcpy(junk.data(), "OggS", 4);
		ByteArray reader(junk.data(), static_cast<int64>(junk.size()));
		EXPECT_TRUE(Wave(reader, AudioFormat::Opus).isEmpty());
	}
}

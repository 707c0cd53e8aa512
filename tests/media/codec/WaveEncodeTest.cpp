/*
 * Checks the WAVE encoder in two ways. The first test encodes a 20000-frame stereo tone at 22050
 * Hz in three sample formats, reads every field of the 44-byte RIFF header back as little-endian
 * integers, then decodes the bytes with the Wave constructor and compares the samples within a
 * bound set for each format. The second test checks that EncodeWAVE returns false for an empty
 * Wave and for writers that stop taking bytes at several sizes. Each parameter row reaches the
 * test body through GetParam.
 */
#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include <vector>
#include "engine/data/memory/MemoryWriter.h"
#include "engine/media/sound/WAVECodec.h"
#include "tests/media/support/MediaFixtures.h"

namespace brx
{
	namespace
	{
		// One row of the parameter table. Its name also becomes the test's suffix, so it must be
		// unique and a valid identifier.
		struct WaveEncodeCase
		{
			std::string name;

			WAVEFormat format;

			// Expected header format tag: 1 for integer PCM and 3 for IEEE float, as the WAVE
			// format defines them.
			uint16 formatId;

			uint16 bits;

			// Largest difference after a round trip.
			int32 bound;
		};

		class WaveEncode : public testing::TestWithParam<WaveEncodeCase>
		{
		};

		// Assembles bytes least-significant first. For example, the bytes 0x44 and 0xAC give
		// 0xAC44, which is 44100. At most 4 bytes fit the uint32.
		[[nodiscard]] uint32 LE(const uint8* p, const int32 bytes)
		{
			uint32 value = 0;
			for (int32 i = 0; i < bytes; ++i)
			{
				value |= uint32(p[i]) << (8 * i);
			}
			return value;
		}
	}

	TEST_P(WaveEncode, WritesAHeaderAndReadsBack)
	{
		const WaveEncodeCase& c = GetParam();
		Wave wave = test::StereoTone(20000, 22050);
		// The first frame is set to the int16 extremes, so each format's round trip also covers
		// full scale.
		wave[0] = { 32767, -32768 };
		MemoryWriter writer;
		ASSERT_TRUE(detail::EncodeWAVE(wave, writer, c.format));

		const uint32 bytes = c.bits / 8u;
		// For Stereo16S this is 20000 frames × 2 channels × 2 bytes = 80000.
		const uint32 dataSize = 20000 * 2 * bytes;
		ASSERT_EQ(writer.size(), int64(dataSize) + 44);
		const uint8* h = writer.data();
		EXPECT_EQ(std::memcmp(h, "RIFF", 4), 0);
		// The RIFF size counts everything after its own 8 bytes: 36 header bytes plus the data,
		// which is 80036 for 16-bit.
		EXPECT_EQ(LE(h + 4, 4), dataSize + 36);
		EXPECT_EQ(std::memcmp(h + 8, "WAVEfmt ", 8), 0);
		EXPECT_EQ(LE(h + 16, 4), 16u);
		EXPECT_EQ(LE(h + 20, 2), c.formatId);
		EXPECT_EQ(LE(h + 22, 2), 2u);
		EXPECT_EQ(LE(h + 24, 4), 22050u);
		// Byte rate is the sampling rate times the block align. For 16-bit that is 22050 × 4 =
		// 88200.
		EXPECT_EQ(LE(h + 28, 4), 22050u * bytes * 2);
		EXPECT_EQ(LE(h + 32, 2), bytes * 2);
		EXPECT_EQ(LE(h + 34, 2), c.bits);
		EXPECT_EQ(std::memcmp(h + 36, "data", 4), 0);
		EXPECT_EQ(LE(h + 40, 4), dataSize);

		ByteArray reader = writer.toByteArray();
		const Wave back(reader, AudioFormat::Unspecified);
		ASSERT_EQ(back.size(), wave.size());
		EXPECT_EQ(back.samplingRate(), 22050u);
		int32 worst = 0;
		for (size_t i = 0; i < wave.size(); ++i)
		{
			// Keeps the largest per-channel difference. The table allows 255 for 8-bit, whose step
			// is 256 in 16-bit units, 0 for 16-bit, and 1 for float rounding.
			worst = std::max({ worst, std::abs(wave[i].left - back[i].left), std::abs(wave[i].right - back[i].right) });
		}
		EXPECT_LE(worst, c.bound);
	}

	// The lambda names each instance after its case, as in
	// WaveEncode.WritesAHeaderAndReadsBack/Stereo16S.
	INSTANTIATE_TEST_SUITE_P(Wave, WaveEncode,
		testing::Values(WaveEncodeCase{ "Stereo8U", WAVEFormat::Stereo8U, 1, 8, 255 }, WaveEncodeCase{ "Stereo16S", WAVEFormat::Stereo16S, 1, 16, 0 },
			WaveEncodeCase{ "Stereo32F", WAVEFormat::Stereo32F, 3, 32, 1 }),
		[](const testing::TestParamInfo<WaveEncodeCase>& info) { return info.param.name; });

	TEST(WaveEncode, RefusesEmptyWavesAndFailedWrites)
	{
		MemoryWriter writer;
		// The empty Wave is refused before any byte is written.
		EXPECT_FALSE(detail::EncodeWAVE(Wave(), writer, WAVEFormat::Stereo16S));
		EXPECT_EQ(writer.size(), 0);

		const Wave wave = test::StereoTone(20000, 44100);
		// A full disk in the header, in the one-piece 16-bit data and in a converted piece.
		for (const size_t limit : { size_t(10), size_t(44), size_t(1000), size_t(44 + 16384 * 2 + 5) })
		{
			// Every limit is below the smallest full file, 40044 bytes for 8-bit, so each format
			// must report the failed write.
			for (const WAVEFormat format : { WAVEFormat::Stereo8U, WAVEFormat::Stereo16S, WAVEFormat::Stereo32F })
			{
				test::LimitedWriter limited(limit);
				EXPECT_FALSE(detail::EncodeWAVE(wave, limited, format)) << limit << " " << static_cast<int32>(format);
			}
		}
	}
}

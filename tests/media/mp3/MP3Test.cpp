#include <gtest/gtest.h>
#include <vector>
#include "engine/data/memory/ByteArray.h"
#include "engine/media/mp3/CMP3.h"
#include "engine/media/sound/Wave.h"
#include "tests/media/support/MediaFixtures.h"
#include "tests/support/LogCapture.h"

namespace brx
{
	namespace
	{
		// Silent frames: a frame header followed by zeros, whose side information asks for no data.
		// header: FF FB (MPEG-1 Layer III) or FF F3 (MPEG-2), then bit rate/rate and channel mode bytes.
		[[nodiscard]] std::vector<uint8> SilentFrames(const uint8 version, const uint8 rateByte, const uint8 modeByte, const size_t frameBytes,
			const size_t count)
		{
			std::vector<uint8> bytes;
			for (size_t i = 0; i < count; ++i)
			{
				const size_t at = bytes.size();
				bytes.resize(at + frameBytes, 0);
				bytes[at] = 0xFF;
				bytes[at + 1] = version;
				bytes[at + 2] = rateByte;
				bytes[at + 3] = modeByte;
			}
			return bytes;
		}

		class MP3 : public testing::Test
		{
		protected:
			void SetUp() override { ASSERT_TRUE(m_mp3.init()); }

			test::LogCapture m_log;

			CMP3 m_mp3{ test::RuntimeLibrary(L"libmpg123\\libmpg123-0.dll") };
		};
	}

	TEST(MP3Library, AbsentLibraryIsUnavailableAndSilent)
	{
		test::LogCapture log;
		CMP3 mp3(L"C:\\no such folder\\libmpg123-0.dll");
		EXPECT_FALSE(mp3.init());
		EXPECT_FALSE(mp3.isAvailable());
		EXPECT_TRUE(log.lines().empty());

		// Without the component an MP3 stream does not decode here.
		detail::MP3Component = &mp3;
		std::vector<uint8> frames = SilentFrames(0xFB, 0x90, 0x00, 417, 10);
		ByteArray reader(frames.data(), static_cast<int64>(frames.size()));
		EXPECT_TRUE(Wave(reader, AudioFormat::Unspecified).isEmpty());
		detail::MP3Component = nullptr;
	}

	TEST_F(MP3, StereoFramesDecodeToTheirLength)
	{
		EXPECT_TRUE(m_mp3.isAvailable());
		EXPECT_TRUE(m_log.contains(L"MP3 デコーダーは libmpg123 を使用します。"));
		// 128 kbit/s at 44100 Hz: 417-byte frames of 1152 samples.
		std::vector<uint8> frames = SilentFrames(0xFB, 0x90, 0x00, 417, 20);
		detail::MP3Component = &m_mp3;
		ByteArray reader(frames.data(), static_cast<int64>(frames.size()));
		const Wave wave(reader, AudioFormat::Unspecified);
		detail::MP3Component = nullptr;
		EXPECT_EQ(wave.samplingRate(), 44100u);
		EXPECT_EQ(wave.size(), 20u * 1152);
	}

	TEST_F(MP3, MonoAt22050KeepsItsRate)
	{
		// MPEG-2 at 64 kbit/s and 22050 Hz, single channel: 208-byte frames of 576 samples.
		std::vector<uint8> frames = SilentFrames(0xF3, 0x80, 0xC0, 208, 30);
		ByteArray reader(frames.data(), static_cast<int64>(frames.size()));
		const Wave wave = m_mp3.decode(reader);
		EXPECT_EQ(wave.samplingRate(), 22050u);
		EXPECT_EQ(wave.size(), 30u * 576);
		for (const WaveSample& s : wave)
		{
			ASSERT_EQ(s.left, s.right);
		}
	}

	TEST_F(MP3, StreamsThatAreNotMP3GiveTheEmptyWave)
	{
		for (const std::vector<uint8>& bytes : { std::vector<uint8>(), std::vector<uint8>(5000, 0x41), std::vector<uint8>{ 0xFF, 0xFB, 0x90 } })
		{
			ByteArray reader(bytes.data(), static_cast<int64>(bytes.size()));
			EXPECT_TRUE(m_mp3.decode(reader).isEmpty()) << bytes.size();
		}
		ByteArray unopened;
		EXPECT_TRUE(m_mp3.decode(unopened).isEmpty());
	}
}

#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>
#include "engine/data/memory/ByteArray.h"
#include "engine/media/sound/AudioFormat.h"
#include "engine/media/sound/Wave.h"
#include "tests/support/LogCapture.h"
#include "tests/support/RiffBytes.h"

namespace brx
{
	namespace
	{
		using namespace std::literals;
		using test::RiffBytes;
		using test::Samples16;

		using Frames = std::vector<std::pair<int16, int16>>;

		[[nodiscard]] ByteArray Reader(const std::vector<uint8>& bytes)
		{
			return ByteArray(bytes.data(), static_cast<int64>(bytes.size()));
		}

		[[nodiscard]] Frames FramesOf(const Wave& wave)
		{
			Frames frames;
			for (const WaveSample& s : wave)
			{
				frames.emplace_back(s.left, s.right);
			}
			return frames;
		}

		[[nodiscard]] std::vector<uint8> Floats(const std::vector<float>& values)
		{
			std::vector<uint8> out(values.size() * sizeof(float));
			std::memcpy(out.data(), values.data(), out.size());
			return out;
		}

		struct DecodeCase
		{
			std::string name;

			std::vector<uint8> file;

			uint32 rate;

			Frames frames;
		};

		// Detection from the bytes is part of every case: the format is left unspecified.
		std::vector<DecodeCase> DecodeCases()
		{
			return {
				{ "Unsigned8Mono", RiffBytes().format(1, 1, 22050, 8).chunk("data", { 0, 255, 128 }).bytes(), 22050,
					{ { -32768, -32768 }, { 32512, 32512 }, { 0, 0 } } },
				{ "Unsigned8Stereo", RiffBytes().format(1, 2, 8000, 8).chunk("data", { 0, 255, 128, 129 }).bytes(), 8000,
					{ { -32768, 32512 }, { 0, 256 } } },
				{ "Signed16Mono", RiffBytes().format(1, 1, 44100, 16).chunk("data", Samples16({ -2, 1000, 32767 })).bytes(), 44100,
					{ { -2, -2 }, { 1000, 1000 }, { 32767, 32767 } } },
				{ "Signed16Stereo", RiffBytes().format(1, 2, 48000, 16).chunk("data", Samples16({ 1, -1, 32767, -32768 })).bytes(), 48000,
					{ { 1, -1 }, { 32767, -32768 } } },
				// -1 and -255 round toward zero to silence; the extremes reach the 16-bit extremes.
				{ "Signed24Stereo",
					RiffBytes().format(1, 2, 96000, 24)
						.chunk("data", { 0xFF, 0xFF, 0xFF, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 0x00, 0x00, 0x80 }).bytes(),
					96000, { { 0, -1 }, { 32767, -32768 } } },
				{ "Float32Mono", RiffBytes().format(3, 1, 44100, 32).chunk("data", Floats({ 0.5f, -1.0f })).bytes(), 44100,
					{ { 16383, 16383 }, { -32767, -32767 } } },
				// Chunks before "fmt " are passed over by their exact (odd) size; an 18-byte "fmt " has its tail skipped.
				{ "SkipsOtherChunksAndLongFormat",
					RiffBytes().chunk("LIST", { 1, 2, 3 }).format(1, 1, 44100, 16, 2).chunk("fact", { 0, 0, 0, 0 })
						.chunk("data", Samples16({ 7 })).bytes(),
					44100, { { 7, 7 } } },
				// Only the width decides below 32 bits.
				{ "ExtensibleSigned16", RiffBytes().format(0xFFFE, 2, 44100, 16, 24).chunk("data", Samples16({ 3, 4 })).bytes(), 44100,
					{ { 3, 4 } } },
				{ "RateClampedToMinimum", RiffBytes().format(1, 1, 2000, 16).chunk("data", Samples16({ 9 })).bytes(), 4000, { { 9, 9 } } },
				// A data chunk that claims more than the file holds keeps its declared length, padded with silence.
				{ "TruncatedStereo16", RiffBytes().format(1, 2, 44100, 16).chunk("data", Samples16({ 5, 6 }), 12).bytes(), 44100,
					{ { 5, 6 }, { 0, 0 }, { 0, 0 } } },
				{ "TruncatedMono8", RiffBytes().format(1, 1, 44100, 8).chunk("data", { 255, 0 }, 4).bytes(), 44100,
					{ { 32512, 32512 }, { -32768, -32768 }, { 0, 0 }, { 0, 0 } } },
				// A partial frame at the end is dropped.
				{ "PartialFrameIgnored", RiffBytes().format(1, 2, 44100, 16).chunk("data", Samples16({ 1, 2, 3 })).bytes(), 44100,
					{ { 1, 2 } } },
			};
		}

		class WaveDecode : public testing::TestWithParam<DecodeCase>
		{
		};
	}

	TEST_P(WaveDecode, ReadsSamplesAsStereo16)
	{
		const DecodeCase& c = GetParam();
		test::LogCapture log;
		ByteArray reader = Reader(c.file);
		const Wave wave(reader, AudioFormat::Unspecified);
		EXPECT_EQ(FramesOf(wave), c.frames);
		EXPECT_EQ(wave.samplingRate(), c.rate);
		EXPECT_TRUE(log.lines().empty());
	}

	INSTANTIATE_TEST_SUITE_P(Wave, WaveDecode, testing::ValuesIn(DecodeCases()),
		[](const testing::TestParamInfo<DecodeCase>& info) { return info.param.name; });

	namespace
	{
		struct MalformedCase
		{
			std::string name;

			std::vector<uint8> file;

			AudioFormat format;

			std::vector<String> messages;
		};

		std::vector<MalformedCase> MalformedCases()
		{
			const auto wave = AudioFormat::WAVE;
			std::vector<uint8> shortFormat = RiffBytes().chunk("fmt ", { 1, 0, 2, 0, 0x44, 0xAC }, 16).bytes();
			return {
				{ "ShorterThanHeader", { 'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V' }, wave, {} },
				{ "NotWaveForm", RiffBytes("AVI ").format(1, 2, 44100, 16).bytes(), wave, { L"#62" } },
				{ "NoFormatChunk", RiffBytes().chunk("LIST", { 0, 0 }).bytes(), wave, { L"#63" } },
				// A chunk claiming more than is left ends the search.
				{ "ChunkPastTheEnd", RiffBytes().chunk("LIST", { 0, 0 }, 1000).format(1, 1, 44100, 16).bytes(), wave, { L"#63" } },
				{ "FormatRecordCutShort", shortFormat, wave, {} },
				// "data" before "fmt " was passed over; the search after "fmt " finds none.
				{ "DataBeforeFormat", RiffBytes().chunk("data", Samples16({ 1, 1 })).format(1, 2, 44100, 16).bytes(), wave, { L"#64" } },
				{ "Integer32", RiffBytes().format(1, 2, 44100, 32).chunk("data", Samples16({ 1, 1 })).bytes(), wave,
					{ L"#65", L"Format ID: 1, Channels: 2, bitsWidth: 32" } },
				{ "ExtensibleFloat", RiffBytes().format(0xFFFE, 1, 44100, 32, 24).chunk("data", Floats({ 0.5f })).bytes(), wave,
					{ L"#65", L"Format ID: 65534, Channels: 1, bitsWidth: 32" } },
				{ "ThreeChannels", RiffBytes().format(1, 3, 44100, 16).chunk("data", Samples16({ 1, 1, 1 })).bytes(), wave,
					{ L"#65", L"Format ID: 1, Channels: 3, bitsWidth: 16" } },
				{ "Width12", RiffBytes().format(1, 1, 44100, 12).chunk("data", Samples16({ 1 })).bytes(), wave,
					{ L"#65", L"Format ID: 1, Channels: 1, bitsWidth: 12" } },
				{ "RiffShorterThanDetection", { 'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E' }, AudioFormat::Unspecified, {} },
				{ "OggWithoutCodec", [] {
					 std::vector<uint8> ogg(64, 0);
					 std::memcpy(ogg.data(), "OggS", 4);
					 return ogg;
				 }(),
					AudioFormat::Unspecified, {} },
			};
		}

		class WaveMalformed : public testing::TestWithParam<MalformedCase>
		{
		};
	}

	TEST_P(WaveMalformed, GivesTheEmptyWave)
	{
		const MalformedCase& c = GetParam();
		test::LogCapture log;
		log.setMessageText(66, L"Format ID: {}, Channels: {}, bitsWidth: {}");
		ByteArray reader = Reader(c.file);
		const Wave wave(reader, c.format);
		EXPECT_TRUE(wave.isEmpty());
		EXPECT_EQ(wave.samplingRate(), 44100u);
		EXPECT_EQ(log.texts(), c.messages);
		for (const test::LogCapture::Line& line : log.lines())
		{
			EXPECT_EQ(line.level, LogLevel::Fail);
		}
	}

	INSTANTIATE_TEST_SUITE_P(Wave, WaveMalformed, testing::ValuesIn(MalformedCases()),
		[](const testing::TestParamInfo<MalformedCase>& info) { return info.param.name; });

	TEST(Wave, UnopenedReaderGivesTheEmptyWave)
	{
		ByteArray unopened;
		EXPECT_TRUE(Wave(unopened, AudioFormat::WAVE).isEmpty());
		EXPECT_EQ(detail::DetectAudioFormat(unopened, L"a.mp3"), AudioFormat::Unspecified);
	}

	TEST(Wave, SamplingRateIsClamped)
	{
		const Wave silent(3);
		EXPECT_EQ(FramesOf(silent), Frames(3, { 0, 0 }));
		EXPECT_EQ(silent.samplingRate(), 44100u);
		EXPECT_EQ(Wave(1, 2000).samplingRate(), 4000u);
		Wave wave;
		wave.setSamplingRate(500000);
		EXPECT_EQ(wave.samplingRate(), 192000u);
	}

	namespace
	{
		struct DetectCase
		{
			std::string name;

			std::vector<uint8> head;

			const wchar_t* path;

			AudioFormat expected;
		};

		// The first bytes, padded with zeros to the given length.
		[[nodiscard]] std::vector<uint8> Head(const std::vector<uint8>& start, const size_t length)
		{
			std::vector<uint8> bytes = start;
			bytes.resize(length, 0);
			return bytes;
		}

		[[nodiscard]] std::vector<uint8> Text(const std::string_view text, const size_t length)
		{
			return Head(std::vector<uint8>(text.begin(), text.end()), length);
		}

		std::vector<DetectCase> DetectCases()
		{
			std::vector<uint8> opus = Text("OggS", 48);
			std::memcpy(opus.data() + 28, "OpusHead", 8);
			return {
				{ "Riff", Text("RIFF", 16), L"", AudioFormat::WAVE },
				{ "RiffTooShort", Text("RIFF", 15), L"a.wav", AudioFormat::Unspecified },
				{ "Vorbis", Text("OggS", 48), L"", AudioFormat::OggVorbis },
				{ "OggAnyFourthByte", Text("OggX", 48), L"", AudioFormat::OggVorbis },
				{ "Opus", opus, L"", AudioFormat::Opus },
				{ "OggTooShort", Text("OggS", 47), L"", AudioFormat::Unspecified },
				{ "MP3Frame", Head({ 0xFF, 0xFB }, 16), L"", AudioFormat::MP3 },
				{ "ID3", Text("ID3", 16), L"", AudioFormat::MP3 },
				{ "MP3WithCRC", Head({ 0xFF, 0xFA }, 16), L"", AudioFormat::Unspecified },
				{ "MP3WithCRCByExtension", Head({ 0xFF, 0xFA }, 16), L"Sound/a.MP3", AudioFormat::MP3 },
				{ "M4A", Text("\0\0\0\x20" "ftypM4A "sv, 16), L"", AudioFormat::AAC },
				{ "OtherBrand", Text("\0\0\0\x20" "ftypqt  "sv, 16), L"", AudioFormat::Unspecified },
				{ "ASF", { 0x30, 0x26, 0xB2, 0x75, 0x8E, 0x66, 0xCF, 0x11, 0xA6, 0xD9, 0x00, 0xAA, 0x00, 0x62, 0xCE, 0x6C }, L"",
					AudioFormat::WMA },
				{ "M4AByExtension", Head({}, 16), L"x.m4a", AudioFormat::AAC },
				{ "WavExtensionNotTrusted", Head({}, 16), L"x.wav", AudioFormat::Unspecified },
			};
		}

		class AudioFormatDetection : public testing::TestWithParam<DetectCase>
		{
		};
	}

	TEST_P(AudioFormatDetection, LooksAtTheFirstBytesWithoutMoving)
	{
		const DetectCase& c = GetParam();
		ByteArray reader = Reader(c.head);
		EXPECT_EQ(detail::DetectAudioFormat(reader, c.path), c.expected);
		EXPECT_EQ(reader.getPos(), 0);
	}

	INSTANTIATE_TEST_SUITE_P(Wave, AudioFormatDetection, testing::ValuesIn(DetectCases()),
		[](const testing::TestParamInfo<DetectCase>& info) { return info.param.name; });
}

/*
 * Checks Wave decoding, audio format detection and saving against byte images built with RiffBytes
 * and small helpers. Decode cases are read with the format left unspecified, so detection from the
 * first bytes runs in each; results are compared frame by frame as left/right int16 pairs, along
 * with the sampling rate. Malformed inputs must yield the empty Wave at 44100 Hz and log exactly
 * the listed messages, all at Fail level. Detection cases also require the reader position to stay
 * at 0. The save test round-trips a generated tone through a real file in a temporary folder.
 */
#include <gtest/gtest.h>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>
#include "engine/data/binary/BinaryReader.h"
#include "engine/data/filesystem/FileSystem.h"
#include "engine/data/memory/ByteArray.h"
#include "engine/media/sound/AudioFormat.h"
#include "engine/media/sound/Wave.h"
#include "tests/support/LogCapture.h"
#include "tests/support/RiffBytes.h"
#include "tests/support/TempFolder.h"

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
			// Wraps the test bytes in a ByteArray reader over the vector's memory.
			return ByteArray(bytes.data(), static_cast<int64>(bytes.size()));
		}

		[[nodiscard]] Frames FramesOf(const Wave& wave)
		{
			Frames frames;
			// Flattens a Wave into (left, right) pairs, so a failing EXPECT_EQ shows the whole
			// sequence.
			for (const WaveSample& s : wave)
			{
				frames.emplace_back(s.left, s.right);
			}
			return frames;
		}

		[[nodiscard]] std::vector<uint8> Floats(const std::vector<float>& values)
		{
			std::vector<uint8> out(values.size() * sizeof(float));
			// Copies the floats' bytes in host order, giving the raw payload of a 32-bit float
			// data chunk.
			std::memcpy(out.data(), values.data(), out.size());
			return out;
		}

		struct DecodeCase
		{
			std::string name;

			std::vector<uint8> file;

			uint32 rate;

			// Expected frames as (left, right); mono sources appear with the same value on both
			// sides.
			Frames frames;
		};

		// Detection from the bytes is part of every case: the format is left unspecified.
		std::vector<DecodeCase> DecodeCases()
		{
			// Unsigned 8-bit maps as (b - 128) * 256, so 0 gives -32768, 255 gives 127 * 256 =
			// 32512 and 128 gives 0. Float32 scales by 32767 and truncates, so 0.5 gives 16383.5,
			// kept as 16383. A 2000 Hz header is raised to 4000. TruncatedStereo16 declares 12
			// bytes but holds 6, which is one full frame.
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
				// A data chunk that claims more than the file holds gives only the frames present.
				{ "TruncatedStereo16", RiffBytes().format(1, 2, 44100, 16).chunk("data", Samples16({ 5, 6, 7 }), 12).bytes(), 44100,
					{ { 5, 6 } } },
				{ "TruncatedMono8", RiffBytes().format(1, 1, 44100, 8).chunk("data", { 255, 0 }, 4).bytes(), 44100,
					{ { 32512, 32512 }, { -32768, -32768 } } },
				{ "TruncatedSigned24", RiffBytes().format(1, 1, 44100, 24).chunk("data", { 0, 0, 0x80, 0, 1 }, 30).bytes(), 44100,
					{ { -32768, -32768 } } },
				// G.711: companded codes, not linear bytes.
				{ "ALawMono", RiffBytes().format(6, 1, 8000, 8).chunk("data", { 0xD5, 0x55, 0xAA, 0x2A }).bytes(), 8000,
					{ { 8, 8 }, { -8, -8 }, { 32256, 32256 }, { -32256, -32256 } } },
				{ "MuLawStereo", RiffBytes().format(7, 2, 8000, 8).chunk("data", { 0xFF, 0x7F, 0x80, 0x00 }).bytes(), 8000,
					{ { 0, 0 }, { 32124, -32124 } } },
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
		// AudioFormat::Unspecified makes the Wave detect the format from the bytes, and a
		// decodable file must log nothing.
		const Wave wave(reader, AudioFormat::Unspecified);
		EXPECT_EQ(FramesOf(wave), c.frames);
		EXPECT_EQ(wave.samplingRate(), c.rate);
		EXPECT_TRUE(log.lines().empty());
	}

	// The case name becomes the test name, so each row is reported on its own.
	INSTANTIATE_TEST_SUITE_P(Wave, WaveDecode, testing::ValuesIn(DecodeCases()),
		[](const testing::TestParamInfo<DecodeCase>& info) { return info.param.name; });

	namespace
	{
		struct MalformedCase
		{
			std::string name;

			std::vector<uint8> file;

			AudioFormat format;

			// Log texts expected in order; an empty list means the input is rejected without any
			// log line.
			std::vector<String> messages;
		};

		std::vector<MalformedCase> MalformedCases()
		{
			const auto wave = AudioFormat::WAVE;
			// A "fmt " chunk that claims 16 bytes but holds 6, with nothing after it, so the
			// format record ends early.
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
					 // 64 bytes clear the 48-byte Ogg length rule of the detection cases, but only
					 // zeros follow the signature, so nothing decodes and nothing is logged.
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
		// Gives message 66 a text with three placeholders, so the detail line after #65 reads as
		// formatted text; the expected lists show the other messages by number.
		log.setMessageText(66, L"Format ID: {}, Channels: {}, bitsWidth: {}");
		ByteArray reader = Reader(c.file);
		const Wave wave(reader, c.format);
		EXPECT_TRUE(wave.isEmpty());
		// Even a rejected file leaves the default rate of 44100.
		EXPECT_EQ(wave.samplingRate(), 44100u);
		EXPECT_EQ(log.texts(), c.messages);
		for (const test::LogCapture::Line& line : log.lines())
		{
			EXPECT_EQ(line.level, LogLevel::Fail);
		}
	}

	INSTANTIATE_TEST_SUITE_P(Wave, WaveMalformed, testing::ValuesIn(MalformedCases()),
		[](const testing::TestParamInfo<MalformedCase>& info) { return info.param.name; });

	// A header may claim far more than the file holds; the bytes present decide the size, so a
	// small forged file neither allocates gigabytes nor passes as a long silent sound.
	TEST(Wave, DeclaredDataSizeIsNotTrusted)
	{
		// Each declared size far exceeds the 10 bytes actually present. Five int16 values make two
		// full stereo frames, and the fifth value is dropped.
		for (const uint32 declared : { 0x40000000u, 0x7FFFFFFFu, 0xFFFFFFFFu })
		{
			const std::vector<uint8> file = RiffBytes().format(1, 2, 44100, 16).chunk("data", Samples16({ 1, 2, 3, 4, 5 }), declared).bytes();
			ByteArray reader = Reader(file);
			const Wave wave(reader, AudioFormat::Unspecified);
			EXPECT_EQ(FramesOf(wave), (Frames{ { 1, 2 }, { 3, 4 } })) << declared;
		}
	}

	TEST(Wave, UnopenedReaderGivesTheEmptyWave)
	{
		ByteArray unopened;
		// An unopened reader gives the empty Wave, and detection returns Unspecified even for a
		// .mp3 path.
		EXPECT_TRUE(Wave(unopened, AudioFormat::WAVE).isEmpty());
		EXPECT_EQ(detail::DetectAudioFormat(unopened, L"a.mp3"), AudioFormat::Unspecified);
	}

	TEST(Wave, SamplingRateIsClamped)
	{
		// Wave(3) holds three silent frames at the default 44100 Hz; rates are clamped to 4000
		// below and 192000 above.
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
			// Zero padding gives each case an exact length: RIFF needs 16 bytes and Ogg 48, and
			// RiffTooShort and OggTooShort each fall one byte short.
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
			// With "OpusHead" at offset 28 the Ogg stream is told apart as Opus; the same header
			// without it counts as Vorbis.
			std::memcpy(opus.data() + 28, "OpusHead", 8);
			// The path is only a fallback. MP3WithCRCByExtension is found by its upper-case .MP3
			// extension, and zeros with x.m4a by theirs, but zeros with x.wav stay Unspecified.
			return {
				{ "Riff", Text("RIFF", 16), L"", AudioFormat::WAVE },
				{ "RiffTooShort", Text("RIFF", 15), L"a.wav", AudioFormat::Unspecified },
				{ "Vorbis", Text("OggS", 48), L"", AudioFormat::OggVorbis },
				{ "OggAnyFourthByte", Text("OggX", 48), L"", AudioFormat::OggVorbis },
				{ "Opus", opus, L"", AudioFormat::Opus },
				{ "OggTooShort", Text("OggS", 47), L"", AudioFormat::Unspecified },
				{ "MP3Frame", Head({ 0xFF, 0xFB }, 16), L"", AudioFormat::MP3 },
				{ "ID3", Text("ID3", 16), L"", AudioFormat::MP3 },
				// Frames without an ID3 tag: CRC-protected, MPEG-2 and 2.5, other layers.
				{ "MP3WithCRC", Head({ 0xFF, 0xFA, 0x90 }, 16), L"", AudioFormat::MP3 },
				{ "MPEG2Frame", Head({ 0xFF, 0xF3, 0x50 }, 16), L"", AudioFormat::MP3 },
				{ "MPEG2FrameWithCRC", Head({ 0xFF, 0xF2, 0x50 }, 16), L"", AudioFormat::MP3 },
				{ "MPEG25Frame", Head({ 0xFF, 0xE3, 0x50 }, 16), L"", AudioFormat::MP3 },
				{ "LayerTwoFrame", Head({ 0xFF, 0xFD, 0x90 }, 16), L"", AudioFormat::MP3 },
				// Sync bits alone are no frame: reserved version, layer, bit rate, sampling rate, emphasis.
				{ "ReservedVersion", Head({ 0xFF, 0xEB, 0x90 }, 16), L"", AudioFormat::Unspecified },
				{ "ReservedLayerIsADTS", Head({ 0xFF, 0xF1, 0x50 }, 16), L"", AudioFormat::Unspecified },
				{ "BadBitRate", Head({ 0xFF, 0xFB, 0xF0 }, 16), L"", AudioFormat::Unspecified },
				{ "ReservedSamplingRate", Head({ 0xFF, 0xFB, 0x9C }, 16), L"", AudioFormat::Unspecified },
				{ "ReservedEmphasis", Head({ 0xFF, 0xFB, 0x90, 0x02 }, 16), L"", AudioFormat::Unspecified },
				{ "NoSync", Head({ 0xFF, 0xDB, 0x90 }, 16), L"", AudioFormat::Unspecified },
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
		// Detection must leave the reader at 0, so decoding can start from the first byte.
		EXPECT_EQ(reader.getPos(), 0);
	}

	INSTANTIATE_TEST_SUITE_P(Wave, AudioFormatDetection, testing::ValuesIn(DetectCases()),
		[](const testing::TestParamInfo<DetectCase>& info) { return info.param.name; });

	TEST(Wave, ToneTruncatesTowardZeroOnBothSides)
	{
		// 0.5 s at 44100 Hz is the null sound's length; the count uses the rate before clamping.
		const Wave tone(0.5, [](const double t) { return 0.5 * std::sin(2 * 3.14159265358979323846 * 440 * t); }, 44100);
		// 0.5 s * 44100 = 22050 samples, and each value v becomes (int16)(int32)(v * 32767),
		// truncated toward zero.
		EXPECT_EQ(tone.size(), 22050u);
		EXPECT_EQ(tone[0].left, 0);
		const int16 expected = static_cast<int16>(static_cast<int32>(0.5 * std::sin(2 * 3.14159265358979323846 * 440 * (10.0 / 44100)) * 32767.0));
		EXPECT_EQ(tone[10].left, expected);
		EXPECT_EQ(tone[10].right, expected);
		// 1.0 s * 2000 gives 2000 samples, counted before the rate is raised to 4000; -0.99999 *
		// 32767 = -32766.67, truncated to -32766.
		const Wave low(1.0, [](double) { return -0.99999; }, 2000);
		EXPECT_EQ(low.size(), 2000u);
		EXPECT_EQ(low.samplingRate(), 4000u);
		EXPECT_EQ(low[1999].left, -32766);
		// The constructor calls the generator even when the std::function is empty, so
		// std::bad_function_call escapes it.
		EXPECT_THROW(Wave(0.1, std::function<double(double)>(), 8000), std::bad_function_call);
	}

	TEST(Wave, ClearResizeAndMonoFloat)
	{
		Wave wave(2, 48000);
		// resize fills the new frames 2 and 3 with 32767 on both sides.
		wave.resize(4, WaveSample{ 32767, 32767 });
		wave[0] = { -32768, -32768 };
		wave[1] = { 100, -100 };
		// Each frame becomes (left + right) / 65536: -32768 twice gives -1, 100 and -100 give 0,
		// and 32767 twice gives 65534 / 65536.
		wave.convertToMonoFloat();
		// Each converted float sits in the 4 bytes of frame i, so the frame's bytes are copied out
		// as a float.
		const auto asFloat = [&](const size_t i) {
			float f;
			std::memcpy(&f, &wave[i], sizeof(f));
			return f;
		};
		EXPECT_EQ(asFloat(0), -1.0f);
		EXPECT_EQ(asFloat(1), 0.0f);
		EXPECT_EQ(asFloat(3), 65534.0f / 65536.0f);
		// clear empties the Wave and puts the rate back to 44100 from the 48000 it was made with.
		wave.clear();
		EXPECT_TRUE(wave.isEmpty());
		EXPECT_EQ(wave.samplingRate(), 44100u);
	}

	TEST(Wave, ExtensionDecidesTheFileKind)
	{
		// Extensions match without regard to case and only in the last path component, so a dot in
		// a folder name (dir.wav\\noext) gives Unspecified.
		const std::vector<std::pair<const wchar_t*, AudioFormat>> cases = {
			{ L"a.wav", AudioFormat::WAVE }, { L"dir.x/B.WAV", AudioFormat::WAVE }, { L"a.ogg", AudioFormat::OggVorbis },
			{ L"a.opus", AudioFormat::Opus }, { L"a.mp3", AudioFormat::MP3 }, { L"a.m4a", AudioFormat::AAC },
			{ L"a.wma", AudioFormat::WMA }, { L"a.flac", AudioFormat::Unspecified }, { L"dir.wav\\noext", AudioFormat::Unspecified },
		};
		for (const auto& [path, format] : cases)
		{
			EXPECT_EQ(detail::AudioFormatFromExtension(path), format) << String(path).narrow();
		}
	}

	TEST(Wave, SaveRefusesBeforeTouchingAFile)
	{
		test::TempFolder folder;
		const Wave wave(10);
		// An empty Wave, an empty path and a non-WAV extension each make save return false, and no
		// file is created.
		EXPECT_FALSE(Wave().save(folder / L"empty.wav"));
		EXPECT_FALSE(wave.save(String()));
		EXPECT_FALSE(wave.save(folder / L"a.flac"));
		EXPECT_FALSE(test::FileExists(folder / L"empty.wav"));
		EXPECT_FALSE(test::FileExists(folder / L"a.flac"));

		// The upper-case extension still means WAV; reading back gives the same samples.
		const String path = folder / L"TONE.WAV";
		// A short ramp tone at 22050 Hz; reading it back with detection must give the same frames
		// and rate.
		Wave tone(0.01, [](const double t) { return t * 10; }, 22050);
		ASSERT_TRUE(tone.save(path));
		BinaryReader reader(path);
		const Wave back(reader, AudioFormat::Unspecified);
		EXPECT_EQ(FramesOf(back), FramesOf(tone));
		EXPECT_EQ(back.samplingRate(), 22050u);
	}
}

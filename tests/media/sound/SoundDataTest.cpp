/*
 * Exercises SoundData over a fake XAudio2 layer. Each test builds a sound from a ramp Wave whose
 * sample i holds the value i. It then drives the sound through commands, setters and the stream's
 * voice callbacks, and reads back what the fake voice received. The fixture's feed helper calls
 * the stream's feed under the stream mutex, turns the newly submitted buffers into Chunk records
 * and marks them all played, so loop and end-of-stream behaviour can be checked as exact (first,
 * count, end) triples. Fade tests rely on real sleeps between step calls, and one-shot tests index
 * m_engine.voices in creation order, where index 0 is the sound's own voice.
 */
#include <gtest/gtest.h>
#include <cstring>
#include <optional>
#include <string>
#include <vector>
#include <windows.h>
#include <mmreg.h>
#include "engine/media/sound/SoundData.h"
#include "tests/media/sound/FakeXAudio2.h"
#include "tests/support/LogCapture.h"

namespace brx
{
	namespace
	{
		using Data = SoundData<test::FakeApi>;

		// The Wave tests show 2000 Hz raised to 4000, so this is the lowest rate a Wave keeps. At
		// 4000 Hz a thirtieth of a second is 4000 / 30 = 133 samples in integer division, and 1.5
		// s is 6000 samples.
		constexpr uint32 Rate = 4000;

		// Sample i holds i on both sides, so a submitted buffer shows where it came from.
		[[nodiscard]] Wave Ramp(const size_t size)
		{
			Wave wave(size, Rate);
			for (size_t i = 0; i < size; ++i)
			{
				// The int16 cast makes values wrap past 32767 samples; the largest Wave here has
				// 20000 samples, so positions read back unchanged.
				wave[i] = { static_cast<int16>(i), static_cast<int16>(i) };
			}
			return wave;
		}

		[[nodiscard]] SoundSettings Looping(const uint64 begin, const uint64 end)
		{
			// As the first cases of LoopRangeOfANewSound show, SoundSettings(1) turns looping on
			// and SoundSettings(0) leaves it off; the bounds set here are in samples.
			SoundSettings settings(1);
			settings.loopBegin = begin;
			settings.loopEnd = end;
			return settings;
		}

		// A chunk as the voice got it: first sample, count, end-of-stream flag.
		struct Chunk
		{
			int32 first;

			uint64 count;

			bool end;

			// The defaulted comparison lets EXPECT_EQ compare whole chunk vectors, and PrintTo
			// below prints a failing chunk as (first,count) or (first,count,end).
			bool operator==(const Chunk&) const = default;
		};

		void PrintTo(const Chunk& c, std::ostream* os) { *os << "(" << c.first << "," << c.count << (c.end ? ",end)" : ")"); }

		// Fixture holding the fake engine that every SoundData is built on, and a log capture that
		// tests query for failure messages.
		class SoundDataTest : public testing::Test
		{
		protected:
			[[nodiscard]] std::unique_ptr<Data> make(const size_t size, const SoundSettings& settings = SoundSettings(0), const bool is3D = false)
			{
				// The fourth argument 2.0 is the same value that setSpeed(5.0) is clamped to in
				// VolumeSpeedTempoAndPitchAreClamped; the last argument selects a 3D sound.
				auto data = std::make_unique<Data>(Ramp(size), &m_engine, settings, 2.0, is3D);
				EXPECT_TRUE(data->isValid());
				return data;
			}

			// Feeds n samples as one pass would and returns what reached the voice.
			[[nodiscard]] std::vector<Chunk> feed(Data& data, const uint64 n)
			{
				// Only buffers appended after this point belong to this feed, so the count is
				// taken before feeding.
				test::FakeVoice& voice = *data.stream().voice;
				const size_t before = voice.buffers.size();
				{
					// feed runs with the stream mutex held, and the inner block releases the mutex
					// before the submitted buffers are read back.
					const std::lock_guard lock(data.stream().mutex);
					data.stream().feed(n);
				}
				std::vector<Chunk> chunks;
				for (size_t i = before; i < voice.buffers.size(); ++i)
				{
					const test::FakeVoice::Buffer& b = voice.buffers[i];
					// Because sample i holds i, the left value of a buffer's first sample is the
					// Wave position that buffer started at.
					chunks.push_back({ b.data->left, b.samples, (b.flags & XAUDIO2_END_OF_STREAM) != 0 });
				}
				// Marks every submitted buffer as played, so the queue counts as drained before
				// the next feed or pass. APassTopsTheQueueUpToAThirtiethOfASecond shows that more
				// is only added once the voice has played what it had.
				voice.played = voice.buffers.size();
				return chunks;
			}

			test::FakeEngine m_engine;

			test::LogCapture m_log;
		};
	}

	TEST_F(SoundDataTest, LoopRangeOfANewSound)
	{
		struct Case
		{
			std::string name;

			SoundSettings settings;

			size_t size;

			bool loop;

			uint64 begin;

			uint64 end;
		};
		SoundSettings times(1);
		times.loopBeginSec = 1.5;
		times.loopEndSec = 3.0;
		// 1.5 s and 3.0 s at 4000 Hz give 6000 and 12000, and with only 9000 samples the end is
		// cut to 9000. A begin past the end is pulled to the last sample (999) and the end to the
		// size. An end below its begin becomes the Wave's size.
		const std::vector<Case> cases = {
			{ "play once", SoundSettings(0), 1000, false, 0, 0 },
			{ "whole Wave", SoundSettings(1), 1000, true, 0, 1000 },
			{ "inverted range runs to the end", Looping(700, 500), 1000, true, 700, 1000 },
			{ "range past the end is clamped", Looping(2000, 5000), 1000, true, 999, 1000 },
			{ "times replace samples", times, 20000, true, 6000, 12000 },
			{ "times clamped to the Wave", times, 9000, true, 6000, 9000 },
		};
		// Every case gets a fresh sound, so no loop state carries over between rows.
		for (const Case& c : cases)
		{
			const auto data = make(c.size, c.settings);
			const SoundStream<test::FakeApi>& s = data->stream();
			EXPECT_EQ(s.loop, c.loop) << c.name;
			EXPECT_EQ(s.loopBegin, c.begin) << c.name;
			EXPECT_EQ(s.loopEnd, c.end) << c.name;
		}
	}

	TEST_F(SoundDataTest, FeedersWalkTheWaveAndItsLoop)
	{
		struct Case
		{
			std::string name;

			SoundSettings settings;

			// Applied with setLoopRange when set (an empty range cannot come from settings).
			std::optional<std::pair<uint64, uint64>> loopRange;

			uint64 startPos;

			std::vector<uint64> feeds;

			std::vector<Chunk> chunks;
		};
		// The Wave has 300 samples. Once: the second 200-sample feed finds only 100 left and flags
		// the end, and the third feed adds nothing. Whole loop from 250: 50 samples reach the end,
		// then 50 come from 0. Range 100..200 from 150: 50 samples reach 200, and the other 70
		// start again at 100.
		const std::vector<Case> cases = {
			{ "once ends the stream at the last sample", SoundSettings(0), {}, 0, { 200, 200, 200 }, { { 0, 200, false }, { 200, 100, true } } },
			{ "whole loop wraps to 0", SoundSettings(1), {}, 250, { 100 }, { { 250, 50, false }, { 0, 50, false } } },
			{ "loop range wraps to its begin", Looping(100, 200), {}, 150, { 120 }, { { 150, 50, false }, { 100, 70, false } } },
			{ "position past the loop end starts at the begin", Looping(0, 100), {}, 250, { 30 }, { { 0, 30, false } } },
			{ "empty range plays on to the end and loops from its begin", SoundSettings(1), std::pair<uint64, uint64>(100, 100), 50, { 300 },
				{ { 50, 250, false }, { 100, 50, false } } },
		};
		for (const Case& c : cases)
		{
			const auto data = make(300, c.settings);
			if (c.loopRange)
			{
				// The loop range is applied before readPos is forced. A loop change stops the
				// sound, and a stop can rewind the position, so the order keeps each case's start
				// intact.
				data->setLoopRange(true, c.loopRange->first, c.loopRange->second);
			}
			// readPos is written directly so each case starts exactly where its row says.
			data->stream().readPos = c.startPos;
			std::vector<Chunk> all;
			for (const uint64 n : c.feeds)
			{
				const std::vector<Chunk> chunks = feed(*data, n);
				all.insert(all.end(), chunks.begin(), chunks.end());
			}
			EXPECT_EQ(all, c.chunks) << c.name;
		}
	}

	TEST_F(SoundDataTest, APassTopsTheQueueUpToAThirtiethOfASecond)
	{
		const auto data = make(Rate * 2);
		SoundStream<test::FakeApi>& stream = data->stream();
		test::FakeVoice& voice = *stream.voice;
		// The first pass asks for no bytes yet still queues Rate / 30 = 133 samples.
		stream.OnVoiceProcessingPassStart(0);
		EXPECT_EQ(voice.samplesSubmitted(), Rate / 30);
		// Nothing played yet: the queue is full enough.
		stream.OnVoiceProcessingPassStart(0);
		EXPECT_EQ(voice.samplesSubmitted(), Rate / 30);
		// The voice asking for more gets what it asks for.
		voice.played = voice.buffers.size();
		// 4 * 500 bytes is 500 stereo 16-bit samples of 4 bytes each, added on top of the 133
		// already queued; stream.played then counts the 133 the voice consumed.
		stream.OnVoiceProcessingPassStart(4 * 500);
		EXPECT_EQ(voice.samplesSubmitted(), Rate / 30 + 500);
		EXPECT_EQ(stream.played, Rate / 30);
	}

	TEST_F(SoundDataTest, TheEndOfAStreamRewindsAndEndsThePlayCommand)
	{
		const auto data = make(300);
		data->setCommand(SoundCommand::Play, 0);
		EXPECT_TRUE(data->stream().voice->running);
		// Play has started the voice. Feeding 400 from a 300-sample sound yields one chunk holding
		// all 300 samples with the end flag.
		EXPECT_EQ(feed(*data, 400).back(), (Chunk{ 0, 300, true }));
		// OnStreamEnd clears playing and rewinds readPos to 0 at once; the phase only turns Ended
		// at the next step.
		data->stream().OnStreamEnd();
		EXPECT_FALSE(data->stream().playing);
		EXPECT_EQ(data->stream().readPos, 0u);
		data->step();
		EXPECT_EQ(data->phase(), Data::Ended);
		// Ended: nothing more is fed until the sound is played again.
		data->stream().OnVoiceProcessingPassStart(4000);
		// Still only the single buffer from the first feed, so the 4000 requested bytes brought
		// nothing.
		EXPECT_EQ(data->stream().voice->buffers.size(), 1u);
		data->setCommand(SoundCommand::Play, 0);
		EXPECT_TRUE(data->stream().playing);
		// Playing again reads from 0, because OnStreamEnd rewound the position.
		EXPECT_EQ(feed(*data, 10).front(), (Chunk{ 0, 10, false }));
	}

	TEST_F(SoundDataTest, CommandsPauseResumeAndStop)
	{
		const auto data = make(1000);
		// A stop before any play leaves the one voice in place and the position at 400.
		data->setReadPos(400);
		data->setCommand(SoundCommand::Stop, 0);
		EXPECT_EQ(m_engine.voices.size(), 1u) << "a stop of a sound never played keeps its voice";
		EXPECT_EQ(data->stream().readPos, 400u);

		data->setCommand(SoundCommand::Play, 0);
		test::FakeVoice* voice = data->stream().voice;
		EXPECT_TRUE(voice->running);
		EXPECT_EQ(voice->volume, 1.0f);
		data->setCommand(SoundCommand::Pause, 0);
		EXPECT_TRUE(data->stream().paused);
		EXPECT_FALSE(voice->running);
		// A repeated Pause stays the command. The later Play resumes the voice, giving two starts
		// in all: the first Play and this resume.
		data->setCommand(SoundCommand::Pause, 0);
		EXPECT_EQ(data->command(), SoundCommand::Pause);
		data->setCommand(SoundCommand::Play, 0);
		EXPECT_TRUE(voice->running);
		EXPECT_EQ(voice->starts, 2);

		data->setVolume({ 0.5, 0.25 });
		data->setSpeed(1.5);
		// This stop replaces the voice. The old one is destroyed, readPos goes to 0 and volumeLeft
		// back to 1.0, while the 1.5 speed carries over to the fresh voice.
		data->setCommand(SoundCommand::Stop, 0);
		EXPECT_TRUE(voice->destroyed);
		test::FakeVoice* fresh = data->stream().voice;
		ASSERT_NE(fresh, voice);
		EXPECT_FALSE(data->stream().playing);
		EXPECT_EQ(data->stream().readPos, 0u);
		EXPECT_EQ(data->stream().volumeLeft, 1.0);
		EXPECT_EQ(fresh->volume, 0.0f) << "a fresh voice starts where the fade is";
		EXPECT_EQ(fresh->ratio, 1.5f) << "the stored speed goes on with the fresh voice";

		// A loop change stops the sound without changing its command; a play after it starts it again.
		data->setCommand(SoundCommand::Play, 0);
		// The range change clears playing, while the stored Play command stays, so the next Play
		// starts the same voice running again.
		data->setLoopRange(true, 0, 500);
		EXPECT_FALSE(data->stream().playing);
		data->setCommand(SoundCommand::Play, 0);
		EXPECT_TRUE(data->stream().playing);
		EXPECT_TRUE(data->stream().voice->running);
	}

	TEST_F(SoundDataTest, FadesFollowTheSquareOfTheirProgress)
	{
		const auto data = make(Rate * 4);
		// Fades long against the sleeps, so a slow machine still sees them midway.
		data->setCommand(SoundCommand::PlayFadeIn, 1000);
		test::FakeVoice* voice = data->stream().voice;
		EXPECT_EQ(voice->volume, 0.0f) << "a fade-in starts silent";
		::Sleep(100);
		// After 100 ms of a 1000 ms fade-in, fadeVolume must lie strictly between 0 and 1, and the
		// voice volume must be its square (0.3 would give 0.09). After 1100 ms it must be exactly
		// 1.0.
		data->step();
		EXPECT_GT(data->fadeVolume(), 0.0);
		EXPECT_LT(data->fadeVolume(), 1.0);
		EXPECT_NEAR(voice->volume, data->fadeVolume() * data->fadeVolume(), 1e-6);
		::Sleep(1000);
		data->step();
		EXPECT_EQ(data->fadeVolume(), 1.0);

		// A fade-out never raises the volume, and the sound stops and rewinds at its end.
		data->setCommand(SoundCommand::StopFadeOut, 1000);
		EXPECT_EQ(data->phase(), Data::Fading);
		::Sleep(100);
		data->step();
		EXPECT_LT(data->fadeVolume(), 1.0);
		EXPECT_TRUE(data->stream().playing);
		::Sleep(1000);
		data->step();
		// After 1100 ms of a 1000 ms fade-out the phase is Done, playing is cleared and the voice
		// in use is destroyed.
		EXPECT_EQ(data->phase(), Data::Done);
		EXPECT_FALSE(data->stream().playing);
		EXPECT_TRUE(voice->destroyed);
	}

	TEST_F(SoundDataTest, APauseFadeDuringAFadeInNeverRaisesTheVolume)
	{
		const auto data = make(Rate * 4);
		data->setCommand(SoundCommand::PlayFadeIn, 2000);
		::Sleep(100);
		data->step();
		const double reached = data->fadeVolume();
		ASSERT_LT(reached, 1.0);
		// The pause fade starts from the fade-in's current level, so fadeVolume stays equal to
		// reached instead of jumping to 1.0.
		data->setCommand(SoundCommand::PauseFadeOut, 2000);
		EXPECT_EQ(data->fadeVolume(), reached);
		EXPECT_EQ(data->phase(), Data::Fading);
	}

	TEST_F(SoundDataTest, PlayDuringAStopFadeKeepsTheVoiceAndReadsFromTheStart)
	{
		const auto data = make(Rate * 4);
		data->setCommand(SoundCommand::Play, 0);
		test::FakeVoice* voice = data->stream().voice;
		data->setReadPos(3000);
		data->setCommand(SoundCommand::StopFadeOut, 1000);
		// Play during a stop fade cancels it. The same voice stays, readPos goes from 3000 back to
		// 0, and the fade volume returns to 1.0.
		data->setCommand(SoundCommand::Play, 0);
		EXPECT_EQ(data->stream().voice, voice);
		EXPECT_FALSE(voice->destroyed);
		EXPECT_EQ(data->stream().readPos, 0u);
		EXPECT_EQ(data->fadeVolume(), 1.0);
	}

	TEST_F(SoundDataTest, ASoundWhoseVoiceCannotBeRemadeIsSafeAndGetsAVoiceWhenPlayedAgain)
	{
		const auto data = make(1000);
		data->setCommand(SoundCommand::Play, 0);
		// From here on voice creation fails, so the stop cannot make a fresh voice. The stream is
		// left with a null voice and a logged failure.
		m_engine.failCreate = true;
		data->setCommand(SoundCommand::Stop, 0);
		EXPECT_EQ(data->stream().voice, nullptr);
		EXPECT_TRUE(m_log.contains(L"Sound: CreateSourceVoice failed"));
		EXPECT_FALSE(data->stream().playing);

		// Each of these calls must cope with a null voice: apply3D reports false, and Play leaves
		// playing off.
		data->setVolume({ 0.5, 0.5 });
		data->setSpeed(1.5);
		data->setLoopRange(true, 0, 500);
		data->setCommand(SoundCommand::PauseFadeOut, 100);
		data->step();
		EXPECT_FALSE(data->apply3D(nullptr, detail::X3DDspSettings{}));
		data->setCommand(SoundCommand::Play, 0);
		EXPECT_FALSE(data->stream().playing);

		m_engine.failCreate = false;
		// Once creation works, a Stop makes a fresh voice and Play starts it, still carrying the
		// 1.5 speed set while there was none.
		data->setCommand(SoundCommand::Stop, 0);
		data->setCommand(SoundCommand::Play, 0);
		ASSERT_NE(data->stream().voice, nullptr);
		EXPECT_TRUE(data->stream().voice->running);
		EXPECT_EQ(data->stream().voice->ratio, 1.5f);
	}

	TEST_F(SoundDataTest, OneShotsOverlapUpToTwentyAndFinishedOnesGo)
	{
		const auto data = make(1000);
		// Twenty-one one-shots on top of the sound's own voice occupy voices[1] to voices[21], and
		// the 21st pushes out the first.
		for (int32 i = 0; i < 21; ++i)
		{
			EXPECT_TRUE(data->playShot({ 1.0, 1.0 }, 1.0));
		}
		EXPECT_EQ(data->shotCount(), 20u);
		EXPECT_TRUE(m_engine.voices[1]->destroyed) << "the oldest one-shot makes way";
		EXPECT_FALSE(m_engine.voices[2]->destroyed);

		// One in the middle finishes; the next one-shot operation drops exactly that one.
		m_engine.voices[10]->played = 1;
		data->pauseShots();
		EXPECT_EQ(data->shotCount(), 19u);
		EXPECT_TRUE(m_engine.voices[10]->destroyed);
		// pauseShots stops the remaining shots, shown by voices[9] no longer running.
		EXPECT_FALSE(m_engine.voices[9]->running);
		EXPECT_TRUE(data->playShot({ 1.0, 1.0 }, 1.0));
		EXPECT_TRUE(m_engine.voices[9]->running) << "paused one-shots continue with a new one";

		// stopShots removes every one-shot but leaves voices[0], the sound's own voice.
		data->stopShots();
		EXPECT_EQ(data->shotCount(), 0u);
		EXPECT_FALSE(m_engine.voices[0]->destroyed) << "the sound's own voice stays";
	}

	TEST_F(SoundDataTest, OneShotVolumeSpeedAndFailures)
	{
		const auto data = make(1000);
		// Volume {2.0, -1.0} is clamped to {1, 0}. A speed of 0.5 gives ratio 0.5 with maxRatio
		// 1.0, while 3.0 gives both 3.0.
		EXPECT_TRUE(data->playShot({ 2.0, -1.0 }, 0.5));
		EXPECT_EQ(m_engine.last().maxRatio, 1.0f);
		EXPECT_EQ(m_engine.last().ratio, 0.5f);
		EXPECT_EQ(m_engine.last().channelVolumes, (std::vector<float>{ 1.0f, 0.0f }));
		// The one-shot's first buffer holds all 1000 samples and is marked end of stream.
		EXPECT_EQ(m_engine.last().buffers.at(0).samples, 1000u);
		EXPECT_TRUE(m_engine.last().buffers.at(0).flags & XAUDIO2_END_OF_STREAM);
		EXPECT_TRUE(data->playShot({ 1.0, 1.0 }, 3.0));
		EXPECT_EQ(m_engine.last().maxRatio, 3.0f);
		EXPECT_EQ(m_engine.last().ratio, 3.0f);

		// With start failing, playShot returns false and logs. With creation failing too, the shot
		// count stays as it was.
		m_engine.failStart = true;
		EXPECT_FALSE(data->playShot({ 1.0, 1.0 }, 1.0)) << "a one-shot that does not start reports it";
		EXPECT_TRUE(m_log.contains(L"Sound: Start failed"));
		m_engine.failCreate = true;
		const size_t shots = data->shotCount();
		EXPECT_FALSE(data->playShot({ 1.0, 1.0 }, 1.0));
		EXPECT_EQ(data->shotCount(), shots);
	}

	TEST_F(SoundDataTest, VolumeSpeedTempoAndPitchAreClamped)
	{
		const auto data = make(1000);
		test::FakeVoice& voice = *data->stream().voice;
		// Each side of the volume is clamped to [0, 1]. Speed 5.0 becomes 2.0 and 0.0 becomes
		// 1/1024, and tempo 20 becomes 10, while a pitch of -30 semitones is kept as given.
		data->setVolume({ 2.0, -1.0 });
		EXPECT_EQ(voice.channelVolumes, (std::vector<float>{ 1.0f, 0.0f }));
		data->setSpeed(5.0);
		EXPECT_EQ(data->stream().speed, 2.0);
		data->setSpeed(0.0);
		EXPECT_EQ(data->stream().speed, 1.0 / 1024.0);
		data->setTempo(20.0);
		EXPECT_EQ(data->stream().tempo, 10.0);
		data->setPitchSemitones(-30.0);
		EXPECT_EQ(data->stream().pitch, -30.0);

		// On a 3D sound, tempo and pitch requests are ignored: tempo stays 1.0, pitch stays 0.0
		// and the stream is not stretched.
		const auto sound3D = make(1000, SoundSettings(0), true);
		sound3D->setTempo(2.0);
		sound3D->setPitchSemitones(3.0);
		EXPECT_EQ(sound3D->stream().tempo, 1.0);
		EXPECT_EQ(sound3D->stream().pitch, 0.0);
		EXPECT_FALSE(sound3D->stream().stretched);
	}

	TEST_F(SoundDataTest, A3DSoundHoldsMonoFloats)
	{
		// The mono float equals (left + right) / 65536, so {16384, 0} gives 0.25 and {-32768,
		// -32768} gives -1.0. The floats are read from the start of the Wave's storage.
		Wave wave(2, Rate);
		wave[0] = { 16384, 0 };
		wave[1] = { -32768, -32768 };
		Data data(wave, &m_engine, SoundSettings(0), 1.0, true);
		float samples[2];
		std::memcpy(samples, data.wave().data(), sizeof(samples));
		EXPECT_FLOAT_EQ(samples[0], 0.25f);
		EXPECT_FLOAT_EQ(samples[1], -1.0f);
		// The voice format tag is IEEE float both for the sound's own voice and for a one-shot.
		EXPECT_EQ(m_engine.last().formatTag, WAVE_FORMAT_IEEE_FLOAT);
		EXPECT_TRUE(data.playShot({ 1.0, 1.0 }, 1.0));
		EXPECT_EQ(m_engine.last().formatTag, WAVE_FORMAT_IEEE_FLOAT) << "a 3D sound's one-shot plays its own samples";
	}

	TEST_F(SoundDataTest, WriteSamplesStaysInsideTheWave)
	{
		const auto data = make(100);
		const std::vector<WaveSample> source(10, WaveSample{ 7, 7 });
		// 90 + 10 ends exactly at the last index, 99, and succeeds. 91 + 10 would pass 100 and is
		// refused, as are an offset of 100 with zero samples and a null source.
		EXPECT_TRUE(data->writeSamples(90, source.data(), 10));
		EXPECT_EQ(data->wave()[99].left, 7);
		EXPECT_FALSE(data->writeSamples(91, source.data(), 10));
		EXPECT_FALSE(data->writeSamples(100, source.data(), 0));
		EXPECT_FALSE(data->writeSamples(0, nullptr, 1));
		// Index 91 holds 7 from the accepted write, and index 0 keeps its ramp value 0.
		EXPECT_EQ(data->wave()[91].left, 7);
		EXPECT_EQ(data->wave()[0].left, 0);
	}
}

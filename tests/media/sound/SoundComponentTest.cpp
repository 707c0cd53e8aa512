/*
 * Runs the same tests over CXAudio28 and CXAudio27 as a typed suite. Before each test, COM starts,
 * an engine is built but not started, and a fresh component is placed in its sound slot and
 * initialized. Sounds come from a generated 330 Hz tone, either handed to create directly or
 * written as WAV bytes and loaded through Sound values. The tests check playback position,
 * pausing, looping, fades, one-shots, clamped volume and speed, 3D sounds, and how values share a
 * sound. Playback advances on the components' own threads, so checks poll with WaitFor under a
 * timeout.
 */
#include <gtest/gtest.h>
#include <cmath>
#include <memory>
#include <numbers>
#include <optional>
#include <vector>
#include <windows.h>
#include "engine/data/memory/ByteArray.h"
#include "engine/media/sound/CXAudio27.h"
#include "engine/media/sound/CXAudio28.h"
#include "engine/media/sound/Sound.h"
#include "tests/core/engine/EngineFixture.h"
#include "tests/support/LogCapture.h"
#include "tests/support/RiffBytes.h"

namespace brx
{
	namespace
	{
		constexpr uint32 Rate = 44100;

		// seconds * 44100 samples of a 330 Hz sine at amplitude 8000, the same in both channels:
		// 0.1 s gives 4410 samples.
		[[nodiscard]] Wave Tone(const double seconds)
		{
			Wave wave(static_cast<size_t>(seconds * Rate), Rate);
			for (size_t i = 0; i < wave.size(); ++i)
			{
				const auto v = static_cast<int16>(8000.0 * std::sin(2.0 * std::numbers::pi * 330.0 * static_cast<double>(i) / Rate));
				wave[i] = { v, v };
			}
			return wave;
		}

		// A real WAV file of the tone, for sounds loaded through the value.
		[[nodiscard]] ByteArray ToneFile(const double seconds)
		{
			std::vector<int16> values;
			for (const WaveSample& s : Tone(seconds))
			{
				values.push_back(s.left);
				values.push_back(s.right);
			}
			// Format 1 (PCM), 2 channels, 44100 Hz, 16 bits. The data chunk holds the left and
			// right values interleaved.
			const std::vector<uint8> bytes = test::RiffBytes().format(1, 2, Rate, 16).chunk("data", test::Samples16(values)).bytes();
			return ByteArray(bytes.data(), static_cast<int64>(bytes.size()));
		}

		// Polls every 5 ms until timeoutMs and tests once more at the end, so a condition that
		// becomes true during the last sleep still passes.
		template <class Pred>
		[[nodiscard]] bool WaitFor(Pred pred, const int32 timeoutMs = 3000)
		{
			for (int32 waited = 0; waited < timeoutMs; waited += 5)
			{
				if (pred())
				{
					return true;
				}
				::Sleep(5);
			}
			return pred();
		}

		// A real sound component on Wine's XAudio2 with the null ALSA device, in an engine that is not started.
		template <class Component>
		class SoundComponentTest : public testing::Test
		{
		protected:
			void SetUp() override
			{
				// Records whether COM started, so TearDown calls CoUninitialize only after a
				// successful CoInitializeEx. TearDown also destroys the engine before releasing
				// COM.
				m_com = SUCCEEDED(::CoInitializeEx(nullptr, COINIT_MULTITHREADED));
				m_engine.emplace(false);
				auto component = std::make_unique<Component>();
				m_sound = component.get();
				// Ownership moves to the engine's sound slot. m_sound keeps a raw pointer for
				// calls on the concrete type.
				test::EngineSlots::SetSound(std::move(component));
				ASSERT_TRUE(m_sound->init());
			}

			void TearDown() override
			{
				m_engine.reset();
				if (m_com)
				{
					::CoUninitialize();
				}
			}

			// create takes maxSpeed before is3D. An id of 0 marks failure, which fails the test
			// but does not stop it. SoundSettings(1) is the looping setting used below.
			[[nodiscard]] uint32 make(const double seconds, const SoundSettings& settings = SoundSettings(0), const bool is3D = false, const double maxSpeed = 2.0)
			{
				const uint32 id = m_sound->create(Tone(seconds), settings, maxSpeed, is3D);
				EXPECT_NE(id, 0u);
				return id;
			}

			test::LogCapture m_log;

			std::optional<test::TestEngine> m_engine;

			Component* m_sound = nullptr;

			bool m_com = false;
		};

		using Components = testing::Types<CXAudio28, CXAudio27>;

		TYPED_TEST_SUITE(SoundComponentTest, Components);
	}

	TYPED_TEST(SoundComponentTest, InitMakesTheNullToneUnderIdZero)
	{
		IBrixSound& sound = *this->m_sound;
		EXPECT_EQ(this->m_sound->soundCount(), 1u);
		const Wave& tone = sound.getWave(0);
		// Id 0 is half a second of a 440 Hz tone at half full scale, so sample 25 is near 0.5 *
		// 32767 * sin(2π * 440 * 25 / 44100).
		EXPECT_EQ(tone.size(), Rate / 2);
		EXPECT_EQ(tone.samplingRate(), Rate);
		EXPECT_NEAR(tone[25].left, 0.5 * 32767 * std::sin(2 * std::numbers::pi * 440 * 25 / 44100.0), 2);
		EXPECT_TRUE(sound.play(0, 0.0));
		EXPECT_TRUE(WaitFor([&] { return sound.streamPosSample(0) > 0; }));
		// Releasing id 0 does nothing: the tone stays and the count remains 1.
		sound.release(0);
		EXPECT_EQ(this->m_sound->soundCount(), 1u);
		// The two components log different things at init: 2.7 names the sound device, and 2.8
		// reports loading its DLL.
		if constexpr (std::is_same_v<TypeParam, CXAudio27>)
		{
			EXPECT_NE(std::wstring_view(this->m_sound->deviceDetails().DisplayName), L"");
			bool named = false;
			for (const String& line : this->m_log.texts())
			{
				named = named || line.starts_with(L"サウンドデバイス: ");
			}
			EXPECT_TRUE(named);
		}
		else
		{
			EXPECT_TRUE(this->m_log.contains(L"xaudio2_8.dll をロードしました。"));
		}
	}

	TYPED_TEST(SoundComponentTest, PlayPauseAndStopMoveThePosition)
	{
		IBrixSound& sound = *this->m_sound;
		const uint32 id = this->make(3.0);
		EXPECT_FALSE(sound.isPlaying(id));
		EXPECT_TRUE(sound.play(id, 0.0));
		EXPECT_TRUE(sound.isPlaying(id));
		// Waits until both counters pass 2000, so the pause has a position other than zero to
		// hold.
		ASSERT_TRUE(WaitFor([&] { return sound.samplesPlayed(id) > 2000 && sound.streamPosSample(id) > 2000; }));

		sound.pause(id, 0.0);
		EXPECT_TRUE(sound.isPaused(id));
		EXPECT_FALSE(sound.isPlaying(id));
		const uint32 paused = sound.streamPosSample(id);
		::Sleep(150);
		// Had playback continued, 150 ms at 44100 Hz would have moved the position by about 6600
		// samples.
		EXPECT_EQ(sound.streamPosSample(id), paused);

		sound.play(id, 0.0);
		EXPECT_TRUE(sound.isPlaying(id));
		EXPECT_TRUE(WaitFor([&] { return sound.streamPosSample(id) > paused + 2000; }));

		sound.setVolume(id, { 0.3, 0.4 });
		sound.stop(id, 0.0);
		EXPECT_FALSE(sound.isPlaying(id));
		EXPECT_FALSE(sound.isPaused(id));
		// stop rewinds the position, clears the played count and resets the volume set just before
		// it to 1.
		EXPECT_EQ(sound.streamPosSample(id), 0u);
		EXPECT_EQ(sound.samplesPlayed(id), 0u);
		EXPECT_EQ(sound.getVolume(id).x, 1.0);
		sound.play(id, 0.0);
		EXPECT_TRUE(WaitFor([&] { return sound.streamPosSample(id) > 0; }));
	}

	TYPED_TEST(SoundComponentTest, ASoundWithoutLoopEndsRewoundAndPlaysAgain)
	{
		IBrixSound& sound = *this->m_sound;
		const uint32 id = this->make(0.1);
		sound.play(id, 0.0);
		// 0.1 s is 4410 samples. Once it ends, the sound is rewound rather than left at its last
		// sample.
		ASSERT_TRUE(WaitFor([&] { return !sound.isPlaying(id); }));
		EXPECT_EQ(sound.streamPosSample(id), 0u);
		EXPECT_EQ(sound.samplesPlayed(id), 0u);
		// The Ended phase can be reached after isPlaying already reports false, so it gets a wait
		// of its own.
		EXPECT_TRUE(WaitFor([&] { return this->m_sound->getData(id)->phase() == TypeParam::Data::Ended; }, 500));
		sound.play(id, 0.0);
		EXPECT_TRUE(sound.isPlaying(id));
		EXPECT_TRUE(WaitFor([&] { return !sound.isPlaying(id); }));
	}

	TYPED_TEST(SoundComponentTest, ALoopingSoundWrapsAtItsLoopEnd)
	{
		IBrixSound& sound = *this->m_sound;
		const uint32 id = this->make(0.2, SoundSettings(1));
		const uint64 size = sound.getWave(id).size();
		EXPECT_TRUE(sound.isLoop(id));
		EXPECT_EQ(sound.getLoopRange(id), std::make_pair(uint64{ 0 }, size));

		// For 0.2 s, size is 8820, so the loop covers samples 2205 to 4410, about 50 ms per pass.
		const uint64 begin = size / 4;
		const uint64 end = size / 2;
		sound.setLoop(id, true, begin, end);
		EXPECT_EQ(sound.getLoopRange(id), std::make_pair(begin, end));
		sound.play(id, 0.0);
		ASSERT_TRUE(WaitFor([&] { return sound.streamPosSample(id) >= begin; }));
		uint32 previous = sound.streamPosSample(id);
		int32 wraps = 0;
		// About 150 × 5 ms = 0.75 s with roughly 50 ms per pass should wrap many times. A position
		// lower than the previous one counts as one wrap, and at least two are required.
		for (int32 i = 0; i < 150; ++i)
		{
			::Sleep(5);
			const uint32 pos = sound.streamPosSample(id);
			EXPECT_GE(pos, begin);
			EXPECT_LE(pos, end);
			wraps += pos < previous ? 1 : 0;
			previous = pos;
		}
		EXPECT_GE(wraps, 2);
		EXPECT_TRUE(sound.isPlaying(id));

		// An empty range must not hang the feeder: the sound goes on playing to the end.
		sound.setLoop(id, true, begin, begin);
		EXPECT_FALSE(sound.isPlaying(id));
		sound.play(id, 0.0);
		EXPECT_TRUE(WaitFor([&] { return sound.samplesPlayed(id) > size / 2; }));
		EXPECT_TRUE(sound.isPlaying(id));
	}

	TYPED_TEST(SoundComponentTest, FadesRunOnTheUpdateThread)
	{
		IBrixSound& sound = *this->m_sound;
		const uint32 id = this->make(3.0);
		const auto data = this->m_sound->getData(id);
		// A 0.3 s fade-in starts the fade volume low, and the update thread raises it to 1 over
		// time rather than at once.
		sound.play(id, 0.3);
		EXPECT_LT(data->fadeVolume(), 0.5);
		EXPECT_TRUE(WaitFor([&] { return data->fadeVolume() == 1.0; }, 2000));
		sound.pause(id, 0.2);
		EXPECT_TRUE(WaitFor([&] { return sound.isPaused(id); }, 2000));
		EXPECT_EQ(data->fadeVolume(), 0.0);
		sound.play(id, 0.0);
		// A fading stop keeps the sound playing until the fade ends, and only then rewinds it.
		sound.stop(id, 0.2);
		EXPECT_TRUE(sound.isPlaying(id));
		EXPECT_TRUE(WaitFor([&] { return !sound.isPlaying(id); }, 2000));
		EXPECT_EQ(sound.streamPosSample(id), 0u);
	}

	TYPED_TEST(SoundComponentTest, OneShotsOverlapAndStopTogether)
	{
		IBrixSound& sound = *this->m_sound;
		const uint32 id = this->make(1.0);
		const auto data = this->m_sound->getData(id);
		for (int32 i = 0; i < 3; ++i)
		{
			// Three shots of the same sound at speeds 1.0, 1.2 and 1.4 play at the same time and
			// are counted separately.
			EXPECT_TRUE(sound.playOneShot(id, { 1.0, 1.0 }, 1.0 + 0.2 * i));
		}
		EXPECT_EQ(data->shotCount(), 3u);
		sound.pauseAllShots(id);
		sound.resumeAllShots(id);
		EXPECT_EQ(data->shotCount(), 3u);
		sound.stopAllShots(id);
		EXPECT_EQ(data->shotCount(), 0u);

		// Short one-shots finish and are dropped by the next one.
		const uint32 shortId = this->make(0.05);
		EXPECT_TRUE(sound.playOneShot(shortId, { 1.0, 1.0 }, 1.0));
		::Sleep(400);
		// After 400 ms the 50 ms shot has finished, so starting a new one drops it and leaves a
		// count of 1.
		EXPECT_TRUE(sound.playOneShot(shortId, { 0.5, 0.5 }, 1.0));
		EXPECT_EQ(this->m_sound->getData(shortId)->shotCount(), 1u);
	}

	TYPED_TEST(SoundComponentTest, VolumeSpeedAndMasterVolume)
	{
		IBrixSound& sound = *this->m_sound;
		const uint32 id = this->make(1.0, SoundSettings(0), false, 2.0);
		// Volume clamps each channel to 0 to 1. Speed clamps to the maxSpeed of 2 given at
		// creation, and tempo 20 becomes 10.
		sound.setVolume(id, { 2.0, -1.0 });
		EXPECT_EQ(sound.getVolume(id).x, 1.0);
		EXPECT_EQ(sound.getVolume(id).y, 0.0);
		sound.setSpeed(id, 5.0);
		EXPECT_EQ(sound.getSpeed(id), 2.0);
		EXPECT_EQ(sound.getSpeedRange(id).y, 2.0);
		sound.setTempo(id, 20.0);
		EXPECT_EQ(sound.getTempo(id), 10.0);

		// At double speed the voice plays the Wave's samples twice as fast.
		sound.play(id, 0.0);
		// A 1-second tone at double speed ends after about 0.5 s, well within the 3 s wait.
		EXPECT_TRUE(WaitFor([&] { return !sound.isPlaying(id); }, 3000));

		// Master volume clamps at 1, while values inside the range are kept as given.
		sound.setMasterVolume(1.5);
		EXPECT_EQ(sound.getMasterVolume(), 1.0);
		sound.setMasterVolume(0.25);
		EXPECT_EQ(sound.getMasterVolume(), 0.25);
	}

	TYPED_TEST(SoundComponentTest, ThreeDSoundsArePlacedAndNormalOnesRefused)
	{
		IBrixSound& sound = *this->m_sound;
		const uint32 normal = this->make(0.5);
		const uint32 spatial = this->make(0.5, SoundSettings(0), true);
		EXPECT_TRUE(sound.is3D(spatial));
		EXPECT_FALSE(sound.is3D(normal));
		SoundEmitter emitter;
		emitter.position = { 3.0, 0.0, 1.0 };
		emitter.velocity = { -1.0, 0.0, 0.0 };
		const SoundListener listener;
		// 3D calls are refused on a sound created without is3D, and accepted on the spatial one.
		EXPECT_FALSE(sound.set3D(normal, emitter, listener));
		EXPECT_FALSE(sound.playOneShot3D(normal, emitter, listener));
		EXPECT_TRUE(sound.set3D(spatial, emitter, listener));
		EXPECT_TRUE(sound.playOneShot3D(spatial, emitter, listener));
		sound.play(spatial, 0.0);
		EXPECT_TRUE(WaitFor([&] { return sound.streamPosSample(spatial) > 0; }));
	}

	TYPED_TEST(SoundComponentTest, ManySoundsComeAndGoWhileTheUpdateThreadRuns)
	{
		// Two hundred Sound values are created and destroyed while the update thread runs, mixing
		// looping settings, fades and fading stops, with a short sleep every tenth pass.
		// Afterwards only the tone is left, so each value released its sound.
		for (int32 i = 0; i < 200; ++i)
		{
			ByteArray file = ToneFile(0.05);
			const Sound value(file, SoundSettings(i % 2), 0, 2.0);
			ASSERT_NE(value.id(), 0u);
			value.play(i % 3 == 0 ? 0.05 : 0.0);
			value.setVolume(0.5);
			if (i % 4 == 0)
			{
				value.stop(0.02);
			}
			if (i % 10 == 0)
			{
				::Sleep(10);
			}
		}
		EXPECT_EQ(this->m_sound->soundCount(), 1u);
	}

	TYPED_TEST(SoundComponentTest, SoundValuesShareOneSoundAndFallBackToTheTone)
	{
		const Sound null;
		ByteArray broken;
		// An empty ByteArray yields no wave: the value gets id 0 and the empty-Wave message is
		// logged.
		const Sound failed(broken, SoundSettings(0), 0, 1.0);
		EXPECT_EQ(failed.id(), 0u);
		EXPECT_TRUE(this->m_log.contains(L"XAudio2: 空の Wave から Sound を作成することはできません。"));
		// Values with id 0 act on the tone, so the default value and the failed one share one
		// sound. Playing through one makes the other report playing, and stopping through either
		// stops both.
		null.play();
		EXPECT_TRUE(failed.isPlaying());
		failed.stop();
		EXPECT_FALSE(null.isPlaying());

		ByteArray file = ToneFile(0.5);
		std::optional<Sound> first(Sound(file, SoundSettings(0), 0, 1.0));
		// A copied value shares the same sound id, so playing through first shows up on second.
		const Sound second = *first;
		first->play();
		EXPECT_TRUE(second.isPlaying());
		first->setLoop(true);
		// Turning loop on with no range loops the whole 0.5 s file, samples 0 to 22050.
		EXPECT_EQ(this->m_sound->getLoopRange(second.id()), std::make_pair(uint64{ 0 }, uint64{ Rate / 2 }));
		EXPECT_FALSE(second.isPlaying()) << "setLoop stops a playing sound";
		first->setVolume(1.7);
		EXPECT_EQ(this->m_sound->getVolume(second.id()).x, 1.0);
		// Destroying one value leaves the sound alive while the copy remains, so the count is 2:
		// the tone plus this sound.
		first.reset();
		EXPECT_EQ(this->m_sound->soundCount(), 2u);
		second.play();
		second.pause();
		EXPECT_TRUE(this->m_sound->isPaused(second.id()));
	}
}

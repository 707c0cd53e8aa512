/*
 * Runs SoundManager against a fake sound component that records each create, play, stop and volume
 * call. The runtime MP3 decoder is loaded so the shipped sounds really decode. Each test opens the
 * asset archives, builds the manager and loads music before effects. The tests then read the
 * manager's tables and the fake's records: decoded lengths, multiplied volumes, effects that
 * restart, and a missing sound archive that still lets play calls go through on the null sound.
 */
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <set>
#include <vector>
#include "engine/media/sound/SoundSettings.h"
#include "engine/media/sound/Wave.h"
#include "game/frame/AssetArchives.h"
#include "game/frame/GameSystem.h"
#include "game/frame/SoundManager.h"
#include "tests/core/engine/EngineFixture.h"
#include "tests/support/ConsoleCapture.h"
#include "tests/frame/RuntimeMP3.h"
#include "tests/support/SoundFake.h"

namespace
{
	using namespace brx;

	// Keeps what the manager hands to the sound component: the decoded length of each sound,
	// the volume last set and what plays.
	class RecordingSound final : public test::SoundFake
	{
	public:
		// Decoded length per sound id, so a sound that decoded to nothing shows as 0.
		std::map<uint32, size_t> samples;
		std::map<uint32, double> volumes;
		std::set<uint32> playing;
		std::vector<uint32> stops;
		std::vector<uint32> plays;

		// Ids count up from 1, and 0 is kept for the shared null sound.
		uint32 create(const Wave& wave, const SoundSettings&, double, bool) override
		{
			// As the real component: a failed decode shares the null sound.
			if (wave.isEmpty())
			{
				return 0;
			}
			samples[++m_last] = wave.size();
			return m_last;
		}

		bool play(const uint32 id, const double&) override
		{
			plays.push_back(id);
			playing.insert(id);
			return true;
		}

		void stop(const uint32 id, const double&) override
		{
			stops.push_back(id);
			playing.erase(id);
		}

		bool isPlaying(const uint32 id) override { return playing.contains(id); }

		// Only the first volume channel is kept.
		void setVolume(const uint32 id, const Vec2& volume) override { volumes[id] = volume.x; }

	private:
		uint32 m_last = 0;
	};

	class SoundManagerTest : public testing::Test
	{
	protected:
		void SetUp() override
		{
			m_engine.emplace(false);
			auto component = std::make_unique<RecordingSound>();
			sound = component.get();
			// Ownership moves to the engine slot, and the raw pointer stays for reading the
			// records.
			test::EngineSlots::SetSound(std::move(component));
			// Without the decoder no MP3 sound decodes, so the tests cannot run.
			ASSERT_TRUE(test::UseRuntimeMP3());
			GameSystem::Instance().setDefaults();
		}

		void TearDown() override
		{
			// Torn down in reverse of the order SetUp and load built them.
			manager.reset();
			AssetArchives::Instance().release();
			m_engine.reset();
		}

		// Default sources open the shipped archives. A test can point one source elsewhere.
		void load(const AssetSources& sources = {})
		{
			AssetArchives::Instance().open(sources);
			manager.emplace();
			manager->loadBGM();
			manager->loadSE();
		}

		// Held in optionals so the engine and the manager are built and destroyed at chosen
		// points.
		std::optional<test::TestEngine> m_engine;

		RecordingSound* sound = nullptr;

		std::optional<SoundManager> manager;
	};

	// A table of the manager, as a member pointer, and one id expected in it.
	struct Named
	{
		SoundTable SoundManager::* table;
		const wchar_t* id;
	};

	const Named EveryId[] = {
		{ &SoundManager::titleBGM, L"title" },
		{ &SoundManager::ingameBGM, L"ingame" },
		{ &SoundManager::playerSE, L"10000" },
		{ &SoundManager::playerSE, L"10001" },
		{ &SoundManager::checkPointSE, L"50000" },
		{ &SoundManager::checkPointSE, L"guide_close" },
		{ &SoundManager::cutInSE, L"beep1" },
		{ &SoundManager::cutInSE, L"beep2" },
		{ &SoundManager::cutInSE, L"goalsound1" },
		{ &SoundManager::cutInSE, L"goalsound2" },
		{ &SoundManager::cutInSE, L"goalsound3" },
		{ &SoundManager::menuSE, L"ok" },
		{ &SoundManager::menuSE, L"cancel" },
		{ &SoundManager::menuSE, L"select" },
	};

	TEST_F(SoundManagerTest, EverySoundItNamesIsPresentAndDecodes)
	{
		test::ConsoleCapture console;
		load();

		std::set<uint32> ids;
		for (const Named& named : EveryId)
		{
			SCOPED_TRACE(named.id);
			// The member pointer picks the table on this manager.
			const SoundTable& table = (*manager).*named.table;
			ASSERT_TRUE(table.entries.contains(named.id));
			const uint32 id = table.entries.at(named.id).sound.id();
			EXPECT_NE(id, 0u);
			EXPECT_GT(sound->samples[id], 0u);
			ids.insert(id);
		}
		// A file named by several ids is a sound of its own for each.
		EXPECT_EQ(ids.size(), std::size(EveryId));
		// Only the music tables print their entries while loading.
		EXPECT_EQ(console.text(),
			L"SoundId:title: Volume:0.10000: Pass:Sound/BGM/Zakka_Steps.mp3\n"
			L"SoundId:ingame: Volume:0.10000: Pass:Sound/BGM/Zakka_RainyDance.mp3\n");
	}

	TEST_F(SoundManagerTest, VolumesMultiplyAndMusicFollowsAtOnce)
	{
		GameSystem::Instance().masterVolume = 0.5;
		GameSystem::Instance().seVolume = 0.8;
		GameSystem::Instance().bgmVolume = 1.0;
		test::ConsoleCapture console;
		load();

		manager->menuSE.play(L"ok");
		// The entry's 0.1 times master 0.5 times effect 0.8 gives 0.04.
		EXPECT_DOUBLE_EQ(sound->volumes[manager->menuSE.entries[L"ok"].sound.id()], 0.1 * 0.4);

		const uint32 title = manager->titleBGM.entries[L"title"].sound.id();
		manager->titleBGM.playExclusive(L"title");
		// Music uses master and music volumes: 0.1 × 0.5 × 1.0 = 0.05.
		EXPECT_DOUBLE_EQ(sound->volumes[title], 0.1 * 0.5);
		// Out-of-range volumes are clamped to [0, 1].
		manager->setBgmVolume(3.0);
		EXPECT_DOUBLE_EQ(manager->bgmVolume, 1.0);
		manager->setBgmVolume(0.2);
		// Music already playing takes the new volume at once: 0.1 × 0.5 × 0.2 = 0.01.
		EXPECT_DOUBLE_EQ(sound->volumes[title], 0.1 * 0.5 * 0.2);

		// Master -1 clamps to 0, silencing effects and the playing music.
		manager->setMasterVolume(-1.0);
		EXPECT_DOUBLE_EQ(manager->menuSE.volumeFactor, 0.0);
		EXPECT_DOUBLE_EQ(sound->volumes[title], 0.0);
	}

	TEST_F(SoundManagerTest, AnEffectPlayedAgainRestarts)
	{
		test::ConsoleCapture console;
		load();
		const uint32 select = manager->menuSE.entries[L"select"].sound.id();

		manager->menuSE.play(L"select");
		manager->menuSE.play(L"select");
		// The second play stops the first before starting again: one stop, then two plays.
		EXPECT_EQ(sound->stops, std::vector<uint32>{ select });
		EXPECT_EQ(sound->plays, (std::vector<uint32>{ select, select }));

		// An unknown id plays the silent null sound and leaves its entry.
		manager->menuSE.play(L"missing");
		EXPECT_EQ(manager->menuSE.entries[L"missing"].sound.id(), 0u);
		// The null sound gets volume 0.
		EXPECT_DOUBLE_EQ(sound->volumes[0], 0.0);
	}

	// A program image without the sound archive reports it and runs on, silent.
	TEST_F(SoundManagerTest, AMissingSoundArchiveIsReportedAndTheGameGoesOn)
	{
		AssetSources sources;
		// The sound source points where no sound archive is found.
		sources.sound = L"/1019";
		test::ConsoleCapture console;
		load(sources);

		// The error is the first line printed, 29 characters long with its newline.
		EXPECT_EQ(console.text().substr(0, 29), L"<<<ERROR!>>>SoundAcvNotFound\n");
		// The other archives opened, so no further archive error follows.
		EXPECT_EQ(console.text().find(L"AcvNotFound", 29), String::npos);
		EXPECT_TRUE(AssetArchives::Instance().textureArchive.isOpened());
		EXPECT_TRUE(manager->ingameBGM.entries.contains(L"ingame"));
		// The entry still exists, on the null sound, and the play calls below go through without a
		// sound.
		EXPECT_EQ(manager->ingameBGM.entries[L"ingame"].sound.id(), 0u);
		manager->ingameBGM.playExclusive(L"ingame");
		manager->cutInSE.play(L"beep1");
	}
}

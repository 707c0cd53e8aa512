/*
 * Keeps the game's sound effects and music in SoundTables and sets their loudness. Two source
 * lists name each sound's table (through a member pointer), id, file and entry volume. Prefetch
 * queues those files on DecodedAssets. loadSE and loadBGM clear their tables and rebuild them from
 * the lists, taking the decoded waves. Each table's volumeFactor is master times the effect or
 * music volume. A sound's final level is its entry volume times that factor, set when it is
 * played, or at once for music through applyVolumes.
 */
#include "game/frame/SoundManager.h"
#include <cwchar>
#include <initializer_list>
#include <iterator>
#include <span>
#include <vector>
#include "engine/media/sound/SoundSettings.h"
#include "game/frame/AssetArchives.h"
#include "game/frame/Console.h"
#include "game/frame/DecodedAssets.h"
#include "game/frame/GameSystem.h"
#include "game/frame/Singleton.h"

namespace
{
	double Clamp01(const double value)
	{
		if (value < 0.0)
		{
			return 0.0;
		}
		if (value > 1.0)
		{
			return 1.0;
		}
		return value;
	}

	// table is a pointer to one of SoundManager's SoundTable members; loadSE and loadBGM apply it
	// to this, so each source lands in its own table.
	struct SoundSource
	{
		SoundTable SoundManager::* table;
		const wchar_t* id;
		const wchar_t* path;
		double volume;
	};

	// In load order. A file named twice is decoded twice, so both can sound at once.
	const SoundSource Effects[] = {
		{ &SoundManager::playerSE, L"10000", L"Sound/SE/hit03.wav", 0.2 },
		{ &SoundManager::playerSE, L"10001", L"Sound/SE/hit05.wav", 0.2 },
		{ &SoundManager::checkPointSE, L"50000", L"Sound/SE/power22.wav", 0.1 },
		{ &SoundManager::checkPointSE, L"guide_close", L"Sound/SE/power10.wav", 0.2 },
		{ &SoundManager::cutInSE, L"beep1", L"Sound/CutIn/CutInStart/Blip_Select.wav", 0.3 },
		{ &SoundManager::cutInSE, L"beep2", L"Sound/CutIn/CutInStart/Blip_Select2.wav", 0.3 },
		{ &SoundManager::cutInSE, L"goalsound1", L"Sound/CutIn/CutInGoal/basyu.wav", 0.5 },
		{ &SoundManager::cutInSE, L"goalsound2", L"Sound/CutIn/CutInGoal/basyu.wav", 0.3 },
		{ &SoundManager::cutInSE, L"goalsound3", L"Sound/CutIn/CutInGoal/basyu.wav", 0.1 },
		{ &SoundManager::menuSE, L"ok", L"Sound/SE/power22.wav", 0.1 },
		{ &SoundManager::menuSE, L"cancel", L"Sound/SE/pi67.wav", 0.1 },
		{ &SoundManager::menuSE, L"select", L"Sound/SE/pi73.wav", 0.1 },
	};

	const SoundSource Music[] = {
		{ &SoundManager::titleBGM, L"title", L"Sound/BGM/Zakka_Steps.mp3", 0.1 },
		{ &SoundManager::ingameBGM, L"ingame", L"Sound/BGM/Zakka_RainyDance.mp3", 0.1 },
	};

	// Passed as the last argument of every brx::Sound that create builds.
	constexpr double MaxSpeed = 2.0;

	// All groups go into one list in the order given, so files are queued for decoding in that
	// order.
	void Prefetch(std::initializer_list<std::span<const SoundSource>> groups)
	{
		std::vector<DecodedAssets::Entry> entries;
		for (const std::span<const SoundSource> group : groups)
		{
			for (const SoundSource& source : group)
			{
				entries.push_back({ DecodedAssets::Kind::Wave, source.path });
			}
		}
		DecodedAssets::Instance().prefetch(AssetArchives::Instance().soundArchive, entries);
	}
}

// The wave comes from DecodedAssets, so a file prefetched earlier is taken from there.
void SoundTable::load(const brx::String& id, const brx::String& path, const brx::FileArchive& archive, const double volume)
{
	create(id, DecodedAssets::Instance().wave(archive, path), volume);
}

void SoundTable::create(const brx::String& id, const brx::Wave& wave, const double volume)
{
	// operator[] creates the entry or reuses it, so loading an id a second time replaces its sound
	// and volume.
	SoundEntry& entry = entries[id];
	entry.sound = brx::Sound(wave, brx::SoundSettings(0), 0, MaxSpeed);
	entry.volume = volume;
}

void SoundTable::loadMusic(const brx::String& id, const brx::String& path, const bool loop, const brx::FileArchive& archive, const double volume)
{
	// Music is large and loaded once: not kept after this.
	create(id, DecodedAssets::Instance().wave(archive, path, false), volume);
	// create has just built a new sound, so looping must be set afterwards.
	entries[id].sound.setLoop(loop);
	wchar_t level[32] = {};
	// The volume is written with five decimals, so 0.1 logs as "0.10000".
	std::swprintf(level, std::size(level), L"%.5f", volume);
	ConsoleOut(L"SoundId:" + id + L": Volume:" + brx::String(level) + L": Pass:" + path + L"\n");
}

void SoundTable::play(const brx::String& id)
{
	const SoundEntry& entry = entries[id];
	// A sound still playing is stopped first, so play starts it again from the beginning.
	if (entry.sound.isPlaying())
	{
		entry.sound.stop();
	}
	// The factor is applied only here, so a changed effect factor reaches a sound on its next
	// play.
	entry.sound.setVolume(entry.volume * volumeFactor);
	entry.sound.play();
}

void SoundTable::playExclusive(const brx::String& id)
{
	// stopAll also stops this id, so a sound already playing restarts.
	stopAll();
	const SoundEntry& entry = entries[id];
	entry.sound.setVolume(entry.volume * volumeFactor);
	entry.sound.play();
}

void SoundTable::applyVolumes()
{
	for (const auto& [id, entry] : entries)
	{
		entry.sound.setVolume(entry.volume * volumeFactor);
	}
}

void SoundTable::stopAll()
{
	for (const auto& [id, entry] : entries)
	{
		entry.sound.stop();
	}
}

bool SoundTable::anyPlaying() const
{
	for (const auto& [id, entry] : entries)
	{
		if (entry.sound.isPlaying())
		{
			return true;
		}
	}
	return false;
}

SoundManager& SoundManager::Instance()
{
	return SingletonInstance<SoundManager>();
}

void SoundManager::prefetch()
{
	// The music first: the longest to decode.
	Prefetch({ Music, Effects });
}

void SoundManager::prefetchEffects()
{
	Prefetch({ Effects });
}

// Both music tables are emptied first, so a reload keeps no ids from earlier loads. Every track
// loops.
void SoundManager::loadBGM()
{
	titleBGM.clear();
	ingameBGM.clear();
	const brx::FileArchive& archive = AssetArchives::Instance().soundArchive;
	for (const SoundSource& source : Music)
	{
		(this->*source.table).loadMusic(source.id, source.path, true, archive, source.volume);
	}
}

void SoundManager::loadSE()
{
	playerSE.clear();
	checkPointSE.clear();
	cutInSE.clear();
	menuSE.clear();
	const brx::FileArchive& archive = AssetArchives::Instance().soundArchive;
	for (const SoundSource& source : Effects)
	{
		(this->*source.table).load(source.id, source.path, archive, source.volume);
	}
	// The raw settings values are copied, then setMasterVolume clamps them and spreads them to
	// every table's factor.
	const GameSystem& settings = GameSystem::Instance();
	masterVolume = settings.masterVolume;
	seVolume = settings.seVolume;
	bgmVolume = settings.bgmVolume;
	setMasterVolume(masterVolume);
}

void SoundManager::setMasterVolume(const double volume)
{
	masterVolume = Clamp01(volume);
	// The effect volume is clamped here too, because loadSE copies it unchecked; a setting of 1.5
	// becomes 1.0.
	seVolume = Clamp01(seVolume);
	setEffectFactors();
	setBgmVolume(bgmVolume);
}

void SoundManager::setEffectFactors()
{
	// For example, effect 0.8 times master 0.5 gives 0.4, so the menu's "ok" sound (entry 0.1)
	// plays at 0.04.
	const double factor = seVolume * masterVolume;
	for (SoundTable* table : { &playerSE, &checkPointSE, &cutInSE, &menuSE })
	{
		table->volumeFactor = factor;
	}
}

void SoundManager::setBgmVolume(const double volume)
{
	bgmVolume = Clamp01(volume);
	// applyVolumes updates music that is already playing, unlike the effect tables.
	const double factor = masterVolume * bgmVolume;
	for (SoundTable* table : { &titleBGM, &ingameBGM })
	{
		table->volumeFactor = factor;
		table->applyVolumes();
	}
}

void SoundManager::stopAllBGM()
{
	titleBGM.stopAll();
	ingameBGM.stopAll();
}

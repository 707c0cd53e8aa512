#pragma once
#include <unordered_map>
#include "engine/core/text/String.h"
#include "engine/data/archive/FileArchive.h"
#include "engine/media/sound/Sound.h"

struct SoundEntry
{
	brx::Sound sound;

	// The entry's own level, 0..1, before the table's factor.
	double volume = 0.0;
};

// Sounds by text id; each plays at its entry volume times the table's factor.
class SoundTable
{
public:
	std::unordered_map<brx::String, SoundEntry> entries;

	double volumeFactor = 1.0;

	// A missing entry or archive gives an empty sound, which plays nothing.
	void load(const brx::String& id, const brx::String& path, const brx::FileArchive& archive, double volume);

	// A sound of samples decoded beforehand; an empty wave gives the null sound.
	void create(const brx::String& id, const brx::Wave& wave, double volume);

	// As load, looping as asked, with a trace line on the console.
	void loadMusic(const brx::String& id, const brx::String& path, bool loop, const brx::FileArchive& archive, double volume);

	// Restarts the sound when it is still sounding. An unknown id leaves a silent entry behind.
	void play(const brx::String& id);

	// Stops every sound of the table, then plays this one.
	void playExclusive(const brx::String& id);

	// Each sound at its entry volume times the factor, at once.
	void applyVolumes();

	void stopAll();

	[[nodiscard]] bool anyPlaying() const;

	void clear() { entries.clear(); }
};

// Every sound of the game, held decoded, and the three volumes.
class SoundManager
{
public:
	[[nodiscard]] static SoundManager& Instance();

	SoundTable playerSE;

	SoundTable checkPointSE;

	SoundTable cutInSE;

	SoundTable menuSE;

	SoundTable titleBGM;

	SoundTable ingameBGM;

	double masterVolume = 0.0;

	double seVolume = 0.0;

	double bgmVolume = 0.0;

	// Starts decoding the music and the effects on worker threads; the loads take them.
	static void prefetch();

	// The effects alone: they need nothing of the engine, so they can start before it does
	// (the music waits for its MP3 decoder).
	static void prefetchEffects();

	void loadBGM();

	// Reloads the effects and takes the volumes from the settings.
	void loadSE();

	// Also sets the effects' factor and the music's volumes.
	void setMasterVolume(double volume);

	// The four effect tables' factor := effect volume times master; effects already sounding keep theirs.
	void setEffectFactors();

	// Music that plays changes loudness at once.
	void setBgmVolume(double volume);

	void stopAllBGM();
};

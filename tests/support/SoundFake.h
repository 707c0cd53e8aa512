/*
 * A do-nothing version of the sound interface for tests, where each call either does nothing or
 * returns a fixed value. init and update report success, and create always returns id 0. Queries
 * report a stopped, unlooped sound at full volume and normal speed, while 3D, one-shot and sample
 * writes report failure. Derived fakes override only the calls they want to observe.
 */
#pragma once
#include "engine/media/sound/IBrixSound.h"

namespace brx::test
{
	// A sound component that plays nothing and hands out only the null id; fakes override what they watch.
	class SoundFake : public IBrixSound
	{
	public:
		bool init() override { return true; }

		void setMasterVolume(double) override {}

		double getMasterVolume() override { return 1.0; }

		uint32 create(const Wave&, const SoundSettings&, double, bool) override { return 0; }

		void release(uint32) override {}

		// play reports success although isPlaying stays false, so code that only checks the result
		// carries on.
		bool play(uint32, const double&) override { return true; }

		void pause(uint32, const double&) override {}

		void stop(uint32, const double&) override {}

		bool isPlaying(uint32) override { return false; }

		bool isPaused(uint32) override { return false; }

		uint64 samplesPlayed(uint32) override { return 0; }

		uint32 streamPosSample(uint32) override { return 0; }

		const Wave& getWave(uint32) override
		{
			// The Wave is a function-local static, so the returned reference stays valid for any
			// id and is shared by all callers.
			static const Wave empty;
			return empty;
		}

		bool isLoop(uint32) override { return false; }

		std::pair<uint64, uint64> getLoopRange(uint32) override { return {}; }

		void setLoop(uint32, bool, uint64, uint64) override {}

		void setPosSample(uint32, uint64) override {}

		void setVolume(uint32, const Vec2&) override {}

		Vec2 getVolume(uint32) override { return { 1.0, 1.0 }; }

		void setSpeed(uint32, double) override {}

		double getSpeed(uint32) override { return 1.0; }

		// The range is a fixed 1/1024 to 2, whatever the id.
		Vec2 getSpeedRange(uint32) override { return { 1.0 / 1024.0, 2.0 }; }

		void setTempo(uint32, double) override {}

		double getTempo(uint32) override { return 1.0; }

		void setPitchSemitones(uint32, double) override {}

		double getPitchSemitones(uint32) override { return 0.0; }

		bool playOneShot3D(uint32, const SoundEmitter&, const SoundListener&) override { return false; }

		bool playOneShot(uint32, const Vec2&, double) override { return false; }

		void pauseAllShots(uint32) override {}

		void resumeAllShots(uint32) override {}

		void stopAllShots(uint32) override {}

		bool set3D(uint32, const SoundEmitter&, const SoundListener&) override { return false; }

		bool is3D(uint32) override { return false; }

		bool writeSamples(uint32, uint32, const WaveSample*, uint32) override { return false; }

		bool update() override { return true; }
	};
}

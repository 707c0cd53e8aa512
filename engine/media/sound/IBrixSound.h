#pragma once
#include <utility>
#include "engine/core/geometry/Vec2.h"
#include "engine/core/geometry/Vec3.h"
#include "engine/core/types/Types.h"
#include "engine/media/sound/SoundSettings.h"
#include "engine/media/sound/Wave.h"

namespace brx
{
	struct SoundListener
	{
		Vec3 position;

		Vec3 velocity;
	};

	struct SoundEmitter
	{
		Vec3 position;

		Vec3 velocity;

		// Kept for callers that set it; nothing reads it.
		double reserved = 0.0;

		double curveDistanceScaler = 1.0;

		double dopplerScaler = 1.0;
	};

	// The sound component: sounds by id, each with its own streamed voice and up to 20 one-shots.
	// Id 0 is the null sound, a short 440 Hz tone. Every per-sound operation is thread-safe.
	class IBrixSound
	{
	public:
		virtual ~IBrixSound() = default;

		virtual bool init() = 0;

		// Clamped to 0..1.
		virtual void setMasterVolume(double volume) = 0;

		[[nodiscard]] virtual double getMasterVolume() = 0;

		// 0 when no sound can be made.
		virtual uint32 create(const Wave& wave, const SoundSettings& settings, double maxSpeed, bool is3D) = 0;

		// Id 0 stays.
		virtual void release(uint32 id) = 0;

		virtual bool play(uint32 id, const double& fadeSec) = 0;

		virtual void pause(uint32 id, const double& fadeSec) = 0;

		virtual void stop(uint32 id, const double& fadeSec) = 0;

		[[nodiscard]] virtual bool isPlaying(uint32 id) = 0;

		[[nodiscard]] virtual bool isPaused(uint32 id) = 0;

		[[nodiscard]] virtual uint64 samplesPlayed(uint32 id) = 0;

		// The next sample of the Wave to be handed on, in the Wave's own timeline.
		[[nodiscard]] virtual uint32 streamPosSample(uint32 id) = 0;

		[[nodiscard]] virtual const Wave& getWave(uint32 id) = 0;

		[[nodiscard]] virtual bool isLoop(uint32 id) = 0;

		// Begin and end (exclusive) in samples.
		[[nodiscard]] virtual std::pair<uint64, uint64> getLoopRange(uint32 id) = 0;

		// Stops a playing sound.
		virtual void setLoop(uint32 id, bool loop, uint64 loopBegin, uint64 loopEnd) = 0;

		virtual void setPosSample(uint32 id, uint64 pos) = 0;

		// Left and right, each clamped to 0..1.
		virtual void setVolume(uint32 id, const Vec2& volume) = 0;

		[[nodiscard]] virtual Vec2 getVolume(uint32 id) = 0;

		// The voice's frequency ratio, within the speed range.
		virtual void setSpeed(uint32 id, double speed) = 0;

		[[nodiscard]] virtual double getSpeed(uint32 id) = 0;

		// Minimum and maximum speed.
		[[nodiscard]] virtual Vec2 getSpeedRange(uint32 id) = 0;

		virtual void setTempo(uint32 id, double tempo) = 0;

		[[nodiscard]] virtual double getTempo(uint32 id) = 0;

		virtual void setPitchSemitones(uint32 id, double semitones) = 0;

		[[nodiscard]] virtual double getPitchSemitones(uint32 id) = 0;

		// Only for 3D sounds.
		virtual bool playOneShot3D(uint32 id, const SoundEmitter& emitter, const SoundListener& listener) = 0;

		virtual bool playOneShot(uint32 id, const Vec2& volume, double speed) = 0;

		virtual void pauseAllShots(uint32 id) = 0;

		virtual void resumeAllShots(uint32 id) = 0;

		virtual void stopAllShots(uint32 id) = 0;

		// Places the sound's own voice; only for 3D sounds.
		virtual bool set3D(uint32 id, const SoundEmitter& emitter, const SoundListener& listener) = 0;

		[[nodiscard]] virtual bool is3D(uint32 id) = 0;

		// Overwrites samples of the sound's Wave; what the voice already has plays as it was.
		virtual bool writeSamples(uint32 id, uint32 pos, const WaveSample* source, uint32 count) = 0;

		// One step of every sound; false once the component is going.
		virtual bool update() = 0;
	};
}

// Stand-in until the Sound component is built: the least that lets start-up, the frame, shutdown and the Sound value run.
#pragma once
#include "engine/core/geometry/Vec2.h"
#include "engine/core/types/Types.h"
#include "engine/media/sound/SoundSettings.h"
#include "engine/media/sound/Wave.h"

namespace brx
{
	class IBrixSound
	{
	public:
		virtual ~IBrixSound() = default;

		virtual bool init() = 0;

		// 0 when no sound can be made.
		virtual uint32 create(const Wave& wave, const SoundSettings& settings, double maxSpeed, bool is3D) = 0;

		virtual void release(uint32 id) = 0;

		virtual bool play(uint32 id, const double& fadeSec) = 0;

		virtual void stop(uint32 id, const double& fadeSec) = 0;

		[[nodiscard]] virtual bool isPlaying(uint32 id) = 0;

		[[nodiscard]] virtual uint32 streamPosSample(uint32 id) = 0;

		[[nodiscard]] virtual const Wave& getWave(uint32 id) = 0;

		virtual void setLoop(uint32 id, bool loop, uint64 loopBegin, uint64 loopEnd) = 0;

		virtual void setVolume(uint32 id, const Vec2& volume) = 0;
	};

	// Plays nothing and hands out only the null id, so there is never anything to release.
	class CSoundStandIn : public IBrixSound
	{
	public:
		bool init() override { return true; }

		uint32 create(const Wave&, const SoundSettings&, double, bool) override { return 0; }

		void release(uint32) override {}

		bool play(uint32, const double&) override { return true; }

		void stop(uint32, const double&) override {}

		bool isPlaying(uint32) override { return false; }

		uint32 streamPosSample(uint32) override { return 0; }

		const Wave& getWave(uint32) override
		{
			static const Wave empty;
			return empty;
		}

		void setLoop(uint32, bool, uint64, uint64) override {}

		void setVolume(uint32, const Vec2&) override {}
	};

	class CXAudio28 final : public CSoundStandIn
	{
	};

	class CXAudio27 final : public CSoundStandIn
	{
	};
}

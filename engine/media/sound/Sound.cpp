/*
 * Sound is a value wrapper around an id of the engine's sound component. Construction asks the
 * component to create the sound and wraps the returned id in a shared handle. Every other method
 * looks up the component again and forwards its call with that id.
 */
#include "engine/media/sound/Sound.h"
#include "engine/core/engine/BrixEngine.h"
#include "engine/core/handle/BrixHandle.h"
#include "engine/core/profiler/IBrixProfiler.h"
#include "engine/media/sound/IBrixSound.h"
#include "engine/media/sound/SoundSettings.h"
#include "engine/media/sound/Wave.h"

namespace brx
{
	struct Sound::Handle
	{
		// The component that owns the handle's id, fetched from the engine on every call.
		static IBrixSound* Owner() { return BrixEngine::GetSound(); }
	};

	namespace
	{
		[[nodiscard]] IBrixSound& Component()
		{
			return *BrixEngine::GetSound();
		}
	}

	Sound::Sound()
		: m_handle(BrixHandle<Handle>::Make(0))
	{
	}

	Sound::Sound(IReader& reader, const SoundSettings& settings, const int32 mode, const double maxSpeed)
		: Sound(Wave(reader, AudioFormat::Unspecified), settings, mode, maxSpeed)
	{
	}

	Sound::Sound(const Wave& wave, const SoundSettings& settings, const int32 mode, const double maxSpeed)
	{
		// Mode 1 asks for a 3D sound. When create fails it returns 0, so the handle then wraps the
		// null sound.
		const uint32 id = Component().create(wave, settings, maxSpeed, mode == 1);
		m_handle = BrixHandle<Handle>::Make(id);
		// Counted also for id 0: a failed load inside the frame loop is churn all the same.
		BrixEngine::GetProfiler()->reportAssetCreation();
	}

	Sound::~Sound() = default;

	uint32 Sound::id() const noexcept
	{
		return m_handle->id();
	}

	const Wave& Sound::getWave() const
	{
		return Component().getWave(id());
	}

	bool Sound::isPlaying() const
	{
		return Component().isPlaying(id());
	}

	void Sound::play(const double& fadeSec) const
	{
		Component().play(id(), fadeSec);
	}

	void Sound::pause(const double& fadeSec) const
	{
		Component().pause(id(), fadeSec);
	}

	void Sound::stop(const double& fadeSec) const
	{
		Component().stop(id(), fadeSec);
	}

	void Sound::setLoop(const bool loop) const
	{
		// A loop over the whole Wave, from 0 to its size. Turning looping off passes an end of 0.
		const uint64 end = loop ? getWave().size() : 0;
		Component().setLoop(id(), loop, 0, end);
	}

	void Sound::setVolume(const double volume) const
	{
		Component().setVolume(id(), Vec2(volume, volume));
	}

	uint64 Sound::posSample() const
	{
		// The component returns a 32-bit position, which is widened here.
		return Component().streamPosSample(id());
	}
}

#pragma once
#include <memory>
#include "engine/core/types/Types.h"

namespace brx
{
	template <class Kind>
	class BrixHandle;

	class IReader;
	class Wave;
	struct SoundSettings;

	// A sound of the sound component. Copies share one sound, which goes when the last copy goes.
	// Id 0 is the component's null sound, shared by every value whose load failed.
	class Sound
	{
	public:
		struct Handle;

		// The null sound; nothing is created.
		Sound();

		// Decodes the whole stream (format detected). Mode 1 makes a 3D sound, any other a normal one.
		Sound(IReader& reader, const SoundSettings& settings, int32 mode, double maxSpeed);

		// The same from samples decoded beforehand; an empty Wave gives the null sound.
		Sound(const Wave& wave, const SoundSettings& settings, int32 mode, double maxSpeed);

		Sound(const Sound&) = default;

		Sound& operator=(const Sound&) = default;

		virtual ~Sound();

		[[nodiscard]] uint32 id() const noexcept;

		// Mono floats for a 3D sound.
		[[nodiscard]] const Wave& getWave() const;

		[[nodiscard]] bool isPlaying() const;

		void play(const double& fadeSec = 0.0) const;

		// Keeps the position; a later play resumes from it.
		void pause(const double& fadeSec = 0.0) const;

		void stop(const double& fadeSec = 0.0) const;

		// Loops the whole Wave, or turns looping off. Stops a playing sound.
		void setLoop(bool loop) const;

		// The same volume on both sides.
		void setVolume(double volume) const;

		// Samples already handed to the voice.
		[[nodiscard]] uint64 posSample() const;

	private:
		std::shared_ptr<BrixHandle<Handle>> m_handle;
	};
}

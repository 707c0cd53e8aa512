#pragma once
#include "engine/core/text/String.h"
#include "engine/core/types/Array.h"
#include "engine/core/types/Optional.h"
#include "engine/core/types/Types.h"

namespace brx
{
	// One note of a song, in milliseconds from the song's start.
	struct MidiNote
	{
		int32 key = 0;

		int32 start = 0;

		int32 length = 0;
	};

	// Plays one Standard MIDI File at a time on the system's MIDI output, on a thread of its own.
	class IBrixMidi
	{
	public:
		virtual ~IBrixMidi() = default;

		virtual bool open(const String& path) = 0;

		virtual bool play(bool loop) = 0;

		virtual bool pause() = 0;

		virtual bool stop() = 0;

		virtual void close() = 0;

		[[nodiscard]] virtual bool isActive() = 0;

		[[nodiscard]] virtual double ticksToMicroseconds(uint32 ticks) = 0;

		// The volume once after each change.
		[[nodiscard]] virtual Optional<double> takeVolumeChange() = 0;

		virtual void setVolume(double volume) = 0;

		[[nodiscard]] virtual double getVolume() = 0;

		virtual void setSpeed(double speed) = 0;

		[[nodiscard]] virtual double getSpeed() = 0;

		virtual void setTranspose(double semitones) = 0;

		[[nodiscard]] virtual double getTranspose() = 0;

		// Microseconds.
		[[nodiscard]] virtual double getLength() = 0;

		[[nodiscard]] virtual double getPos() = 0;

		[[nodiscard]] virtual double getClockMicrosec() = 0;

		// Takes effect on the next resume.
		virtual void setPos(double microseconds) = 0;

		[[nodiscard]] virtual bool isPaused() = 0;

		[[nodiscard]] virtual const Array<MidiNote>* getNotes() = 0;

		// Raw bytes, only while no song is loaded.
		virtual bool sendMessage(const Array<uint8>& bytes) = 0;
	};
}

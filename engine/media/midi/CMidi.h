/*
 * Declares the MIDI player whose public calls, made on the caller's thread, set atomic fields and
 * signal an auto-reset event, while one playback thread reads those fields, walks the song's event
 * list and writes to the output. The output and the timing source are injected, so both can be
 * replaced. The thread outlives pauses and song ends by parking on the event, and ends only
 * through unload. The loading helpers are public, and events() exposes the list they build.
 */
#pragma once
#include <array>
#include <atomic>
#include <mutex>
#include <windows.h>
#include <mmsystem.h>
#include "engine/media/midi/IBrixMidi.h"
#include "engine/media/midi/MidiEvent.h"
#include "engine/media/midi/MidiOutput.h"

namespace brx
{
	class CMidi final : public IBrixMidi
	{
	public:
		// The system's MIDI output and clock.
		CMidi();

		// Takes ownership of the output; the timing is kept by value, and the clock binds to that
		// member.
		CMidi(std::unique_ptr<detail::IMidiOutput> output, detail::MidiTiming timing);

		~CMidi() override;

		CMidi(const CMidi&) = delete;

		CMidi& operator=(const CMidi&) = delete;

		bool open(const String& path) override;

		bool play(bool loop) override;

		bool pause() override;

		bool stop() override;

		void close() override;

		bool isActive() override;

		double ticksToMicroseconds(uint32 ticks) override;

		Optional<double> takeVolumeChange() override;

		void setVolume(double volume) override;

		double getVolume() override;

		void setSpeed(double speed) override;

		double getSpeed() override;

		void setTranspose(double semitones) override;

		double getTranspose() override;

		double getLength() override;

		double getPos() override;

		double getClockMicrosec() override;

		void setPos(double microseconds) override;

		bool isPaused() override;

		const Array<MidiNote>* getNotes() override;

		bool sendMessage(const Array<uint8>& bytes) override;

		// The song's parts, public for the tests of malformed files.
		bool loadFile(const String& path);

		bool readTrack(HMMIO file, MidiEvent*& first);

		uint32 readVarLen(HMMIO file);

		MidiEvent* mergeTracks(MidiEvent* const* tracks, uint32 count);

		double buildNotes();

		[[nodiscard]] const MidiEvent* events() const noexcept { return m_head; }

	private:
		// The playback clock: song time scaled by the speed, kept under the clock mutex.
		class Clock
		{
		public:
			explicit Clock(const detail::MidiTiming& timing)
				: m_timing(timing) {}

			[[nodiscard]] int64 elapsed();

			void restart();

			void pause();

			void stop();

			void setSpeed(double speed);

			void setPosition(double microseconds);

		private:
			[[nodiscard]] int64 update();

			const detail::MidiTiming& m_timing;

			std::mutex m_mutex;

			double m_speed = 1.0;

			int64 m_lastReading = 0;

			// Readings and elapsed time are in nanoseconds from the timing source; elapsed is song
			// time, already multiplied by the speed.
			int64 m_elapsed = 0;

			bool m_started = false;

			// Starts neither started nor running, so elapsed reads 0 until restart or a nonzero
			// setPosition.
			bool m_paused = true;
		};

		bool openDevice();

		void unload();

		void sendShort(uint8 status, uint8 data1, uint8 data2);

		void allNotesOff();

		// The thread suspends itself here until play wakes it.
		void suspendThread();

		static DWORD WINAPI ThreadEntry(void* self);

		void threadMain();

		[[nodiscard]] MidiEvent* allocateEvent();

		[[nodiscard]] uint8* allocateData(uint32 size);

		std::unique_ptr<detail::IMidiOutput> m_output;

		detail::MidiTiming m_timing;

		HANDLE m_thread = nullptr;

		// Auto-reset event that parks and wakes the playback thread.
		HANDLE m_resume = nullptr;

		HANDLE m_heap = nullptr;

		std::atomic<double> m_volume = 1.0;

		std::atomic<double> m_speed = 1.0;

		std::atomic<double> m_position = 0.0;

		double m_length = 0.0;

		std::array<Array<MidiNote>, 16> m_notes;

		std::atomic<double> m_transpose = 0.0;

		// Zero while no song is loaded, which makes ticksToMicroseconds return 0.
		uint16 m_division = 0;

		bool m_deviceOpened = false;

		bool m_songLoaded = false;

		std::atomic<bool> m_threadStarted = false;

		std::atomic<bool> m_volumeChanged = false;

		std::atomic<bool> m_paused = false;

		// Shared with the playback thread.
		MidiEvent* m_head = nullptr;

		// Microseconds per quarter note; open resets it and tempo meta-events on the playback
		// thread rewrite it.
		std::atomic<uint32> m_tempo = 500000;

		// 1 starts once, 2 loops, -1 resumes without looping, 0 is none; the thread clears 1 and
		// -1 after using them.
		std::atomic<int32> m_startCommand = 0;

		// True while the thread waits on m_resume or is about to; pause spins on it.
		std::atomic<bool> m_idle = false;

		// Counts the thread's wake-ups, so play knows its resume was taken.
		std::atomic<uint32> m_wakeUps = 0;

		// Declared after m_timing, so the timing is built before the clock keeps a reference to
		// it.
		Clock m_clock{ m_timing };
	};
}

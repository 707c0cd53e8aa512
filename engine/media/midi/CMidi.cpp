/*
 * Plays a Standard MIDI File on a thread of its own, and sends raw messages while no song is
 * loaded. open readies the device and loads the song; play starts the thread or wakes it through a
 * command value and an auto-reset event. The thread walks the event list, times each event against
 * a clock scaled by the speed, and applies volume, speed and transpose changes between events. A
 * pause or the song's end parks the thread on the event; on waking it replays the list from the
 * start without waiting, recording notes, until it reaches the stored position. unload ends the
 * thread and destroys the song's heap.
 */
#include "engine/media/midi/CMidi.h"
#include <algorithm>
#include <cstring>
#include "engine/core/format/Format.h"
#include "engine/core/logger/Logger.h"
#include "engine/core/system/System.h"

namespace brx
{
	namespace
	{
		// Microseconds per quarter note until a tempo meta-event says otherwise; 500000 is the
		// standard file default of 120 beats per minute.
		constexpr uint32 DefaultTempo = 500000;

		// Centre of the 14-bit bend range 0 to 16383, meaning no bend; every channel starts here.
		constexpr int32 PitchBendCentre = 8192;

		// Twelve semitones reach the end of the bend's range: 8191.5 / 12.
		constexpr double PitchBendPerSemitone = 682.625;

		// Starting level of each channel's volume controller (7), later scaled by the player's
		// volume.
		constexpr uint8 DefaultChannelVolume = 100;

		// Offsets a raw bend by the transposition and clamps it to 14 bits: a centred bend at +2
		// semitones gives 8192 + 1365.25, sent as 9557; at -12 it gives 0.5, truncated to 0.
		[[nodiscard]] int32 TransposedBend(const int32 bend, const double transpose)
		{
			return std::clamp(static_cast<int32>(bend + transpose * PitchBendPerSemitone), 0, 16383);
		}
	}

	// The caller holds the mutex. Adds the real time since the last reading times the speed: at
	// speed 2, 10 ms of real time adds 20,000,000 ns of song time.
	int64 CMidi::Clock::update()
	{
		const int64 now = static_cast<int64>(m_timing.nanoseconds());
		m_elapsed += static_cast<int64>((now - m_lastReading) * m_speed);
		m_lastReading = now;
		return m_elapsed;
	}

	int64 CMidi::Clock::elapsed()
	{
		std::lock_guard lock(m_mutex);
		if (!m_started)
		{
			return 0;
		}
		// A paused clock returns its frozen value without reading the timing source.
		return m_paused ? m_elapsed : update();
	}

	void CMidi::Clock::restart()
	{
		std::lock_guard lock(m_mutex);
		m_elapsed = 0;
		m_started = true;
		m_paused = false;
		m_lastReading = static_cast<int64>(m_timing.nanoseconds());
	}

	void CMidi::Clock::pause()
	{
		std::lock_guard lock(m_mutex);
		if (m_started && !m_paused)
		{
			// Counts the time up to now before freezing; a resume resets the reading, so paused
			// time is never counted.
			static_cast<void>(update());
		}
		m_paused = true;
	}

	void CMidi::Clock::stop()
	{
		std::lock_guard lock(m_mutex);
		m_started = false;
		m_paused = true;
		m_elapsed = 0;
	}

	void CMidi::Clock::setSpeed(const double speed)
	{
		std::lock_guard lock(m_mutex);
		if (!m_started)
		{
			m_elapsed = 0;
		}
		else if (!m_paused)
		{
			// Counts the time run at the old speed first, so the new speed applies only from now
			// on.
			static_cast<void>(update());
		}
		m_speed = speed;
	}

	void CMidi::Clock::setPosition(const double microseconds)
	{
		std::lock_guard lock(m_mutex);
		// A zero position leaves a stopped clock stopped, any other starts it; resetting the
		// reading makes the clock count on from here.
		m_started = m_started || microseconds != 0;
		m_elapsed = static_cast<int64>(microseconds * 1000);
		m_lastReading = static_cast<int64>(m_timing.nanoseconds());
		if (m_started && m_paused)
		{
			m_paused = false;
		}
	}

	CMidi::CMidi()
		: CMidi(detail::CreateWinMMMidiOutput(), detail::SystemMidiTiming())
	{
	}

	CMidi::CMidi(std::unique_ptr<detail::IMidiOutput> output, detail::MidiTiming timing)
		: m_output(std::move(output))
		, m_timing(std::move(timing))
	{
		// Auto-reset and unset: each SetEvent releases one wait, and a set made before the thread
		// waits is kept for that wait.
		m_resume = ::CreateEventW(nullptr, FALSE, FALSE, nullptr);
	}

	CMidi::~CMidi()
	{
		if (m_deviceOpened)
		{
			close();
		}
		else
		{
			unload();
		}
		if (m_resume)
		{
			::CloseHandle(m_resume);
		}
	}

	bool CMidi::openDevice()
	{
		if (m_deviceOpened)
		{
			return true;
		}
		if (m_output->deviceCount() == 0)
		{
			Logger::WriteOnce(LogLevel::Fail, 0, L"使用できる MIDI 出力デバイスがありません。");
			return false;
		}
		const MMRESULT result = m_output->open();
		if (result == MMSYSERR_NOERROR)
		{
			m_deviceOpened = true;
			return true;
		}
		String text = L"midiOutOpen Failed: ";
		switch (result)
		{
		case MMSYSERR_ERROR: text += L"MMSYSERR_ERROR"; break;
		case MMSYSERR_BADDEVICEID: text += L"指定されたデバイス識別子は範囲外です。"; break;
		case MMSYSERR_ALLOCATED: text += L"Midi デバイスは他のアプリケーションに使用されています。"; break;
		case MMSYSERR_NOMEM: text += L"システムはメモリを割り当てられないか、またはロックできません。"; break;
		case MMSYSERR_INVALPARAM: text += L"指定されたポインタまたは構造体は無効です。"; break;
		case MIDIERR_NODEVICE: text += L"Midi ポートが見つかりませんでした。"; break;
		default: text += L"不明なエラー: " + ToString(static_cast<uint32>(result)); break;
		}
		Logger::Write(LogLevel::Fail, text);
		return false;
	}

	bool CMidi::open(const String& path)
	{
		// Any earlier song and its thread are gone before the device or a new heap is touched.
		unload();
		if (!openDevice())
		{
			return false;
		}
		// A growable private heap that unload destroys as a whole; when this or loading fails, it
		// stays until the next unload and m_songLoaded remains false.
		m_heap = ::HeapCreate(0, 4096, 0);
		if (!m_heap || !loadFile(path))
		{
			return false;
		}
		m_songLoaded = true;
		m_tempo = DefaultTempo;
		m_volume = 1.0;
		m_speed = 1.0;
		// Flagged so the thread sends every channel's volume on its first event.
		m_volumeChanged = true;
		m_transpose = 0.0;
		m_position = 0.0;
		return true;
	}

	bool CMidi::play(const bool loop)
	{
		if (m_threadStarted)
		{
			if (!m_paused)
			{
				return false;
			}
			m_paused = false;
			// -1 resumes without looping: the thread clears it, so at the song's end it parks
			// instead of rewinding.
			m_startCommand = loop ? 2 : -1;
			// Waits for the wake-up itself, not for the idle flag: a short song may be idle again at once.
			const uint32 wakeUps = m_wakeUps;
			::SetEvent(m_resume);
			while (m_wakeUps == wakeUps)
			{
				System::Sleep(1);
			}
			return true;
		}
		if (!m_songLoaded)
		{
			return false;
		}
		if (m_thread)
		{
			// The thread of an earlier song has ended.
			::CloseHandle(m_thread);
			m_thread = nullptr;
		}
		// The flags are set before the thread exists, so its first pass already sees them.
		m_threadStarted = true;
		m_startCommand = loop ? 2 : 1;
		m_idle = false;
		m_thread = ::CreateThread(nullptr, 0, &CMidi::ThreadEntry, this, 0, nullptr);
		if (!m_thread)
		{
			m_threadStarted = false;
		}
		return m_threadStarted;
	}

	bool CMidi::pause()
	{
		if (m_threadStarted)
		{
			m_paused = true;
			// Returns once the thread parks, which happens only after any wait in progress ends
			// and it reaches its pause check.
			while (!m_idle)
			{
				System::Sleep(1);
			}
		}
		return true;
	}

	bool CMidi::stop()
	{
		pause();
		if (m_threadStarted)
		{
			// The thread seeks to this position when woken, so play after stop starts from the
			// beginning.
			m_position = 0.0;
		}
		return true;
	}

	void CMidi::close()
	{
		unload();
		m_output->close();
		m_deviceOpened = false;
	}

	void CMidi::unload()
	{
		if (m_threadStarted)
		{
			// Both cleared so the woken thread leaves its loop instead of parking again.
			m_paused = false;
			m_threadStarted = false;
			// Wakes a thread that is suspended or about to be; the event stays set until it waits.
			::SetEvent(m_resume);
			::WaitForSingleObject(m_thread, INFINITE);
			allNotesOff();
		}
		if (m_thread)
		{
			::CloseHandle(m_thread);
			m_thread = nullptr;
		}
		// The thread has exited by here, so nothing reads events while the heap is destroyed.
		if (m_heap)
		{
			::HeapDestroy(m_heap);
			m_heap = nullptr;
		}
		m_head = nullptr;
		m_volume = 1.0;
		m_speed = 1.0;
		m_position = 0.0;
		m_length = 0.0;
		for (Array<MidiNote>& notes : m_notes)
		{
			notes.clear();
		}
		m_transpose = 0.0;
		m_division = 0;
		m_songLoaded = false;
		m_idle = false;
	}

	bool CMidi::isActive()
	{
		return m_threadStarted;
	}

	// Tempo 500000 and division 480: 240 ticks give 500000 × 240 / 480 = 250000 microseconds. The
	// tempo is read at each call, so a tempo change applies to the deltas after it.
	double CMidi::ticksToMicroseconds(const uint32 ticks)
	{
		// A loaded song never has division 0; nothing else asks.
		return m_division ? static_cast<double>(m_tempo.load()) * ticks / m_division : 0.0;
	}

	Optional<double> CMidi::takeVolumeChange()
	{
		// The exchange reads and clears in one step, so each change is reported once even while
		// setVolume runs concurrently.
		if (!m_volumeChanged.exchange(false))
		{
			return none;
		}
		return m_volume.load();
	}

	void CMidi::setVolume(const double volume)
	{
		const double clamped = std::clamp(volume, 0.0, 1.0);
		// Equal values raise no flag, so repeating a volume sends nothing.
		if (clamped != m_volume)
		{
			m_volume = clamped;
			m_volumeChanged = true;
		}
	}

	double CMidi::getVolume()
	{
		return m_volume;
	}

	void CMidi::setSpeed(const double speed)
	{
		// The thread compares the speed before each event.
		m_speed = std::clamp(speed, 0.1, 10.0);
	}

	double CMidi::getSpeed()
	{
		return m_speed;
	}

	void CMidi::setTranspose(const double semitones)
	{
		m_transpose = std::clamp(semitones, -12.0, 12.0);
	}

	double CMidi::getTranspose()
	{
		return m_transpose;
	}

	double CMidi::getLength()
	{
		return m_length;
	}

	double CMidi::getPos()
	{
		return m_position;
	}

	double CMidi::getClockMicrosec()
	{
		// Integer division truncates the nanosecond count before the conversion.
		return static_cast<double>(m_clock.elapsed() / 1000);
	}

	void CMidi::setPos(const double microseconds)
	{
		m_position = microseconds;
	}

	bool CMidi::isPaused()
	{
		return m_paused;
	}

	const Array<MidiNote>* CMidi::getNotes()
	{
		// The first of sixteen arrays; callers may index up to 15.
		return m_notes.data();
	}

	bool CMidi::sendMessage(const Array<uint8>& bytes)
	{
		// A loaded song owns the output; the device is opened here if it is not yet.
		if (!openDevice() || m_songLoaded || bytes.empty())
		{
			return false;
		}
		if (bytes[0] == 0xF0)
		{
			// Copied because the sender takes a writable pointer.
			Array<uint8> copy = bytes;
			return detail::SendSystemExclusive(*m_output, m_timing, copy.data(), static_cast<uint32>(copy.size()));
		}
		if (bytes.size() > 3)
		{
			return false;
		}
		// Packed low byte first: {0x90, 60, 100} gives 0x00643C90.
		DWORD message = 0;
		for (size_t i = 0; i < bytes.size(); ++i)
		{
			message |= static_cast<DWORD>(bytes[i]) << (8 * i);
		}
		return m_output->shortMessage(message) == MMSYSERR_NOERROR;
	}

	void CMidi::sendShort(const uint8 status, const uint8 data1, const uint8 data2)
	{
		m_output->shortMessage(detail::PackShortMessage(status, data1, data2));
	}

	void CMidi::allNotesOff()
	{
		for (uint8 channel = 0; channel < 16; ++channel)
		{
			for (uint8 key = 0; key < 128; ++key)
			{
				// 16 × 128 = 2048 note-off messages.
				sendShort(0x80 | channel, key, 0);
			}
		}
	}

	void CMidi::suspendThread()
	{
		// Set before waiting so pause's spin ends; counted after waking so play's spin ends.
		m_idle = true;
		::WaitForSingleObject(m_resume, INFINITE);
		m_idle = false;
		++m_wakeUps;
	}

	DWORD WINAPI CMidi::ThreadEntry(void* self)
	{
		static_cast<CMidi*>(self)->threadMain();
		return 0;
	}

	void CMidi::threadMain()
	{
		// Per-channel state as the song last set it: bends before transposition and volumes before
		// scaling, so each can be sent again when the transpose or volume changes.
		std::array<int32, 16> pitchBend;
		pitchBend.fill(PitchBendCentre);
		std::array<uint8, 16> channelVolume;
		channelVolume.fill(DefaultChannelVolume);
		// Velocity of each key held at the seek position, indexed channel × 128 + key; 0 means not
		// held.
		std::array<uint8, 16 * 128> held{};
		bool seeking = false;
		// Song time of the current event in microseconds, summed from the deltas since the start.
		double songTime = 0;
		double volumeFactor = 1.0;
		double lastTranspose = 0;
		double speed = getSpeed();
		const MidiEvent* event = nullptr;

		// Rewinds to the first event in seek mode: events are replayed without waiting and notes
		// are recorded instead of sounded until the song time reaches the position.
		const auto startOver = [&] {
			seeking = true;
			held.fill(0);
			event = m_head;
		};

		// Sounds the notes held at the position and lets the clock run from there.
		const auto endSeek = [&] {
			for (uint32 i = 0; i < held.size(); ++i)
			{
				if (held[i])
				{
					// Index 300, for example, is channel 2, key 44.
					sendShort(static_cast<uint8>(0x90 | (i / 128)), static_cast<uint8>(i % 128), held[i]);
				}
			}
			seeking = false;
			m_clock.setPosition(getPos());
		};

		// The clock counts song time at the speed; the wait is in real time.
		const auto waitUntil = [this](const double time, const double currentSpeed) {
			// An event at 1,000,000 with the clock at 400,000 and speed 2 waits 300 ms; waits
			// under a millisecond and late events do not wait.
			const double waitMs = (time - static_cast<double>(m_clock.elapsed() / 1000)) / currentSpeed / 1000;
			if (waitMs >= 1)
			{
				m_timing.sleep(static_cast<int32>(waitMs));
			}
		};

		m_clock.setSpeed(speed);
		m_clock.restart();
		while (m_threadStarted)
		{
			// The clock counts the time so far at the old speed before taking the new one.
			if (getSpeed() != speed)
			{
				speed = getSpeed();
				m_clock.setSpeed(speed);
			}
			if (!event)
			{
				// No event: either the first start or the end of the list.
				const int32 command = m_startCommand;
				if (command == 1 || command == 2)
				{
					// Commands 1 and 2 start from the first event; 2 also brings each later end
					// back here, so the song loops.
					event = m_head;
					m_clock.restart();
					setPos(0);
				}
				else
				{
					m_clock.stop();
					setPos(0);
					allNotesOff();
					// Set before calling pause, which would otherwise wait on this very thread
					// forever; pause marks the song paused, so the next play wakes the thread.
					m_idle = true;
					pause();
					suspendThread();
					if (!m_threadStarted)
					{
						break;
					}
					// Seeks to the stored position, which is 0 after a natural end unless setPos
					// changed it.
					startOver();
					m_clock.restart();
				}
				songTime = 0;
				// The one-shot commands are cleared here; 2 stays.
				if (m_startCommand == 1 || m_startCommand == -1)
				{
					m_startCommand = 0;
				}
				// An empty song: with the command now cleared, the next pass parks.
				if (!event)
				{
					continue;
				}
			}
			if (isPaused())
			{
				m_clock.pause();
				allNotesOff();
				suspendThread();
				if (!m_threadStarted)
				{
					break;
				}
				// Seeks back to the paused position, since the held notes were silenced.
				startOver();
				songTime = 0;
			}
			if (event->delta != 0)
			{
				const double d = ticksToMicroseconds(event->delta);
				songTime += d;
				// A position between two events: what is held there sounds before the later event is played.
				if (seeking && songTime > getPos())
				{
					// Position 1,000,000 with events at 900,000 and 1,200,000: the seek ends at
					// the later one, the clock is put at 1,000,000 and the wait lasts 200 ms at
					// speed 1.
					endSeek();
					setPos(songTime);
					waitUntil(songTime, speed);
				}
				else if (!seeking)
				{
					setPos(getPos() + d);
					waitUntil(songTime, speed);
				}
			}
			if (const Optional<double> volume = takeVolumeChange())
			{
				volumeFactor = *volume;
				for (uint8 n = 0; n < 16; ++n)
				{
					// The raw controller value times the factor: 100 at 0.5 sends 50.
					sendShort(0xB0 | n, 7, static_cast<uint8>(static_cast<int32>(channelVolume[n] * volumeFactor) & 0xFF));
				}
			}
			const double transpose = getTranspose();
			if (transpose != lastTranspose)
			{
				for (uint8 n = 0; n < 16; ++n)
				{
					// Every channel is sent again so the new offset applies to notes already
					// sounding.
					const int32 bend = TransposedBend(pitchBend[n], transpose);
					sendShort(0xE0 | n, bend & 0x7F, (bend >> 7) & 0x7F);
				}
				lastTranspose = transpose;
			}
			const uint8 status = event->status;
			const uint8 kind = status & 0xF0;
			const uint8 channel = status & 0x0F;
			if (status == 0xFF)
			{
				if (event->metaType == 0x51 && event->dataLength >= 3)
				{
					// Three bytes, big-endian, of microseconds per quarter note: 07 A1 20 gives
					// 500000.
					m_tempo = (static_cast<uint32>(event->data[0]) << 16) | (static_cast<uint32>(event->data[1]) << 8) | event->data[2];
				}
			}
			else if (status == 0xF0)
			{
				// A message the driver refuses is skipped; the song goes on.
				detail::SendSystemExclusive(*m_output, m_timing, event->data, event->dataLength);
			}
			else if (kind == 0xB0 && event->data1 == 7)
			{
				channelVolume[channel] = event->data2;
				sendShort(status, 7, static_cast<uint8>(static_cast<int32>(event->data2 * volumeFactor) & 0xFF));
			}
			else if (kind == 0xE0)
			{
				// Two 7-bit bytes, the second the high one.
				pitchBend[channel] = (event->data2 << 7) | event->data1;
				const int32 bend = TransposedBend(pitchBend[channel], lastTranspose);
				sendShort(status, bend & 0x7F, (bend >> 7) & 0x7F);
			}
			else if (seeking && (kind == 0x80 || kind == 0x90))
			{
				// A note-on with velocity 0 is stored as 0, the same as a note-off; the mask keeps
				// the index below 2048.
				held[channel * 128 + (event->data1 & 0x7F)] = (kind == 0x90) ? event->data2 : 0;
			}
			else if (status & 0x80)
			{
				// Other channel messages go out even while seeking, so programs and controllers
				// match the position.
				sendShort(status, event->data1, event->data2);
			}
			// Also ends a seek whose position lands on an event, after that event's notes are
			// recorded; a seek to 0 ends at the first event.
			if (seeking && songTime >= getPos())
			{
				endSeek();
			}
			event = event->next;
		}
		// The loop ends only when m_threadStarted is cleared.
		m_clock.stop();
	}
}

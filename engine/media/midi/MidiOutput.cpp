/*
 * Puts WinMM MIDI output behind IMidiOutput and supplies the system clock and sleep as MidiTiming.
 * SendSystemExclusive prepares a header over the caller's bytes and sends it. It then polls
 * MHDR_DONE in 1 ms sleeps up to SystemExclusiveWaitMs and resets the device when the wait runs
 * out. Finally it retries the unprepare while the driver still reports the header as playing.
 */
#include "engine/media/midi/MidiOutput.h"
#include "engine/core/system/System.h"
#include "engine/core/time/Time.h"

namespace brx::detail
{
	namespace
	{
		class WinMMMidiOutput final : public IMidiOutput
		{
		public:
			~WinMMMidiOutput() override
			{
				close();
			}

			UINT deviceCount() override { return ::midiOutGetNumDevs(); }

			MMRESULT open() override
			{
				// The device opens with CALLBACK_NULL, so the only way to see completion is
				// polling the header's dwFlags.
				return ::midiOutOpen(&m_handle, MIDI_MAPPER, 0, 0, CALLBACK_NULL);
			}

			void close() override
			{
				// The handle check lets the destructor run after an explicit close without closing
				// twice.
				if (m_handle)
				{
					::midiOutClose(m_handle);
					m_handle = nullptr;
				}
			}

			MMRESULT shortMessage(const DWORD message) override { return ::midiOutShortMsg(m_handle, message); }

			MMRESULT prepareHeader(MIDIHDR& header) override { return ::midiOutPrepareHeader(m_handle, &header, sizeof(MIDIHDR)); }

			MMRESULT longMessage(MIDIHDR& header) override { return ::midiOutLongMsg(m_handle, &header, sizeof(MIDIHDR)); }

			MMRESULT unprepareHeader(MIDIHDR& header) override { return ::midiOutUnprepareHeader(m_handle, &header, sizeof(MIDIHDR)); }

			void reset() override { ::midiOutReset(m_handle); }

		private:
			HMIDIOUT m_handle = nullptr;
		};

		// Long enough for any message a synthesiser takes at the cable's 3125 bytes per second.
		constexpr int32 SystemExclusiveWaitMs = 2000;
	}

	std::unique_ptr<IMidiOutput> CreateWinMMMidiOutput()
	{
		return std::make_unique<WinMMMidiOutput>();
	}

	MidiTiming SystemMidiTiming()
	{
		return { [] { return Time::GetNanosec(); }, [](const int32 ms) { System::Sleep(ms); } };
	}

	bool SendSystemExclusive(IMidiOutput& output, const MidiTiming& timing, uint8* bytes, const uint32 length)
	{
		MIDIHDR header{};
		header.lpData = reinterpret_cast<LPSTR>(bytes);
		header.dwBufferLength = length;
		header.dwBytesRecorded = length;
		if (output.prepareHeader(header) != MMSYSERR_NOERROR)
		{
			return false;
		}
		if (output.longMessage(header) != MMSYSERR_NOERROR)
		{
			output.unprepareHeader(header);
			return false;
		}
		// Each pass sleeps 1 ms, so about 2000 passes come to roughly two seconds of real time; a
		// test timing can step through them without waiting.
		for (int32 waited = 0; !(header.dwFlags & MHDR_DONE); ++waited)
		{
			if (waited >= SystemExclusiveWaitMs)
			{
				// The header is ours and on this stack: the driver must give it back now.
				output.reset();
				break;
			}
			timing.sleep(1);
		}
		// The result is true even when the unprepare retries run out.
		for (int32 tries = 0; output.unprepareHeader(header) == MIDIERR_STILLPLAYING && tries < SystemExclusiveWaitMs; ++tries)
		{
			timing.sleep(1);
		}
		return true;
	}
}

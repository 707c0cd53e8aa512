#pragma once
#include <functional>
#include <memory>
#include <windows.h>
#include <mmsystem.h>
#include "engine/core/types/Types.h"

namespace brx::detail
{
	// The MIDI output calls, so the player runs against a recording output in tests.
	class IMidiOutput
	{
	public:
		virtual ~IMidiOutput() = default;

		[[nodiscard]] virtual UINT deviceCount() = 0;

		// The system's MIDI mapper.
		virtual MMRESULT open() = 0;

		virtual void close() = 0;

		virtual MMRESULT shortMessage(DWORD message) = 0;

		virtual MMRESULT prepareHeader(MIDIHDR& header) = 0;

		virtual MMRESULT longMessage(MIDIHDR& header) = 0;

		virtual MMRESULT unprepareHeader(MIDIHDR& header) = 0;

		// Hands back every header the driver still holds.
		virtual void reset() = 0;
	};

	[[nodiscard]] std::unique_ptr<IMidiOutput> CreateWinMMMidiOutput();

	// The playback thread's time source and waits; tests step them without real time.
	struct MidiTiming
	{
		std::function<uint64()> nanoseconds;

		std::function<void(int32 milliseconds)> sleep;
	};

	[[nodiscard]] MidiTiming SystemMidiTiming();

	// Sends a system-exclusive message and waits until the driver is done with it,
	// at most a couple of seconds; false when it could not be prepared or sent.
	bool SendSystemExclusive(IMidiOutput& output, const MidiTiming& timing, uint8* bytes, uint32 length);

	// Status byte first, little-endian.
	[[nodiscard]] constexpr DWORD PackShortMessage(const uint8 status, const uint8 data1, const uint8 data2) noexcept
	{
		return static_cast<DWORD>(status) | (static_cast<DWORD>(data1) << 8) | (static_cast<DWORD>(data2) << 16);
	}
}

#pragma once
#include <atomic>
#include <mutex>
#include <string>
#include <vector>
#include "engine/media/midi/CMidi.h"
#include "engine/core/system/System.h"
#include "engine/core/time/Time.h"

namespace brx::test
{
	// Standard MIDI File bytes, built by hand so each test shows exactly what it reads.
	inline std::string Be(const uint32 value, const int bytes)
	{
		std::string out;
		for (int i = bytes - 1; i >= 0; --i)
		{
			out += static_cast<char>((value >> (8 * i)) & 0xFF);
		}
		return out;
	}

	inline std::string VarLen(uint32 value)
	{
		std::string out(1, static_cast<char>(value & 0x7F));
		while (value >>= 7)
		{
			out.insert(out.begin(), static_cast<char>(0x80 | (value & 0x7F)));
		}
		return out;
	}

	inline std::string Header(const uint32 format, const uint32 tracks, const uint32 division, const uint32 length = 6)
	{
		return "MThd" + Be(length, 4) + Be(format, 2) + Be(tracks, 2) + Be(division, 2);
	}

	// Events as raw bytes; the end of the track is appended unless told otherwise.
	inline std::string Track(const std::string& events, const bool withEnd = true)
	{
		const std::string body = events + (withEnd ? std::string("\x00\xFF\x2F\x00", 4) : std::string());
		return "MTrk" + Be(static_cast<uint32>(body.size()), 4) + body;
	}

	inline std::string Event(const uint32 delta, std::initializer_list<int> bytes)
	{
		std::string out = VarLen(delta);
		for (const int b : bytes)
		{
			out += static_cast<char>(b);
		}
		return out;
	}

	// Records every message with the fake time it was sent at.
	class RecordingOutput final : public detail::IMidiOutput
	{
	public:
		struct Shared
		{
			std::mutex mutex;

			std::vector<DWORD> messages;

			std::vector<std::string> longMessages;

			UINT devices = 1;

			MMRESULT prepareResult = MMSYSERR_NOERROR;

			MMRESULT longResult = MMSYSERR_NOERROR;

			// False: the driver never reports the header done.
			bool driverFinishes = true;

			int resets = 0;

			std::vector<DWORD> take()
			{
				std::lock_guard lock(mutex);
				return std::exchange(messages, {});
			}
		};

		explicit RecordingOutput(Shared& shared)
			: m_shared(shared) {}

		UINT deviceCount() override { return m_shared.devices; }

		MMRESULT open() override { return MMSYSERR_NOERROR; }

		void close() override {}

		MMRESULT shortMessage(const DWORD message) override
		{
			std::lock_guard lock(m_shared.mutex);
			m_shared.messages.push_back(message);
			return MMSYSERR_NOERROR;
		}

		MMRESULT prepareHeader(MIDIHDR&) override { return m_shared.prepareResult; }

		MMRESULT longMessage(MIDIHDR& header) override
		{
			std::lock_guard lock(m_shared.mutex);
			if (m_shared.longResult == MMSYSERR_NOERROR)
			{
				m_shared.longMessages.emplace_back(header.lpData, header.dwBufferLength);
				if (m_shared.driverFinishes)
				{
					header.dwFlags |= MHDR_DONE;
				}
			}
			return m_shared.longResult;
		}

		MMRESULT unprepareHeader(MIDIHDR&) override { return MMSYSERR_NOERROR; }

		void reset() override
		{
			std::lock_guard lock(m_shared.mutex);
			++m_shared.resets;
		}

	private:
		Shared& m_shared;
	};

	// Time moves only when the player sleeps, so a song plays through at once.
	struct FakeTime
	{
		std::atomic<uint64> now = 1'000'000'000;

		detail::MidiTiming timing()
		{
			return { [this] { return now.load(); }, [this](const int32 ms) { now += static_cast<uint64>(ms) * 1'000'000; } };
		}
	};

	// Waits in real time (bounded) for the player to reach the end of a song played once.
	inline bool WaitUntilPaused(CMidi& midi)
	{
		const uint64 deadline = Time::GetNanosec() + 10'000'000'000ull;
		while (!midi.isPaused())
		{
			if (Time::GetNanosec() > deadline)
			{
				return false;
			}
			System::Sleep(1);
		}
		return true;
	}
}

#pragma once
#include <functional>
#include <string>
#include <windows.h>
#include "engine/core/text/String.h"

// A player's keys for the end-to-end races: runs one way jumping, then the other, until the
// stage's record file holds a time.
namespace brx::test
{
	void SendKey(WORD vk, bool down);

	// The best time of a record file's time list; -1 without one.
	[[nodiscard]] long long BestRecordedTime(const std::string& records);

	// Called between jumps with the leg's index and the milliseconds left in it.
	using RaceTick = std::function<void(int leg, ULONGLONG left)>;

	// Races the shown game's stage out and back on one floor (the first sample stage) until
	// `reached` holds, asked between jumps, within about 110 s; whether it came to hold.
	bool RaceUntil(HWND window, const std::function<bool()>& reached, const RaceTick& tick = {});

	// The same until the stage's record file holds a time; the time, or -1.
	long long RaceToGoal(HWND window, const String& recordPath, const RaceTick& tick = {});
}

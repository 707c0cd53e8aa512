/*
 * Drives the game as a player would by injecting keyboard events. RaceUntil holds one direction
 * key for each leg while tapping space, and asks a caller's predicate after every tap. RaceToGoal
 * uses that predicate to reread the stage's record file, parse its first time with
 * BestRecordedTime and stop once a plausible time is there.
 */
#include "tests/support/RaceScript.h"
#include <cstdlib>
#include <sstream>
#include "tests/support/TempFolder.h"

namespace brx::test
{
	void SendKey(const WORD vk, const bool down)
	{
		INPUT input = {};
		input.type = INPUT_KEYBOARD;
		input.ki.wVk = vk;
		input.ki.wScan = static_cast<WORD>(::MapVirtualKeyW(vk, MAPVK_VK_TO_VSC));
		input.ki.dwFlags = down ? 0 : KEYEVENTF_KEYUP;
		::SendInput(1, &input, sizeof(INPUT));
	}

	long long BestRecordedTime(const std::string& records)
	{
		std::istringstream lines(records);
		std::string line;
		bool inTimes = false;
		while (std::getline(lines, line))
		{
			std::string cells;
			for (const char c : line)
			{
				if (c != '"' && c != '\r')
				{
					cells += c;
				}
			}
			// The file may begin with a byte-order mark.
			if (cells.find("TimeRecord") != std::string::npos)
			{
				// Only the row right after the header line is read: the stripped row ",5234,0,1"
				// gives the text after the first comma, and atoll stops at the next comma, so the
				// result is 5234.
				inTimes = true;
				continue;
			}
			if (inTimes)
			{
				// ",<time>,<guides>,<style>"
				const size_t first = cells.find(',');
				if (first == std::string::npos)
				{
					return -1;
				}
				return std::atoll(cells.c_str() + first + 1);
			}
		}
		return -1;
	}

	bool RaceUntil(const HWND window, const std::function<bool()>& reached, const RaceTick& tick)
	{
		::SetForegroundWindow(window);
		::Sleep(300);
		bool done = false;
		const ULONGLONG begin = ::GetTickCount64();
		// Legs long enough for a loaded machine's 25 frames a second; the first one also
		// waits out the countdown. The end walls stop a leg that lasts too long.
		for (int leg = 0; leg < 8 && !done && ::GetTickCount64() - begin < 110000; ++leg)
		{
			// Even legs hold 'D' and odd legs 'A', so the run turns back on each leg; the first
			// leg lasts 24 s and later ones 16 s.
			const WORD direction = (leg % 2 == 0) ? 'D' : 'A';
			const ULONGLONG legEnd = ::GetTickCount64() + (leg == 0 ? 24000 : 16000);
			SendKey(direction, true);
			while (!done && ::GetTickCount64() < legEnd)
			{
				SendKey(VK_SPACE, true);
				::Sleep(80);
				SendKey(VK_SPACE, false);
				::Sleep(120);
				if (tick)
				{
					const ULONGLONG now = ::GetTickCount64();
					tick(leg, now < legEnd ? legEnd - now : 0);
				}
				done = reached();
			}
			SendKey(direction, false);
		}
		return done;
	}

	long long RaceToGoal(const HWND window, const String& recordPath, const RaceTick& tick)
	{
		long long best = -1;
		(void)RaceUntil(window, [&] {
			best = BestRecordedTime(ReadFileBytes(recordPath));
			// A value outside 0 to 5,999,999 is reset to -1, so it is neither accepted nor
			// returned.
			if (best >= 0 && best < 6'000'000)
			{
				return true;
			}
			best = -1;
			return false;
		}, tick);
		return best;
	}
}

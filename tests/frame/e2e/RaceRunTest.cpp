#include <gtest/gtest.h>
#include <cstdio>
#include <sstream>
#include <string>
#include <windows.h>
#include "tests/support/GameProcess.h"
#include "tests/support/TempFolder.h"

// The real program races a sample stage to the goal with a player's keys and keeps the time.
namespace
{
	using namespace brx;

	void SendKey(const WORD vk, const bool down)
	{
		INPUT input = {};
		input.type = INPUT_KEYBOARD;
		input.ki.wVk = vk;
		input.ki.wScan = static_cast<WORD>(::MapVirtualKeyW(vk, MAPVK_VK_TO_VSC));
		input.ki.dwFlags = down ? 0 : KEYEVENTF_KEYUP;
		::SendInput(1, &input, sizeof(INPUT));
	}

	// The best time of the record file's time list; -1 without one.
	long long BestTime(const std::string& records)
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

	// The first stage is two laps out and back along one floor with blocks to hop, so a
	// player who runs one way and keeps jumping, then the other, reaches every checkpoint
	// however fast the frames come: the end walls stop a leg that lasts too long.
	TEST(RaceRun, TheFirstSampleStageIsPlayedToTheGoalAndItsTimeIsRecorded)
	{
		test::TempFolder folder;
		const String stage = folder / L"Stage/01_Runway/";
		const std::string map = test::ReadFileBytes(test::GameRunFolder() + L"Stage/01_Runway/map.csv");
		ASSERT_FALSE(map.empty()) << "build the run folder first";
		ASSERT_TRUE(test::WriteFileBytes(stage + L"map.csv", map));
		const String recordPath = stage + L"record.csv";

		const test::FirstFrameEvent firstFrame;
		bool framed = false;
		bool shot = false;
		long long best = -1;
		test::GameLaunch launch;
		launch.workingFolder = folder.path();
		launch.variables = { { L"BRX_TEST_MODE", L"1" }, { L"BRX_FIRST_FRAME_EVENT", firstFrame.name() }, { L"BRX_TEST_STAGE", stage.c_str() } };
		launch.captureOutput = true;
		launch.whileRunning = [&](const PROCESS_INFORMATION& process) {
			framed = firstFrame.wait(60000);
			const HWND window = test::WaitForGameWindow(process);
			if (!window)
			{
				return;
			}
			::SetForegroundWindow(window);
			::Sleep(300);
			const ULONGLONG begin = ::GetTickCount64();
			// Legs long enough for a loaded machine's 25 frames a second; the first one also
			// waits out the countdown.
			for (int leg = 0; leg < 8 && best < 0 && ::GetTickCount64() - begin < 110000; ++leg)
			{
				const WORD direction = (leg % 2 == 0) ? 'D' : 'A';
				const ULONGLONG legEnd = ::GetTickCount64() + (leg == 0 ? 24000 : 16000);
				SendKey(direction, true);
				while (::GetTickCount64() < legEnd)
				{
					SendKey(VK_SPACE, true);
					::Sleep(80);
					SendKey(VK_SPACE, false);
					::Sleep(120);
					if (!shot && leg == 0 && ::GetTickCount64() + 10000 > legEnd)
					{
						shot = test::SaveWindowShot(window, L"RaceRun.InProgress");
					}
					best = BestTime(test::ReadFileBytes(recordPath));
					if (best >= 0 && best < 6'000'000)
					{
						break;
					}
					best = -1;
				}
				SendKey(direction, false);
			}
			// The goal banner, then the window's close button.
			::Sleep(1500);
			test::SaveWindowShot(window, L"RaceRun.Goal");
			::PostMessageW(window, WM_CLOSE, 0, 0);
		};
		const test::GameRun run = test::RunGame(launch);
		std::printf("RaceRun: best time %lld ms\n", best);
		ASSERT_TRUE(run.started);
		ASSERT_TRUE(framed) << "no frame was presented";
		EXPECT_TRUE(shot);
		EXPECT_EQ(run.exitCode, 0u);
		EXPECT_EQ(run.output.find("MapLoadError"), std::string::npos) << run.output;

		// Two laps of 2200 px each way take well over ten seconds of game time.
		EXPECT_GT(best, 10'000) << test::ReadFileBytes(recordPath);
		EXPECT_LT(best, 6'000'000);
		EXPECT_EQ(BestTime(test::ReadFileBytes(recordPath)), best);
		const std::string log = test::ReadFileBytes(folder / L"Kestrova_log.html");
		EXPECT_EQ(log.find("[error]"), std::string::npos) << log;
	}
}

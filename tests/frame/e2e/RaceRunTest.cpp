#include <gtest/gtest.h>
#include <cstdio>
#include <string>
#include <vector>
#include <windows.h>
#include "tests/support/GameProcess.h"
#include "tests/support/RaceScript.h"
#include "tests/support/TempFolder.h"

// The real program races a sample stage to the goal with a player's keys and keeps the time.
namespace
{
	using namespace brx;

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

		bool shot = false;
		long long best = -1;
		test::GameLaunch launch;
		launch.workingFolder = folder.path();
		launch.variables = { { L"BRX_TEST_STAGE", stage.c_str() } };
		launch.captureOutput = true;
		const test::ShownGameRun run = test::RunShownGame(launch, [&](const HWND window) {
			best = test::RaceToGoal(window, recordPath, [&](const int leg, const ULONGLONG left) {
				if (!shot && leg == 0 && left < 10000)
				{
					shot = test::SaveWindowShot(window, L"RaceRun.InProgress");
				}
			});
			// The goal banner, then the window's close button.
			::Sleep(1500);
			test::SaveWindowShot(window, L"RaceRun.Goal");
		});
		std::printf("RaceRun: best time %lld ms\n", best);
		ASSERT_TRUE(run.started);
		ASSERT_TRUE(run.framed) << "no frame was presented";
		EXPECT_TRUE(shot);
		EXPECT_EQ(run.exitCode, 0u);
		EXPECT_EQ(run.output.find("MapLoadError"), std::string::npos) << run.output;

		// Two laps of 2200 px each way take well over ten seconds of game time.
		EXPECT_GT(best, 10'000) << test::ReadFileBytes(recordPath);
		EXPECT_LT(best, 6'000'000);
		EXPECT_EQ(test::BestRecordedTime(test::ReadFileBytes(recordPath)), best);
		// A first start straight into the race, then an exit: only the settings file, not there
		// yet, fails to open.
		const std::string log = test::ReadFileBytes(folder / L"Kestrova_log.html");
		ASSERT_FALSE(log.empty());
		EXPECT_EQ(test::FailLines(log), test::MissingSettingsLines());
	}
}

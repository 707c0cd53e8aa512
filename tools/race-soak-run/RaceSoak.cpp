// The program behind tools/race-soak: races the real game to the goal again and again, each
// race in a fresh process, with a screenshot on every leg, one past the goal, the clear
// menu's post dialog (a frame read into memory) and one more screenshot over the dialog.
// A race counts as frozen when its frame stops (a screenshot asked for never comes) or the
// game does not end when asked; its folder then gets a file "stuck" naming the game's process,
// and the game is left alone for a while so the script can take its threads' backtraces before
// it is killed. A race whose frames still come but too slowly to reach the goal in time only
// fails.
//
//   brx_race_soak.exe COUNT STAGE OUTPUT_FOLDER
//     STAGE: a stage folder name under the run folder's Stage/ (01_Runway), or the path of
//     a map file (".csv"), raced as a stage of the file's name
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <windows.h>
#include "engine/core/text/CharacterSet.h"
#include "engine/data/filesystem/FileSystem.h"
#include "tests/support/GameProcess.h"
#include "tests/support/RaceScript.h"
#include "tests/support/RecordingBrowser.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TwitterServiceStandIn.h"

namespace
{
	using namespace brx;

	const std::string ConsumerKey = "KestrovaSoakConsumerKey25";
	const std::string ConsumerSecret = "KestrovaSoakConsumerSecret0123456789abcdefghijklmn";

	// How long a frozen game is kept for its backtraces.
	constexpr DWORD StuckHoldMilliseconds = 45000;

	struct RaceResult
	{
		long long best = -1;

		// No goal in time, and no screenshot asked for afterwards: the frame stopped.
		bool frameStopped = false;

		bool dialogOpened = false;

		bool endedWhenAsked = false;

		size_t screenshots = 0;

		DWORD exitCode = 0;
	};

	[[nodiscard]] size_t CountScreenshots(const String& folder)
	{
		size_t count = 0;
		if (FileSystem::IsDirectory(folder))
		{
			for (const String& entry : FileSystem::DirectoryContents(folder))
			{
				count += (FileSystem::Extension(entry) == L"png") ? 1 : 0;
			}
		}
		return count;
	}

	// Held for a second: a loaded machine's frames come a few a second, and a key pressed
	// and let go between two of them is never seen.
	void PressSlowly(const WORD vk)
	{
		test::SendKey(vk, true);
		::Sleep(1000);
		test::SendKey(vk, false);
		::Sleep(300);
	}

	void MarkStuck(const String& folder, const std::string& tag, const char* where)
	{
		std::printf("  stuck %s (%s): holding the game %lu s for backtraces\n", tag.c_str(), where, StuckHoldMilliseconds / 1000);
		std::fflush(stdout);
		test::WriteFileBytes(folder + L"stuck", tag + " " + where + "\n");
		::Sleep(StuckHoldMilliseconds);
	}

	RaceResult Race(const String& folder, const String& stageArgument, const std::string& tag)
	{
		RaceResult result;
		test::TwitterServiceStandIn service(ConsumerKey, ConsumerSecret);
		const bool mapFile = FileSystem::Extension(stageArgument) == L"csv";
		const String stage = folder + L"Stage/" + (mapFile ? FileSystem::BaseName(stageArgument) : stageArgument) + L"/";
		test::WriteFileBytes(stage + L"map.csv", test::ReadFileBytes(mapFile ? stageArgument : test::GameRunFolder() + L"Stage/" + stageArgument + L"/map.csv"));
		test::WriteFileBytes(folder + L"twitter.ini", "[Twitter]\nConsumerKey=" + ConsumerKey + "\nConsumerSecret=" + ConsumerSecret + "\nWebPage=https://kestrova.example/\n");
		test::WriteFileBytes(folder + L"Engine/config.ini", service.ini());
		const String urlFile = folder + L"browser_urls.txt";
		const test::RecordingBrowser browser(urlFile);
		const String recordPath = stage + L"record.csv";
		const String shots = folder + L"Screenshot/";
		const String wideTag = CharacterSet::Widen(tag);

		test::GameLaunch launch;
		launch.workingFolder = folder;
		launch.variables = { { L"BRX_TEST_STAGE", stage.c_str() }, { L"BRX_SOAK_RACE", wideTag.c_str() } };
		launch.captureOutput = true;
		const test::ShownGameRun run = test::RunShownGame(launch, [&](const HWND window) {
			int shotLeg = -1;
			result.best = test::RaceToGoal(window, recordPath, [&](const int leg, const ULONGLONG left) {
				if (leg != shotLeg)
				{
					shotLeg = leg;
					PressSlowly(VK_SNAPSHOT);
				}
			});
			if (result.best < 0)
			{
				// Too slow or stopped: a frame that still comes takes the screenshot.
				const size_t before = CountScreenshots(shots);
				PressSlowly(VK_SNAPSHOT);
				result.frameStopped = !test::WaitFor(30000, [&] { return CountScreenshots(shots) > before; });
				if (result.frameStopped)
				{
					MarkStuck(folder, tag, "no goal, no frame");
				}
				return;
			}
			// Past the goal, one more screenshot; then the clear menu's second item: the post
			// dialog, which reads a frame into memory. Slow frames
			// may miss a key or still fade, so the menu is tried again.
			::Sleep(2000);
			size_t before = CountScreenshots(shots);
			PressSlowly(VK_SNAPSHOT);
			test::WaitFor(30000, [&] { return CountScreenshots(shots) > before; });
			for (int attempt = 0; attempt < 3 && !result.dialogOpened; ++attempt)
			{
				::Sleep(2000);
				PressSlowly(VK_ESCAPE);
				PressSlowly(VK_DOWN);
				PressSlowly(VK_RETURN);
				result.dialogOpened = test::WaitFor(30000, [&] { return !test::ReadFileBytes(urlFile).empty(); });
			}
			// Over the dialog, with the game's window in front again.
			::SetForegroundWindow(window);
			before = CountScreenshots(shots);
			PressSlowly(VK_SNAPSHOT);
			test::WaitFor(30000, [&] { return CountScreenshots(shots) > before; });

			DWORD processId = 0;
			::GetWindowThreadProcessId(window, &processId);
			const HANDLE process = ::OpenProcess(SYNCHRONIZE, FALSE, processId);
			::PostMessageW(window, WM_CLOSE, 0, 0);
			result.endedWhenAsked = process && ::WaitForSingleObject(process, 60000) == WAIT_OBJECT_0;
			if (process)
			{
				::CloseHandle(process);
			}
			if (!result.endedWhenAsked)
			{
				MarkStuck(folder, tag, "no end");
			}
		});
		result.exitCode = run.exitCode;
		result.screenshots = CountScreenshots(shots);
		return result;
	}
}

int main(int argc, char** argv)
{
	if (argc < 4)
	{
		std::printf("usage: brx_race_soak COUNT STAGE OUTPUT_FOLDER\n");
		return 2;
	}
	const int count = std::max(1, std::atoi(argv[1]));
	const String stageName = CharacterSet::Widen(argv[2]);
	String output = CharacterSet::Widen(argv[3]);
	if (!output.ends_with(L"/"))
	{
		output += L"/";
	}
	const std::string pid = std::to_string(::GetCurrentProcessId());
	int frozen = 0;
	int passed = 0;
	for (int i = 1; i <= count; ++i)
	{
		const String folder = output + CharacterSet::Widen(std::to_string(i)) + L"/";
		FileSystem::CreateDirectories(folder);
		const std::string tag = "race-" + pid + "-" + std::to_string(i);
		const ULONGLONG begin = ::GetTickCount64();
		const RaceResult result = Race(folder, stageName, tag);
		const bool froze = result.frameStopped || (result.best >= 0 && !result.endedWhenAsked);
		// Three screenshots are asked for, in the race, past the goal and over the dialog; on a
		// loaded machine a key may still go unseen, so one is enough.
		const bool whole = !froze && result.best >= 0 && result.dialogOpened && result.exitCode == 0 && result.screenshots >= 1;
		frozen += froze ? 1 : 0;
		passed += whole ? 1 : 0;
		std::printf("race %d: %s, best %lld ms, %zu screenshots, dialog %s, exit %lu, %.1f s\n", i,
			froze ? "FROZEN" : (whole ? "ok" : "FAILED"), result.best, result.screenshots, result.dialogOpened ? "opened" : "missing",
			result.exitCode, static_cast<double>(::GetTickCount64() - begin) / 1000.0);
		std::fflush(stdout);
	}
	std::printf("races %d, frozen %d\n", count, frozen);
	std::printf("%d passed, %d failed\n", passed, count - passed);
	return frozen == 0 && passed == count ? 0 : 1;
}

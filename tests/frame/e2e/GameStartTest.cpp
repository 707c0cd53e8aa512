#include <gtest/gtest.h>
#include <string>
#include <windows.h>
#include "engine/data/filesystem/FileSystem.h"
#include "engine/data/ini/INIReader.h"
#include "tests/support/GameProcess.h"
#include "tests/support/TempFolder.h"

// The real program started as a player starts it: it loads everything, shows its title
// screen and takes the close button.
namespace
{
	using namespace brx;

	TEST(GameStart, ReachesTheFirstFrameOfTheTitleWithEveryAssetAndLogsIt)
	{
		ASSERT_TRUE(FileSystem::Exists(test::GameRunFolder() + L"Kestrova.exe")) << "build the run folder first";
		test::TempFolder folder;
		const test::FirstFrameEvent firstFrame;
		bool framed = false;
		bool visible = false;
		RECT client = {};
		test::GameLaunch launch;
		launch.workingFolder = folder.path();
		launch.variables = { { L"BRX_TEST_MODE", L"1" }, { L"BRX_FIRST_FRAME_EVENT", firstFrame.name() } };
		launch.captureOutput = true;
		launch.whileRunning = [&](const PROCESS_INFORMATION& process) {
			framed = firstFrame.wait(60000);
			const HWND window = test::WaitForGameWindow(process);
			if (window)
			{
				visible = ::IsWindowVisible(window) != FALSE;
				::GetClientRect(window, &client);
				::PostMessageW(window, WM_CLOSE, 0, 0);
			}
		};
		const test::GameRun run = test::RunGame(launch);
		ASSERT_TRUE(run.started);
		EXPECT_TRUE(framed) << "no frame was presented";
		EXPECT_TRUE(visible);
		EXPECT_EQ(client.right, 960);
		EXPECT_EQ(client.bottom, 540);
		EXPECT_EQ(run.exitCode, 0u);

		// The game's own trace: every asset was found and the music was loaded first.
		EXPECT_EQ(run.output.find("<<<ERROR!>>>"), std::string::npos) << run.output;
		EXPECT_EQ(run.output.find("LoadError"), std::string::npos);
		test::ExpectInOrder(run.output, {
			"SoundId:title: Volume:0.10000: Pass:Sound/BGM/Zakka_Steps.mp3",
			"SoundId:ingame: Volume:0.10000: Pass:Sound/BGM/Zakka_RainyDance.mp3",
			"ImageLoad:",
		});

		const std::string log = test::ReadFileBytes(folder / L"Kestrova_log.html");
		test::ExpectInOrder(log, {
			"エンジンの初期化が完了しました。",
			"メインスレッドを開始しました。",
			"System::Update() : ExitEvent CloseButton",
			"メインスレッドを終了しました。",
			"エンジンを終了しました。",
		});
		EXPECT_EQ(log.find("[error]"), std::string::npos);
		// The start writes the settings back.
		EXPECT_NE(test::ReadFileBytes(folder / L"config.ini").find("[WindowSize]"), std::string::npos);
	}

	// A player's hands: from the title's first button down to Options, open it, turn the
	// master volume down one step; the setting is saved at once.
	TEST(GameStart, TheOptionWindowChangesAVolumeAndSavesIt)
	{
		test::TempFolder folder;
		const test::FirstFrameEvent firstFrame;
		bool framed = false;
		test::GameLaunch launch;
		launch.workingFolder = folder.path();
		launch.variables = { { L"BRX_TEST_MODE", L"1" }, { L"BRX_FIRST_FRAME_EVENT", firstFrame.name() } };
		launch.whileRunning = [&](const PROCESS_INFORMATION& process) {
			framed = firstFrame.wait(60000);
			const HWND window = test::WaitForGameWindow(process);
			if (!window)
			{
				return;
			}
			::SetForegroundWindow(window);
			::Sleep(300);
			test::SaveWindowShot(window, L"GameStart.Title");
			for (const WORD vk : { VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN, VK_LEFT })
			{
				test::PressKey(vk);
			}
			::Sleep(300);
			test::SaveWindowShot(window, L"GameStart.OptionWindow");
			// Close it, then the skin window from the second button, then the credits.
			for (const WORD vk : { VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN, VK_UP, VK_UP, VK_RETURN })
			{
				test::PressKey(vk);
			}
			::Sleep(500);
			test::SaveWindowShot(window, L"GameStart.SkinWindow");
			for (const WORD vk : { VK_DOWN, VK_RIGHT, VK_RETURN, VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN })
			{
				test::PressKey(vk);
			}
			::Sleep(300);
			test::SaveWindowShot(window, L"GameStart.Credits");
			::PostMessageW(window, WM_CLOSE, 0, 0);
		};
		const test::GameRun run = test::RunGame(launch);
		ASSERT_TRUE(run.started);
		ASSERT_TRUE(framed);
		EXPECT_EQ(run.exitCode, 0u);
		const brx::INIReader config(folder / L"config.ini");
		ASSERT_TRUE(config.isOpened());
		EXPECT_NEAR(config.getOr<double>(L"Volume.Master", -1.0), 0.6, 1e-9);
		EXPECT_NEAR(config.getOr<double>(L"Volume.SE", -1.0), 0.7, 1e-9);
	}
}

#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>
#include <windows.h>
#include "engine/core/color/Color.h"
#include "engine/data/filesystem/FileSystem.h"
#include "engine/data/image/Image.h"
#include "engine/data/ini/INIReader.h"
#include "tests/support/GameProcess.h"
#include "tests/support/TempFolder.h"

// The real program started as a player starts it: it loads everything, shows its title
// screen and takes the close button.
namespace
{
	using namespace brx;

	// The console's picture and cut lines, one list per load of all textures (each load
	// begins with the player's sheet).
	std::vector<std::vector<std::string>> TextureLoads(const std::string& output)
	{
		std::vector<std::vector<std::string>> loads;
		std::istringstream lines(output);
		std::string line;
		while (std::getline(lines, line))
		{
			if (!line.empty() && line.back() == '\r')
			{
				line.pop_back();
			}
			if (line.starts_with("ImageLoad:Ivro,"))
			{
				loads.emplace_back();
			}
			if (!loads.empty() && (line.starts_with("ImageLoad") || line.starts_with("AddTexture")))
			{
				loads.back().push_back(line);
			}
		}
		return loads;
	}

	TEST(GameStart, ReachesTheFirstFrameOfTheTitleWithEveryAssetAndLogsIt)
	{
		ASSERT_TRUE(FileSystem::Exists(test::GameRunFolder() + L"Kestrova.exe")) << "build the run folder first";
		test::TempFolder folder;
		bool visible = false;
		RECT client = {};
		test::GameLaunch launch;
		launch.workingFolder = folder.path();
		launch.captureOutput = true;
		const test::ShownGameRun run = test::RunShownGame(launch, [&](const HWND window) {
			visible = ::IsWindowVisible(window) != FALSE;
			::GetClientRect(window, &client);
		});
		ASSERT_TRUE(run.started);
		EXPECT_TRUE(run.framed) << "no frame was presented";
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

		// Main loads every texture group and skin, and the title's set-up loads them all
		// again (the second load reuses what the first decoded): both say the same, line
		// for line.
		const std::vector<std::vector<std::string>> loads = TextureLoads(run.output);
		ASSERT_EQ(loads.size(), 2u) << run.output;
		EXPECT_GT(loads[0].size(), 50u);
		EXPECT_EQ(loads[1], loads[0]);

		const std::string log = test::ReadFileBytes(folder / L"Kestrova_log.html");
		test::ExpectInOrder(log, {
			"エンジンの初期化が完了しました。",
			"メインスレッドを開始しました。",
			"System::Update() : ExitEvent CloseButton",
			"メインスレッドを終了しました。",
			"エンジンを終了しました。",
		});
		// A first start: the settings file is not there yet, and the title looks for the credit
		// page after the last. Nothing else fails.
		std::vector<std::string> expected = test::MissingSettingsLines();
		expected.push_back(test::MissingCreditPageLine());
		EXPECT_EQ(test::FailLines(log), expected);
		// The start writes the settings back.
		EXPECT_NE(test::ReadFileBytes(folder / L"config.ini").find("[WindowSize]"), std::string::npos);

		// The next start finds them.
		launch.captureOutput = false;
		launch.variables = { { L"BRX_TEST_FRAMES", L"5" } };
		const test::GameRun second = test::RunGame(launch);
		ASSERT_TRUE(second.started);
		EXPECT_EQ(second.exitCode, 0u);
		EXPECT_EQ(test::FailLines(test::ReadFileBytes(folder / L"Kestrova_log.html")), std::vector<std::string>{ test::MissingCreditPageLine() });
	}

	// A player's hands: from the title's first button down to Options, open it, turn the
	// master volume down one step; the setting is saved at once.
	TEST(GameStart, TheOptionWindowChangesAVolumeAndSavesIt)
	{
		test::TempFolder folder;
		test::GameLaunch launch;
		launch.workingFolder = folder.path();
		const test::ShownGameRun run = test::RunShownGame(launch, [&](const HWND window) {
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
		});
		ASSERT_TRUE(run.started);
		ASSERT_TRUE(run.framed);
		EXPECT_EQ(run.exitCode, 0u);
		const brx::INIReader config(folder / L"config.ini");
		ASSERT_TRUE(config.isOpened());
		EXPECT_NEAR(config.getOr<double>(L"Volume.Master", -1.0), 0.6, 1e-9);
		EXPECT_NEAR(config.getOr<double>(L"Volume.SE", -1.0), 0.7, 1e-9);
	}

	// A sheet description of the player's own in the working folder replaces the archived one,
	// with its picture beside it or without, with usual numbers or with "nan" for each: the
	// start reads it under a file watch that ends with the load, and runs on to a clean exit.
	TEST(GameStart, AnOwnSheetDescriptionStartsWithOrWithoutItsPicture)
	{
		const auto sheet = [](const std::string& size, const std::string& time, const std::string& frames) {
			std::string text = "[TextureParam]\r\nSize = " + size + "\r\n";
			for (const char* animation : { "GroundStand", "GroundRun", "AirUpper", "AirFall", "WallStick" })
			{
				text += std::string("[") + animation + "]\r\nTime = " + time + "\r\nPicNum = " + frames + "\r\n";
			}
			return text;
		};
		struct Case
		{
			const char* name;
			bool picture;
			std::string sheet;
		};
		const Case cases[] = {
			{ "picture, usual values", true, sheet("(16,16)", "0.5", "2") },
			{ "picture, nan", true, sheet("(nan,nan)", "nan", "nan") },
			{ "no picture, usual values", false, sheet("(16,16)", "0.5", "2") },
			{ "no picture, nan", false, sheet("(nan,nan)", "nan", "nan") },
		};
		for (const Case& c : cases)
		{
			SCOPED_TRACE(c.name);
			const test::TempFolder folder;
			ASSERT_TRUE(test::WriteFileBytes(folder / L"PlayerAnimeParam.ini", c.sheet));
			if (c.picture)
			{
				ASSERT_TRUE(Image(32, 160, Color(200, 40, 40, 255)).save(folder / L"PlayerImage.png"));
			}
			test::GameLaunch launch;
			launch.workingFolder = folder.path();
			launch.variables = { { L"BRX_TEST_FRAMES", L"30" } };
			const test::GameRun run = test::RunGame(launch);
			ASSERT_TRUE(run.started);
			EXPECT_EQ(run.exitCode, 0u);
			const std::string log = test::ReadFileBytes(folder / L"Kestrova_log.html");
			// Once for Main's load and once for the title's.
			const std::vector<std::string> pictureMissing = {
				"BinaryReader &quot;PlayerImage.png&quot; のオープンに失敗しました。",
				"imageImpl::Load() : ファイル&quot;PlayerImage.png&quot; を開けませんでした。",
				"BinaryReader &quot;PlayerImage.png&quot; のオープンに失敗しました。",
				"imageImpl::Load() : ファイル&quot;PlayerImage.png&quot; を開けませんでした。",
			};
			if (c.picture)
			{
				EXPECT_EQ(log.find("PlayerImage.png"), std::string::npos);
			}
			else
			{
				test::ExpectInOrder(log, pictureMissing);
			}
			test::ExpectInOrder(log, { "メインスレッドを終了しました。", "エンジンを終了しました。", "</html>" });
		}
	}
}

/*
 * Builds three stages in a temporary working folder, each with a map file, a thumbnail picture and
 * a record file, then starts the real game in a shown window and drives it with keys and one click
 * from the title to the stage list, the records panel and a race. A window shot is saved at each
 * step. The test passes when every shot was saved, the game exits with code 0, and its captured
 * output has neither a stage-not-found nor a map-load error but does report a system load.
 */
#include <gtest/gtest.h>
#include <string>
#include <windows.h>
#include "engine/data/filesystem/FileSystem.h"
#include "engine/data/image/Image.h"
#include "tests/support/GameProcess.h"
#include "tests/support/TempFolder.h"

// From the title to the stage list and into a race, with a player's keys.
namespace
{
	using namespace brx;

	// The map has one 960 by 40 stone wall at x 0 and y wallY, a player start and two checkpoints,
	// one rectangle and one circle; style only fills the recommended-style cell of the first row,
	// and every row ends in CR LF.
	std::string MapFile(const char* style, const int wallY)
	{
		const std::string y = std::to_string(wallY);
		return "\xEF\xBB\xBF"
			"\"System\",\"AppVer\",\"0.3\",\"MapVer\",\"0.3\",\"LapNum\",\"3\",\"RecommendStyle\",\"" + std::string(style) + "\"\r\n"
			"\"Map\",\"Type\",\"MaterialType\",\"Direction\",\"DrawType\",\"PosX\",\"PosY\",\"SizeX\",\"SizeY\"\r\n"
			"\"\",\"Wall\",\"Stone\",\"\",\"\",\"0\",\"" + y + "\",\"960\",\"40\"\r\n"
			"\"CheckPoint\",\"Id\",\"Type\",\"Shape\",\"PosX\",\"PosY\",\"SizeX\",\"SizeY\"\r\n"
			"\"\",\"Player\",\"Player\",\"\",\"100\",\"400\",\"64\",\"64\"\r\n"
			"\"\",\"CheckPoint\",\"CheckPoint\",\"Rect\",\"80\",\"380\",\"100\",\"220\"\r\n"
			"\"\",\"CheckPoint\",\"CheckPoint\",\"Circle\",\"700\",\"300\",\"120\",\"120\"\r\n";
	}

	// A thumbnail as the editor saves one: the whole frame, the stage in the cut the list shows.
	Image Thumbnail(const int32 floorY, const Color& accent)
	{
		Image image(960, 540, Color(11, 22, 33, 255));
		const auto fill = [&](const int32 x0, const int32 y0, const int32 w, const int32 h, const Color& c) {
			// Both loops stop at the image's edge, and a zero or negative height or width draws
			// nothing; for example, floorY 270 gives a floor of height 0.
			for (int32 y = y0; y < y0 + h && y < image.height(); ++y)
			{
				for (int32 x = x0; x < x0 + w && x < image.width(); ++x)
				{
					image(x, y) = c;
				}
			}
		};
		// For floorY 200 the floor fills rows 250 to 319, its light top edge rows 250 to 255, the
		// block rows 180 to 249 and the accent rows 210 to 249.
		fill(350, 50 + floorY, 480, 270 - floorY, Color(78, 92, 112, 255));
		fill(350, 50 + floorY, 480, 6, Color(150, 168, 190, 255));
		fill(520, 50 + floorY - 70, 90, 70, Color(78, 92, 112, 255));
		fill(400, 50 + floorY - 40, 20, 40, accent);
		return image;
	}

	// Five times and five guide counts each, so the records panel shows full rows.
	std::string RecordFile()
	{
		std::string text = "\xEF\xBB\xBF";
		for (const char* header : { "TimeRecord", "GuideCountRecord" })
		{
			text += "\"" + std::string(header) + "\",\"Time\",\"GuideCount\",\"Style\"\r\n";
			for (int i = 0; i < 5; ++i)
			{
				// Times fall from 3599999 to 3355555 in steps of 61111, guide counts fall from 12
				// to 8, and the style alternates, starting with Archetype; both sections get the
				// same five rows.
				text += "\"\",\"" + std::to_string(3599999 - 61111 * i) + "\",\"" + std::to_string(12 - i) + "\",\"" + (i % 2 ? "HookShooter" : "Archetype") + "\"\r\n";
			}
		}
		return text;
	}

	TEST(StageSelectRun, OkOnAListedStageStartsItsRace)
	{
		test::TempFolder folder;
		const String stages = folder / L"Stage/";
		struct Stage
		{
			const wchar_t* name;
			const char* style;
			int32 floor;
			Color accent;
		};
		// Every stage's wall is at y 600, so the stages differ only in name, style, thumbnail
		// floor and accent.
		for (const Stage& stage : { Stage{ L"First Steps/", "Archetype", 200, Color(255, 170, 40, 255) },
			     Stage{ L"Hook Canyon/", "HookShooter", 150, Color(120, 230, 255, 255) },
			     Stage{ L"Long Run/", "Archetype", 230, Color(255, 120, 60, 255) } })
		{
			ASSERT_TRUE(FileSystem::CreateDirectories(stages + stage.name));
			ASSERT_TRUE(test::WriteFileBytes(stages + stage.name + L"map.csv", MapFile(stage.style, 600)));
			ASSERT_TRUE(Thumbnail(stage.floor, stage.accent).save(stages + stage.name + L"thumb.png"));
			ASSERT_TRUE(test::WriteFileBytes(stages + stage.name + L"record.csv", RecordFile()));
		}

		// Each save is evaluated before the running result, so a failed shot does not skip the
		// later ones; the flag ends true only if all three were saved.
		bool shots = true;
		test::GameLaunch launch;
		launch.workingFolder = folder.path();
		launch.captureOutput = true;
		const test::ShownGameRun run = test::RunShownGame(launch, [&](const HWND window) {
			// Play is the title's first button.
			for (const WORD vk : { VK_DOWN, VK_UP, VK_RETURN })
			{
				test::PressKey(vk);
			}
			::Sleep(500);
			shots = test::SaveWindowShot(window, L"StageSelect.List") && shots;
			test::PressKey(VK_DOWN);
			test::PressKey(VK_LSHIFT);
			// A click on no button brings the mouse's buttons, which share the corner with the records.
			test::ClickAt(window, 200, 520);
			::Sleep(500);
			shots = test::SaveWindowShot(window, L"StageSelect.Records") && shots;
			test::PressKey(VK_RETURN);
			::Sleep(500);
			shots = test::SaveWindowShot(window, L"StageSelect.Race") && shots;
		});
		ASSERT_TRUE(run.started);
		ASSERT_TRUE(run.framed);
		EXPECT_TRUE(shots);
		EXPECT_EQ(run.exitCode, 0u);
		EXPECT_EQ(run.output.find("StageNotFoundError!"), std::string::npos) << run.output;
		EXPECT_EQ(run.output.find("MapLoadError!"), std::string::npos) << run.output;
		// OK loaded the stage for the race.
		EXPECT_NE(run.output.find("SystemLoad!"), std::string::npos) << run.output;
	}
}

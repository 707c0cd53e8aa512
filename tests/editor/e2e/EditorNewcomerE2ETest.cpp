#include <gtest/gtest.h>
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <windows.h>
#include "engine/core/format/Format.h"
#include "engine/data/filesystem/FileSystem.h"
#include "engine/data/image/Image.h"
#include "game/frame/GameSystem.h"
#include "game/play/StageData.h"
#include "tests/support/GameProcess.h"
#include "tests/support/RaceScript.h"
#include "tests/support/TempFolder.h"

// A newcomer's first stage, by hand from the title: the editor's New, walls, a slope, two
// checkpoints and a guide, the player's start moved, one lap, the recommended style and the
// thumbnail; SaveAs into a new stage folder, a test race to the goal and back into the
// editor, and the stage found in stage select. The game runs once; each test checks one
// outcome of that run.
namespace
{
	using namespace brx;
	using test::ArtefactPath;
	using test::ClickAt;
	using test::MoveCursor;
	using test::SendMouse;
	using test::SettledShot;

	// At zoom 1 around the world's origin, the origin is the middle of the 960 x 540 frame.
	constexpr int OriginX = 480;
	constexpr int OriginY = 270;

	// A rectangle in world coordinates.
	struct Area
	{
		int x;
		int y;
		int w;
		int h;

		[[nodiscard]] int left() const { return OriginX + x; }

		[[nodiscard]] int top() const { return OriginY + y; }

		[[nodiscard]] int right() const { return OriginX + x + w; }

		[[nodiscard]] int bottom() const { return OriginY + y + h; }

		[[nodiscard]] Rect rect() const { return Rect(x, y, w, h); }
	};

	// The stage, on the 20-pixel grid, inside the part of the frame that becomes the stage
	// select's thumbnail (screen (350, 50) to (830, 320)) and clear of the editor's windows.
	// A closed box: the runner's wall jumps cannot leave it, and its jumps cannot pass over the
	// checkpoints, which fill it from floor to ceiling. The one-lap race runs right from the
	// start to the turn; the slope lies under the floor.
	constexpr Area Floor{ -140, 0, 500, 40 };
	constexpr Area LeftEnd{ -160, -180, 20, 220 };
	constexpr Area RightEnd{ 360, -180, 20, 220 };
	constexpr Area Ceiling{ -160, -200, 540, 20 };
	constexpr Area Ramp{ 160, 40, 80, 40 };
	constexpr Area Start{ -120, -180, 80, 180 };
	constexpr Area Turn{ 260, -180, 80, 180 };
	constexpr Area Guide{ 100, -40, 20, 20 };
	constexpr Area PlayerFrom{ -40, -260, 60, 60 };
	constexpr Area PlayerTo{ -110, -70, 60, 60 };

	// Screen bands where the saved frame shows nothing of the stage: left, right, top, bottom.
	constexpr Rect EmptyBands[] = { { 0, 0, 315, 540 }, { 865, 0, 95, 540 }, { 0, 0, 960, 65 }, { 0, 355, 960, 185 } };

	// The editor's buttons, where its windows lay them out in a 960 x 540 client area.
	constexpr POINT TitleStageEditor{ 480, 323 };
	constexpr POINT TitlePlay{ 480, 239 };
	constexpr POINT BarFile{ 42, 12 };
	constexpr POINT BarMapObject{ 124, 12 };
	constexpr POINT BarCheckPoint{ 206, 12 };
	constexpr POINT BarSystem{ 378, 12 };
	constexpr POINT ObjectBlock{ 42, 63 };
	constexpr POINT ObjectSlope{ 42, 88 };
	constexpr POINT LapMinus{ 160, 41 };
	constexpr POINT CheckPointNew{ 174, 121 };
	constexpr POINT GuideNew{ 426, 121 };
	constexpr POINT FileNew{ 37, 117 };
	constexpr POINT FileSaveAs{ 37, 192 };
	constexpr POINT ThumbnailSwitch{ 210, 41 };
	constexpr POINT RecommendedStyleLeft{ 226, 65 };
	constexpr POINT SystemPlay{ 17, 66 };
	constexpr POINT SystemExit{ 51, 66 };
	// The pause menu after the goal, centred: "Stage Select" takes the runner back.
	constexpr POINT ClearMenuReturn{ 480, 345 };
	// Over no window and no object, where the mouse rests for comparable shots.
	constexpr POINT Rest{ 900, 520 };

	const wchar_t* const StageName = L"06_Newcomer";

	// The editor's starting stage: only the player's start.
	const char* const EditorStartMap = "\xEF\xBB\xBF"
		"\"System\",\"AppVer\",\"0.3\",\"MapVer\",\"0.3\",\"LapNum\",\"3\",\"RecommendStyle\",\"Archetype\"\r\n"
		"\"Map\",\"Type\",\"MaterialType\",\"Direction\",\"DrawType\",\"PosX\",\"PosY\",\"SizeX\",\"SizeY\"\r\n"
		"\"CheckPoint\",\"Id\",\"Type\",\"Shape\",\"PosX\",\"PosY\",\"SizeX\",\"SizeY\"\r\n"
		"\"\",\"Player\",\"Player\",\"\",\"-40\",\"-260\",\"60\",\"60\"\r\n";

	[[nodiscard]] int Difference(const Color& a, const Color& b)
	{
		return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
	}

	// Pixels of the area that differ by more than a trace; the images must be the same size.
	[[nodiscard]] int32 ChangedPixels(const Image& a, const Image& b, const Rect& area)
	{
		int32 changed = 0;
		for (int32 y = area.y; y < area.y + area.h; ++y)
		{
			for (int32 x = area.x; x < area.x + area.w; ++x)
			{
				changed += Difference(a(x, y), b(x, y)) > 30 ? 1 : 0;
			}
		}
		return changed;
	}

	void Click(const HWND window, const POINT at)
	{
		ClickAt(window, at.x, at.y);
	}

	// Clicked, then the mouse taken off the window it clicked and the frame left to settle.
	void ClickAndSettle(const HWND window, const POINT at, const String& name)
	{
		Click(window, at);
		MoveCursor(window, Rest.x, Rest.y);
		(void)SettledShot(window, name);
	}

	// With a placing tool armed: the press picks the top-left cell, the drag the far corner.
	void Place(const HWND window, const Area& area, const String& name)
	{
		test::DragWith(window, area.left() + 5, area.top() + 5, area.right(), area.bottom());
		MoveCursor(window, Rest.x, Rest.y);
		(void)SettledShot(window, name);
	}

	// A press on the object and a drag by (dx, dy): the selection steps half a cell a frame,
	// so the button is held until the frame stops changing.
	void Move(const HWND window, const Area& area, const int dx, const int dy, const String& name)
	{
		const int fromX = area.left() + area.w / 2;
		const int fromY = area.top() + area.h / 2;
		MoveCursor(window, fromX, fromY);
		::Sleep(400);
		SendMouse(MOUSEEVENTF_LEFTDOWN);
		::Sleep(300);
		constexpr int steps = 8;
		for (int i = 1; i <= steps; ++i)
		{
			MoveCursor(window, fromX + dx * i / steps, fromY + dy * i / steps);
			::Sleep(100);
		}
		(void)SettledShot(window, name + L".Held");
		SendMouse(MOUSEEVENTF_LEFTUP);
		::Sleep(300);
		MoveCursor(window, Rest.x, Rest.y);
		(void)SettledShot(window, name);
	}

	// Where the file-info panel beside the file panel shows the thumbnail, at half size.
	const Rect SavedThumbnailArea(84, 168, 236, 131);

	// Whether a shot of stage select shows the thumbnail's cut of the saved frame: the list draws
	// it beside the entries, at a place found here by searching.
	[[nodiscard]] bool ShowsThumbnail(const Image& shot, const Image& saved)
	{
		const Rect& cut = GameSystem::Instance().thumbnailRect;
		if (shot.isEmpty() || saved.width() < cut.x + cut.w || saved.height() < cut.y + cut.h)
		{
			return false;
		}
		for (int32 top = 30; top <= 110; ++top)
		{
			for (int32 left = 380; left <= 460; ++left)
			{
				if (left + cut.w > shot.width() || top + cut.h > shot.height())
				{
					continue;
				}
				int32 misses = 0;
				for (int32 y = 0; y < cut.h && misses < 20; y += 5)
				{
					for (int32 x = 0; x < cut.w && misses < 20; x += 5)
					{
						misses += Difference(shot(left + x, top + y), saved(cut.x + x, cut.y + y)) > 30 ? 1 : 0;
					}
				}
				if (misses < 20)
				{
					return true;
				}
			}
		}
		return false;
	}

	// The red banner under the lap panel in the top right of the frame after a goal.
	[[nodiscard]] bool ShowsTimeRecordBanner(const Image& shot)
	{
		int32 red = 0;
		for (int32 y = 120; y < std::min<int32>(170, shot.height()); ++y)
		{
			for (int32 x = 700; x < shot.width(); ++x)
			{
				const Color c = shot(x, y);
				red += (c.r > 240 && c.g < 16 && c.b < 16) ? 1 : 0;
			}
		}
		return red >= 20;
	}

	// The clear menu over the frame: the white sides of its last two buttons (the first one is
	// highlighted) on its dark panel, which the goal's white flash does not have.
	[[nodiscard]] bool ShowsClearMenu(const Image& shot)
	{
		if (shot.width() < 600 || shot.height() < 360)
		{
			return false;
		}
		const auto all = [&shot](std::initializer_list<Point> points, const auto& holds) {
			for (const Point at : points)
			{
				if (!holds(shot(at.x, at.y)))
				{
					return false;
				}
			}
			return true;
		};
		return all({ Point(372, 295), Point(588, 295), Point(372, 345), Point(588, 345) }, [](const Color& c) { return c.r > 230 && c.g > 230 && c.b > 230; })
			&& all({ Point(345, 270), Point(615, 270) }, [](const Color& c) { return c.r < 80 && c.g < 80 && c.b < 80; });
	}

	// What the run left for the checks.
	struct Session
	{
		std::unique_ptr<test::TempFolder> folder;

		test::ShownGameRun run;

		Image beforePlay;

		Image afterReturn;

		bool reachedGoal = false;

		// A record file the test play left in the editor's folder or the saved stage's.
		bool recordsWritten = false;

		Image thumbnail;

		bool listed = false;

		[[nodiscard]] String stageFolder() const { return (*folder) / (String(L"Stage/") + StageName + L"/"); }
	};

	void BuildStage(const HWND window)
	{
		// The walls and the slope.
		ClickAndSettle(window, BarMapObject, L"EditorNewcomer.ObjectPanel");
		ClickAndSettle(window, ObjectBlock, L"EditorNewcomer.BlockArmed");
		Place(window, Floor, L"EditorNewcomer.Floor");
		Place(window, LeftEnd, L"EditorNewcomer.LeftEnd");
		Place(window, RightEnd, L"EditorNewcomer.RightEnd");
		Place(window, Ceiling, L"EditorNewcomer.Ceiling");
		ClickAndSettle(window, ObjectSlope, L"EditorNewcomer.SlopeArmed");
		Place(window, Ramp, L"EditorNewcomer.Slope");
		ClickAndSettle(window, BarMapObject, L"EditorNewcomer.ObjectPanelClosed");

		// The checkpoints in race order, the guide, and one lap.
		ClickAndSettle(window, BarCheckPoint, L"EditorNewcomer.CheckPointPanels");
		ClickAndSettle(window, CheckPointNew, L"EditorNewcomer.CheckPointArmed");
		Place(window, Start, L"EditorNewcomer.Start");
		Place(window, Turn, L"EditorNewcomer.Turn");
		ClickAndSettle(window, GuideNew, L"EditorNewcomer.GuideArmed");
		Place(window, Guide, L"EditorNewcomer.Guide");
		ClickAndSettle(window, LapMinus, L"EditorNewcomer.TwoLaps");
		ClickAndSettle(window, LapMinus, L"EditorNewcomer.OneLap");
		ClickAndSettle(window, BarCheckPoint, L"EditorNewcomer.CheckPointPanelsClosed");

		// The player's start into the start checkpoint.
		Move(window, PlayerFrom, PlayerTo.x - PlayerFrom.x, PlayerTo.y - PlayerFrom.y, L"EditorNewcomer.PlayerMoved");
	}

	void SaveStage(const HWND window, const String& stageFolder)
	{
		ClickAndSettle(window, BarFile, L"EditorNewcomer.FilePanels");
		ClickAndSettle(window, ThumbnailSwitch, L"EditorNewcomer.ThumbnailOn");
		ClickAndSettle(window, RecommendedStyleLeft, L"EditorNewcomer.HookShooter");
		// The folder the newcomer makes in the folder dialog; the dialog's answer names it.
		(void)FileSystem::CreateDirectories(stageFolder);
		ClickAndSettle(window, FileSaveAs, L"EditorNewcomer.Saved");
		// The file-info panel takes the new thumbnail once its write has answered, presents
		// after the save: a picture where the dark placeholder stood.
		(void)SettledShot(window, L"EditorNewcomer.SavedThumbnail", [](const Image& shot) {
			return ChangedPixels(shot, Image(shot.width(), shot.height(), Color(11, 22, 33, 255)), SavedThumbnailArea) > 2000;
		});
		ClickAndSettle(window, BarFile, L"EditorNewcomer.FilePanelsClosed");
	}

	void PlayAndReturn(const HWND window, Session& session)
	{
		session.beforePlay = SettledShot(window, L"EditorNewcomer.BeforePlay");
		ClickAndSettle(window, BarSystem, L"EditorNewcomer.SystemPanel");
		Click(window, SystemPlay);
		// A test play writes no records: the goal shows in the time record banner, which any
		// finish earns against the race's empty lists.
		session.reachedGoal = test::RaceUntil(window, [window] { return ShowsTimeRecordBanner(test::WindowShot(window)); });
		(void)test::SaveWindowShot(window, L"EditorNewcomer.Goal");
		session.recordsWritten = FileSystem::Exists((*session.folder) / L"Editor/record.csv") || FileSystem::Exists(session.stageFolder() + L"record.csv");
		// A loaded machine's frame can outlast a short key press: Esc again until the menu shows.
		for (int press = 0; press < 5 && !ShowsClearMenu(test::WindowShot(window)); ++press)
		{
			test::PressKey(VK_ESCAPE);
			for (int wait = 0; wait < 10 && !ShowsClearMenu(test::WindowShot(window)); ++wait)
			{
				::Sleep(500);
			}
		}
		(void)test::SaveWindowShot(window, L"EditorNewcomer.ClearMenu");
		Click(window, ClearMenuReturn);
		MoveCursor(window, Rest.x, Rest.y);
		session.afterReturn = SettledShot(window, L"EditorNewcomer.Returned");
	}

	void FindInStageSelect(const HWND window, Session& session)
	{
		ClickAndSettle(window, BarSystem, L"EditorNewcomer.SystemPanelAgain");
		ClickAndSettle(window, SystemExit, L"EditorNewcomer.Title");
		Click(window, TitlePlay);
		session.thumbnail = Image(session.stageFolder() + L"thumb.png");
		(void)session.thumbnail.save(ArtefactPath(L"EditorNewcomer.Thumbnail"));
		// The list's order is the file system's: step through it until the new stage shows.
		// Stage select never comes to rest (its rate counter changes), so each entry is
		// given a few seconds to show the thumbnail.
		for (int i = 0; i < 8 && !session.listed; ++i)
		{
			const String name = L"EditorNewcomer.StageSelect." + ToString(i);
			for (int tries = 0; tries < 6 && !session.listed; ++tries)
			{
				::Sleep(500);
				session.listed = test::SaveWindowShot(window, name) && ShowsThumbnail(Image(ArtefactPath(name)), session.thumbnail);
			}
			if (!session.listed)
			{
				test::PressKey(VK_DOWN);
			}
		}
	}

	class EditorNewcomerRun : public testing::Test
	{
	protected:
		static inline std::unique_ptr<Session> s_session;

		static void SetUpTestSuite()
		{
			GameSystem::Instance().setDefaults();
			s_session = std::make_unique<Session>();
			Session& session = *s_session;
			session.folder = std::make_unique<test::TempFolder>();
			const test::TempFolder& folder = *session.folder;
			if (!test::WriteFileBytes(folder / L"Editor/map.csv", EditorStartMap))
			{
				return;
			}
			// The sample stages beside the new one, so stage select has a list to find it in.
			const String samples = test::GameRunFolder() + L"Stage/";
			for (const String& stage : FileSystem::DirectoryContents(samples))
			{
				const String name = FileSystem::FileName(stage);
				for (const wchar_t* file : { L"map.csv", L"thumb.png" })
				{
					(void)test::WriteFileBytes(folder / (L"Stage/" + name + L"/" + file), test::ReadFileBytes(stage + file));
				}
			}

			test::GameLaunch launch;
			launch.workingFolder = folder.path();
			// New's question, SaveAs's folder, and Exit's question.
			const std::wstring answers = std::wstring(L"OK|Stage/") + StageName + L"|OK";
			launch.variables = { { L"BRX_TEST_ANSWERS", answers.c_str() } };
			launch.captureOutput = true;
			session.run = test::RunShownGame(launch, [&](const HWND window) {
				ClickAndSettle(window, TitleStageEditor, L"EditorNewcomer.Entry");
				ClickAndSettle(window, BarFile, L"EditorNewcomer.FileBeforeNew");
				ClickAndSettle(window, FileNew, L"EditorNewcomer.New");
				BuildStage(window);
				SaveStage(window, session.stageFolder());
				PlayAndReturn(window, session);
				FindInStageSelect(window, session);
			});
		}

		static void TearDownTestSuite()
		{
			s_session.reset();
		}

		static const Session& session() { return *s_session; }

		void SetUp() override
		{
			ASSERT_TRUE(session().run.started);
			ASSERT_TRUE(session().run.framed);
		}
	};

	TEST_F(EditorNewcomerRun, TheSavedMapLoadsBackAsTheStageThatWasBuilt)
	{
		GameSystem::Instance().setDefaults();
		StageData stage;
		ASSERT_TRUE(stage.setStage(3, session().stageFolder())) << session().run.output;

		EXPECT_EQ(stage.lapCount, 1);
		EXPECT_EQ(stage.recommendedStyle, EnumStyle::HookShooter);
		ASSERT_EQ(stage.mapObjects.walls.size(), 4u);
		const Area walls[] = { Floor, LeftEnd, RightEnd, Ceiling };
		for (size_t i = 0; i < 4; ++i)
		{
			const MapWall& wall = stage.mapObjects.walls[i];
			EXPECT_EQ(Rect(wall.x, wall.y, wall.w, wall.h), walls[i].rect()) << "wall " << i;
		}
		ASSERT_EQ(stage.mapObjects.slopes.size(), 1u);
		const MapSlope& slope = stage.mapObjects.slopes[0];
		EXPECT_EQ(Rect(slope.x, slope.y, slope.w, slope.h), Ramp.rect());
		EXPECT_EQ(slope.direction, EnumDirec::UpRight);

		ASSERT_EQ(stage.checkPoints.size(), 2u);
		const CheckPointData& start = stage.checkPoints[0];
		const CheckPointData& turn = stage.checkPoints[1];
		EXPECT_EQ(Rect(start.x, start.y, start.w, start.h), Start.rect());
		EXPECT_EQ(Rect(turn.x, turn.y, turn.w, turn.h), Turn.rect());
		// The checkpoint list shows the checkpoint placed last, so the guide goes to the turn.
		EXPECT_TRUE(start.guides.empty());
		ASSERT_EQ(turn.guides.size(), 1u);
		EXPECT_EQ(Rect(turn.guides[0].x, turn.guides[0].y, turn.guides[0].w, turn.guides[0].h), Guide.rect());

		EXPECT_EQ(stage.playerRespawnRect, PlayerTo.rect());
	}

	TEST_F(EditorNewcomerRun, TheThumbnailIsTheStageWithoutGridSelectionOrWindows)
	{
		const Image& thumbnail = session().thumbnail;
		ASSERT_FALSE(thumbnail.isEmpty()) << "no thumb.png";
		ASSERT_EQ(thumbnail.size(), Size(960, 540));
		// Where the stage is not, the frame is the night sky alone: grid lines, the windows,
		// the thumbnail's frame and a cursor would all show there.
		const Color sky = thumbnail(5, 535);
		for (const Rect& band : EmptyBands)
		{
			EXPECT_EQ(ChangedPixels(thumbnail, Image(thumbnail.width(), thumbnail.height(), sky), band), 0)
				<< "band at (" << band.x << "," << band.y << ")";
		}
		// The stage itself is there: the floor, and the start, which the selection left.
		EXPECT_GT(Difference(thumbnail(OriginX + Floor.x + 250, OriginY + Floor.y + 20), sky), 60);
		EXPECT_GT(Difference(thumbnail(Start.left() + 3, Start.top() + 3), sky), 60);
	}

	TEST_F(EditorNewcomerRun, PlayRacesToTheGoalAndThePauseMenuBringsBackTheSameStage)
	{
		EXPECT_TRUE(session().reachedGoal) << "no record banner at the goal";
		EXPECT_FALSE(session().recordsWritten) << "the test play wrote a record file";
		const Image& before = session().beforePlay;
		const Image& after = session().afterReturn;
		ASSERT_FALSE(before.isEmpty());
		ASSERT_EQ(after.size(), before.size());
		EXPECT_EQ(ChangedPixels(before, after, Rect(0, 0, before.width(), before.height())), 0);
		// Read on entering the editor and again after New; the return kept the edited stage.
		const std::string& output = session().run.output;
		size_t loads = 0;
		for (size_t at = output.find("SystemLoad!"); at != std::string::npos; at = output.find("SystemLoad!", at + 1))
		{
			++loads;
		}
		EXPECT_EQ(loads, 2u) << output;
	}

	TEST_F(EditorNewcomerRun, StageSelectListsTheNewStageWithItsThumbnail)
	{
		EXPECT_TRUE(session().listed);
		EXPECT_EQ(session().run.output.find("MapLoadError!"), std::string::npos) << session().run.output;
		EXPECT_EQ(session().run.exitCode, 0u);
	}
}

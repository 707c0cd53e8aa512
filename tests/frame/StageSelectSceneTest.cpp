/*
 * Tests the stage list scene by building a temporary stage folder, pointing the game system
 * singleton at it, and driving the scene with real key events one frame at a time. SetUp opens the
 * asset archives, resets the game system to its defaults, then sets the scene id and stage folder.
 * TearDown releases the editor history and the archives before the window fixture goes, and resets
 * the defaults again so no scene id or folder carries over into the next test. Each test first
 * checks ready() and returns when no window could be shown. makeStages must run before any key is
 * sent, because scene.setup() builds the entries from what is on disk. The helpers read the
 * scene's entries and selection directly rather than what it draws.
 */
#include <gtest/gtest.h>
#include <string>
#include "engine/data/csv/CSVReader.h"
#include "engine/data/filesystem/FileSystem.h"
#include "engine/data/image/Image.h"
#include "game/editor/EditorHistory.h"
#include "game/frame/AssetArchives.h"
#include "game/frame/GameSystem.h"
#include "game/frame/StageSelectScene.h"
#include "tests/core/input/InputFixture.h"
#include "tests/support/ConsoleCapture.h"
#include "tests/support/TempFolder.h"

// The stage list over a small stage folder, driven by keys through the real input path.
namespace
{
	using namespace brx;

	// A minimal map with a System row and a checkpoint header; its exact byte length is what the
	// list is expected to report as stage a's map size.
	const std::string PlainMap = "System,MapVer,1.0,LapNum,3\nCheckPoint,Shape,PosX,PosY,SizeX,SizeY\n";

	// Recommends the hook style in its System row; selecting a stage with this map is expected to
	// set the game style to 1.
	const std::string HookMap = "System,MapVer,1.0,LapNum,3,RecommendStyle,HookShooter\n";

	// Members are built before SetUp runs, so the scene object exists even when ready() is false
	// and the test body returns at once.
	class StageSelectSceneTest : public test::ShownWindowTest
	{
	protected:
		// Owns the temporary directory that holds the stage folder for this test.
		test::TempFolder folder;

		StageSelectScene scene;

		// Ends in a slash, so makeStages can append entry names like L"a/" directly.
		String stageFolder;

		void SetUp() override
		{
			ShownWindowTest::SetUp();
			// The rest of the setup needs the shown window, so each test must repeat this check
			// and return early.
			if (!ready())
			{
				return;
			}
			// Keeps the messages printed while the archives open out of the test output.
			test::ConsoleCapture quiet;
			AssetArchives::Instance().open();
			GameSystem& system = GameSystem::Instance();
			system.setDefaults();
			// The tests treat 1 as staying on the list: OK on a stage moves it to 3 and cancel
			// moves it to 0.
			system.sceneId = 1;
			stageFolder = folder / L"Stage/";
			system.stageFolder = stageFolder;
		}

		void TearDown() override
		{
			// The history's window and picture go with the engine that made them.
			EditorHistory::Instance().release();
			// The archives go after the history and before the defaults are restored, and all of
			// this happens before the window fixture shuts down.
			AssetArchives::Instance().release();
			GameSystem::Instance().setDefaults();
			ShownWindowTest::TearDown();
		}

		// Three stages (one recommending the hook, one without a thumbnail) and a plain file.
		void makeStages()
		{
			// Three stage folders; only a and b get thumbnails below, so c has none.
			for (const wchar_t* name : { L"a/", L"b/", L"c/" })
			{
				ASSERT_TRUE(FileSystem::CreateDirectories(stageFolder + name));
			}
			ASSERT_TRUE(test::WriteFileBytes(stageFolder + L"a/map.csv", PlainMap));
			ASSERT_TRUE(test::WriteFileBytes(stageFolder + L"b/map.csv", HookMap));
			ASSERT_TRUE(test::WriteFileBytes(stageFolder + L"c/map.csv", PlainMap));
			ASSERT_TRUE(Image(900, 400, Color(200, 40, 40, 255)).save(stageFolder + L"a/thumb.png"));
			ASSERT_TRUE(Image(900, 400, Color(40, 200, 40, 255)).save(stageFolder + L"b/thumb.png"));
			// A plain file beside the folders still becomes a list entry, the fourth one.
			ASSERT_TRUE(test::WriteFileBytes(stageFolder + L"notes.txt", "not a stage"));
			test::ConsoleCapture quiet;
			// setup scans the folder, so it has to come after every file above is written.
			scene.setup();
		}

		// One frame: the window moves pending input into the input snapshot, then the scene reads
		// that snapshot.
		void step()
		{
			frame();
			scene.update();
		}

		// A full tap: the press is seen on the first step and the release on the second, so the
		// next call starts from a released key.
		void key(const WORD vk)
		{
			sendKey(vk, true);
			step();
			sendKey(vk, false);
			step();
		}

		// Matches an entry whose path ends in the name with a '/' just before it, so "a/" matches
		// ".../Stage/a/" but not ".../ba/". Returns -1 when nothing matches; the tests index
		// entries with the result directly, relying on makeStages having created every name they
		// ask for.
		[[nodiscard]] int32 indexOf(const String& name) const
		{
			for (size_t i = 0; i < scene.entries.size(); ++i)
			{
				const String& path = scene.entries[i].folder;
				// Requiring the path to be longer than the name ensures the character before the
				// suffix exists to check for '/'.
				if (path.size() > name.size() && path.substr(path.size() - name.size()) == name && path[path.size() - name.size() - 1] == L'/')
				{
					return static_cast<int32>(i);
				}
			}
			return -1;
		}

		// Down until the entry is the selected one.
		void select(const String& name)
		{
			const int32 target = indexOf(name);
			ASSERT_GE(target, 0) << name.narrow();
			// Bounded by the entry count, so a target that is never reached ends the loop instead
			// of spinning; with four entries that is at most four presses.
			for (size_t n = 0; n < scene.entries.size() && scene.selected != target; ++n)
			{
				key(VK_DOWN);
			}
			ASSERT_EQ(scene.selected, target);
		}
	};

	TEST_F(StageSelectSceneTest, ListsEveryItemAndWrapsBothWays)
	{
		if (!ready())
		{
			return;
		}
		makeStages();
		// Three stage folders plus the plain file.
		ASSERT_EQ(scene.entries.size(), 4u);
		const StageEntry& file = scene.entries[indexOf(L"notes.txt")];
		// An entry that is not a stage folder gets the load error marker in place of a hash, and a
		// size of zero.
		EXPECT_EQ(file.mapHash, L"FileLoadError");
		EXPECT_EQ(file.mapSize, 0);
		const StageEntry& a = scene.entries[indexOf(L"a/")];
		EXPECT_EQ(a.mapSize, static_cast<int32>(PlainMap.size()));
		// A loaded map gives a 32-character hash string.
		EXPECT_EQ(a.mapHash.size(), 32u);

		EXPECT_EQ(scene.selected, 0);
		// Up from the first entry wraps to the last, index 3 of 4.
		key(VK_UP);
		EXPECT_EQ(scene.selected, 3);
		key(VK_DOWN);
		EXPECT_EQ(scene.selected, 0);
		// Four downs from index 0 visit every entry and wrap back to 0.
		for (const int32 expected : { 1, 2, 3, 0 })
		{
			key(VK_DOWN);
			EXPECT_EQ(scene.selected, expected);
		}
	}

	TEST_F(StageSelectSceneTest, RowsSlideOneRowOverTwelveFrames)
	{
		if (!ready())
		{
			return;
		}
		makeStages();
		// Held rather than tapped, so the slide can be measured from the very frame on which the
		// selection changes.
		sendKey(VK_DOWN, true);
		// The key reaches the snapshot within a frame or two.
		for (int32 n = 0; n < 5 && scene.selected == 0; ++n)
		{
			step();
		}
		sendKey(VK_DOWN, false);
		ASSERT_EQ(scene.selected, 1);
		// The frame of the press already counts as the first of the slide.
		int32 last = scene.rowY(0);
		// Moving down, the rows start below their resting place by at most one pitch and rise
		// toward listTop.
		EXPECT_GT(last, scene.listTop);
		EXPECT_LE(last, scene.listTop + scene.rowPitch);
		// Frames 2 through 12: each frame the row stays level or moves up, and by the twelfth it
		// rests at listTop.
		for (int32 n = 2; n <= 12; ++n)
		{
			step();
			const int32 y = scene.rowY(0);
			EXPECT_LE(y, last) << "frame " << n;
			last = y;
		}
		EXPECT_EQ(last, scene.listTop);
		EXPECT_EQ(scene.rowY(1), scene.listTop + scene.rowPitch);
		step();
		step();
		// Two more frames past the end show that slideTime stops at slideDuration instead of
		// growing further.
		EXPECT_DOUBLE_EQ(scene.slideTime, scene.slideDuration);
		EXPECT_EQ(scene.rowY(2), scene.listTop + 2 * scene.rowPitch);

		// Up slides the other way: the rows start one pitch higher.
		sendKey(VK_UP, true);
		for (int32 n = 0; n < 5 && scene.selected == 1; ++n)
		{
			step();
		}
		sendKey(VK_UP, false);
		// Moving up, the rows start above listTop and come down.
		EXPECT_LT(scene.rowY(0), scene.listTop);
	}

	TEST_F(StageSelectSceneTest, TheStyleFollowsTheSelection)
	{
		if (!ready())
		{
			return;
		}
		makeStages();
		GameSystem& system = GameSystem::Instance();
		select(L"b/");
		// Stage b recommends the hook, which gives style 1; c and the plain file give 0. Returning
		// to b shows that the style is worked out again on every change of selection.
		EXPECT_EQ(system.style, 1);
		select(L"c/");
		EXPECT_EQ(system.style, 0);
		select(L"b/");
		EXPECT_EQ(system.style, 1);
		select(L"notes.txt");
		EXPECT_EQ(system.style, 0);
	}

	TEST_F(StageSelectSceneTest, OkStartsAStageButNotAPlainFileAndCancelWinsInOneFrame)
	{
		if (!ready())
		{
			return;
		}
		makeStages();
		GameSystem& system = GameSystem::Instance();
		select(L"notes.txt");
		// OK on the plain file does nothing, and the scene id stays 1.
		key(VK_RETURN);
		EXPECT_EQ(system.sceneId, 1);

		select(L"a/");
		// OK and cancel land in the same frame: cancel wins, so the id becomes 0 rather than the
		// race's 3.
		sendKey(VK_RETURN, true);
		sendKey(VK_ESCAPE, true);
		step();
		sendKey(VK_RETURN, false);
		sendKey(VK_ESCAPE, false);
		step();
		EXPECT_EQ(system.sceneId, 0);

		// Back on the list, the editor history is seeded with two entries, so the test can see a
		// race start reset it.
		system.sceneId = 1;
		system.returnScene = 0;
		EditorHistory& history = EditorHistory::Instance();
		history.entries.push_back(std::make_unique<EditorHistoryEntry>());
		history.entries.push_back(std::make_unique<EditorHistoryEntry>());
		{
			test::ConsoleCapture quiet;
			key(VK_RETURN);
		}
		// Starting a stage moves to scene 3 and records 1, this list, as the scene to return to.
		EXPECT_EQ(system.sceneId, 3);
		EXPECT_EQ(system.returnScene, 1);
		// The editor's history starts again, its window out of the race's way.
		ASSERT_EQ(history.entries.size(), 1u);
		EXPECT_EQ(history.entries.front()->label, L"初期状態");
		EXPECT_FALSE(history.window.style().shown);
	}

	TEST_F(StageSelectSceneTest, TheRecordsPanelOpensAndFollowsTheSelection)
	{
		if (!ready())
		{
			return;
		}
		makeStages();
		select(L"a/");
		EXPECT_FALSE(scene.infoPanel.isOpen);
		{
			test::ConsoleCapture quiet;
			// Left shift toggles the records panel; after the tap's two frames it is open and
			// already at its open position.
			key(VK_LSHIFT);
		}
		ASSERT_TRUE(scene.infoPanel.isOpen);
		EXPECT_EQ(scene.infoPanel.rect.x, scene.infoPanel.openPos.x);
		// A stage without a record file gets one when its records are read.
		EXPECT_TRUE(FileSystem::Exists(stageFolder + L"a/record.csv"));
		{
			test::ConsoleCapture quiet;
			// Moving the selection with the panel open reads the newly selected stage's records as
			// well, which creates c's record file.
			select(L"c/");
		}
		EXPECT_TRUE(FileSystem::Exists(stageFolder + L"c/record.csv"));
		key(VK_LSHIFT);
		EXPECT_FALSE(scene.infoPanel.isOpen);
		// Once closed, the panel sits to the right of its open position.
		EXPECT_GT(scene.infoPanel.rect.x, scene.infoPanel.openPos.x);
	}

	// The first visit to an empty folder still has a list to cancel out of.
	TEST_F(StageSelectSceneTest, AnEmptyFolderIgnoresTheListKeysButNotCancel)
	{
		if (!ready())
		{
			return;
		}
		// The stage folder exists but holds nothing.
		ASSERT_TRUE(FileSystem::CreateDirectories(stageFolder));
		{
			test::ConsoleCapture console;
			scene.setup();
			// setup reports the empty folder on the console.
			EXPECT_NE(console.text().narrow().find("StageNotFoundError!"), std::string::npos);
		}
		EXPECT_TRUE(scene.entries.empty());
		// The title font still loads with no entries, so drawing an empty list has a font to use.
		EXPECT_GT(scene.titleFont.height(), 0);
		for (const WORD vk : { VK_DOWN, VK_UP, VK_RETURN, VK_LSHIFT })
		{
			key(vk);
		}
		EXPECT_EQ(scene.selected, 0);
		EXPECT_FALSE(scene.infoPanel.isOpen);
		EXPECT_EQ(GameSystem::Instance().sceneId, 1);
		// draw must cope with an empty entry list.
		scene.draw();
		key(VK_ESCAPE);
		EXPECT_EQ(GameSystem::Instance().sceneId, 0);
	}

	TEST(StageRecommendStyle, ReadsTheSystemRowAsATable)
	{
		struct Case
		{
			const char* map;
			int32 style;
		};
		// Each case's expected style: only the exact text HookShooter gives 1. A missing value
		// gives 0, and so does a row named anything other than System.
		const Case cases[] = {
			{ "System,MapVer,1.0,RecommendStyle,HookShooter\n", 1 },
			{ "System,MapVer,1.0,RecommendStyle,Archetype\n", 0 },
			{ "System,MapVer,1.0,RecommendStyle\n", 0 },
			{ "System,MapVer,1.0,RecommendStyle,hookshooter\n", 0 },
			// Without the header the value is looked for next to the row's name.
			{ "System,HookShooter\n", 1 },
			{ "Map,RecommendStyle,HookShooter\n", 0 },
			// The last System row holds the value; the headers of every System row count.
			{ "System,RecommendStyle,Archetype\nSystem,MapVer,1.0,RecommendStyle,HookShooter\n", 1 },
			{ "System,MapVer,1.0,RecommendStyle,HookShooter\nSystem,MapVer,1.0\n", 0 },
		};
		test::TempFolder folder;
		for (const Case& c : cases)
		{
			ASSERT_TRUE(test::WriteFileBytes(folder / L"map.csv", c.map));
			// Each case overwrites the same file and opens a fresh reader over it.
			const CSVReader csv(folder / L"map.csv");
			ASSERT_TRUE(csv.isOpened());
			EXPECT_EQ(RecommendStyleOf(csv), c.style) << c.map;
		}
	}
}

/*
 * Checks how StageData reads and writes map.csv. Each test writes bytes into a temporary folder
 * and loads them through the fixture. It then compares the in-memory model, the console text the
 * load prints, and the bytes save writes to a second temporary folder. The fixture resets the
 * shared GameSystem and StageData singletons before each test, so no test sees another's stage.
 * Parameterised cases cover the System row's version, lap and style parsing; the other tests cover
 * section order, checkpoint and map rows, the map signature, a missing file and a failed save.
 */
#include <gtest/gtest.h>
#include <string>
#include "engine/core/format/Format.h"
#include "engine/data/hash/MD5.h"
#include "game/frame/GameSystem.h"
#include "game/play/StageData.h"
#include "tests/support/ConsoleCapture.h"
#include "tests/support/TempFolder.h"

namespace
{
	using brx::String;
	namespace test = brx::test;

	// Prefixed to ExampleMap and expected back at the start of every saved file, so a save that
	// drops or doubles it fails the byte comparison.
	const std::string Bom = "\xEF\xBB\xBF";

	// Lines joined with CR LF, each ended with one.
	std::string Lines(std::initializer_list<const char*> lines)
	{
		std::string text;
		for (const char* line : lines)
		{
			text += line;
			// Every line, the last included, gets its own CR LF, matching the writer's output; the
			// byte-for-byte comparisons depend on this.
			text += "\r\n";
		}
		return text;
	}

	// Keys and values alternate and the reader looks values up by key, as the KeysMissing case
	// shows. The versions equal the ones the program saves with, so a load followed by a save
	// returns these same bytes.
	const char* const ExampleSystem = R"("System","AppVer","0.3","MapVer","0.3","LapNum","3","RecommendStyle","Archetype")";
	// A header row starts a section and names its columns; the data rows under it keep their first
	// cell empty.
	const char* const MapHeader = R"("Map","Type","MaterialType","Direction","DrawType","PosX","PosY","SizeX","SizeY")";
	const char* const ExampleWall = R"("","Wall","Stone","","","0","600","960","40")";
	const char* const ExampleSlope = R"("","Slope","Ice","UpLeft","Nomal","800","500","100","100")";
	const char* const CheckPointHeader = R"("CheckPoint","Id","Type","Shape","PosX","PosY","SizeX","SizeY")";
	const char* const ExamplePlayer = R"("","Player","Player","","100","400","64","64")";
	const char* const ExampleStart = R"("","CheckPoint","CheckPoint","Rect","80","380","100","220")";
	// A 20 by 20 circle: the reader gives every guide that shape and size, so this is a guide row
	// that survives a round trip unchanged.
	const char* const ExampleGuide = R"("","Guide","Guide","Circle","300","500","20","20")";
	const char* const ExampleGoal = R"("","CheckPoint","CheckPoint","Circle","900","300","120","120")";

	// The whole map in the order and form the writer uses; both the round-trip test and the order
	// test compare saved output with it.
	const std::string ExampleMap = Bom + Lines({ ExampleSystem, MapHeader, ExampleWall, ExampleSlope, CheckPointHeader,
		ExamplePlayer, ExampleStart, ExampleGuide, ExampleGoal });

	class StageMapFile : public testing::Test
	{
	protected:
		// Holds the map.csv that load reads, while saveFolder receives what save writes, so a save
		// never overwrites the file just loaded.
		test::TempFolder folder;

		test::TempFolder saveFolder;

		// A reference to the singleton: assigning to stage replaces the shared instance's
		// contents, which is how SetUp and some tests start from an empty model.
		StageData& stage = StageData::Instance();

		void SetUp() override
		{
			// Defaults first, then a fresh StageData, and folder last, because the assignment on
			// the line before would clear it.
			GameSystem::Instance().setDefaults();
			stage = StageData();
			stage.folder = folder.path();
		}

		// Writes map.csv and loads it; the console text of the load.
		String load(const std::string& bytes)
		{
			// EXPECT rather than ASSERT, since a fatal assertion cannot sit in a function that
			// returns a value; a failed write is still reported.
			EXPECT_TRUE(test::WriteFileBytes(folder / L"map.csv", bytes));
			// The capture lives only for this call, so just the load's own output is returned.
			test::ConsoleCapture console;
			EXPECT_TRUE(stage.load());
			return console.text();
		}

		// The bytes the writer makes of the model now in memory.
		std::string saved()
		{
			// Set on every call, so the save lands in the temporary folder even when a test has
			// changed saveFolder.
			stage.saveFolder = saveFolder.path();
			EXPECT_TRUE(stage.save());
			return test::ReadFileBytes(saveFolder / L"map.csv");
		}
	};

	TEST_F(StageMapFile, TheExampleLoadsAndSavesBackByteForByte)
	{
		const String console = load(ExampleMap);

		EXPECT_EQ(stage.mapVersion, L"0.3");
		EXPECT_EQ(stage.lapCount, 3);
		EXPECT_EQ(stage.recommendedStyle, EnumStyle::Archetype);
		ASSERT_EQ(stage.mapObjects.walls.size(), 1u);
		EXPECT_EQ(stage.mapObjects.walls[0].material, EnumMaterialType::Stone);
		EXPECT_EQ(brx::Rect(stage.mapObjects.walls[0].x, stage.mapObjects.walls[0].y, stage.mapObjects.walls[0].w, stage.mapObjects.walls[0].h), brx::Rect(0, 600, 960, 40));
		ASSERT_EQ(stage.mapObjects.slopes.size(), 1u);
		const MapSlope& slope = stage.mapObjects.slopes[0];
		EXPECT_EQ(slope.material, EnumMaterialType::Ice);
		EXPECT_EQ(slope.direction, EnumDirec::UpLeft);
		EXPECT_EQ(slope.drawType, EnumDrawType::Nomal);
		EXPECT_EQ(brx::Rect(slope.x, slope.y, slope.w, slope.h), brx::Rect(800, 500, 100, 100));
		EXPECT_EQ(stage.playerRespawnRect, brx::Rect(100, 400, 64, 64));
		// The position is taken from the respawn rectangle's corner, (100, 400).
		EXPECT_EQ(stage.playerPosition, brx::Vec2(100.0, 400.0));
		// The Guide row comes between the two CheckPoint rows and belongs to the first one, the
		// checkpoint above it, so the second has no guides.
		ASSERT_EQ(stage.checkPoints.size(), 2u);
		EXPECT_EQ(stage.checkPoints[0].shape, EnumShape::Rect);
		EXPECT_EQ(brx::Rect(stage.checkPoints[0].x, stage.checkPoints[0].y, stage.checkPoints[0].w, stage.checkPoints[0].h), brx::Rect(80, 380, 100, 220));
		ASSERT_EQ(stage.checkPoints[0].guides.size(), 1u);
		const GuideData& guide = stage.checkPoints[0].guides[0];
		EXPECT_EQ(brx::Rect(guide.x, guide.y, guide.w, guide.h), brx::Rect(300, 500, 20, 20));
		EXPECT_EQ(guide.shape, EnumShape::Circle);
		EXPECT_EQ(guide.direction, EnumDirec::Up);
		EXPECT_EQ(stage.checkPoints[1].shape, EnumShape::Circle);
		EXPECT_TRUE(stage.checkPoints[1].guides.empty());

		// A guide row leaves its console line open, so the next row follows on it.
		EXPECT_EQ(console,
			L" MapVer:0.3, LapNum:3, SystemLoad!\n"
			L"Player,Player,PlayerRespawnRect:(100,400)(64,64)\n"
			L"CheckPoint,CheckPoint,Rect(80,380)(100,220)\n"
			L"Guide,Guide,CircleCheckPoint,CheckPoint,Circle(900,300)(120,120)\n"
			L"(0,600)(960,40)\n"
			L"(800,500)(100,100)UpLeft,Nomal\n");

		// Loading and then saving with no change gives back ExampleMap exactly, prefix and CR LF
		// endings included.
		EXPECT_EQ(saved(), ExampleMap);
	}

	// Sections are found by their key rows in any order, and cells need no quotes.
	TEST_F(StageMapFile, SectionOrderAndQuotesDoNotMatter)
	{
		// Checkpoints first, an unquoted Map section, and the System row last. Because the saved
		// file still equals ExampleMap, save must write its sections in a fixed order and quote
		// every cell.
		load(Bom + Lines({ CheckPointHeader, ExamplePlayer, ExampleStart, ExampleGuide, ExampleGoal,
			"Map,Type,MaterialType,Direction,DrawType,PosX,PosY,SizeX,SizeY",
			",Wall,Stone,,,0,600,960,40",
			",Slope,Ice,UpLeft,Nomal,800,500,100,100",
			ExampleSystem }));
		EXPECT_EQ(saved(), ExampleMap);
	}

	// One System row case; a null console skips the console check.
	struct SystemCase
	{
		const char* name;
		const char* row;
		const wchar_t* mapVersion;
		brx::int32 lapCount;
		EnumStyle style;
		const wchar_t* console;
	};

	// Before each load: map version "old", 5 laps, HookShooter.
	const SystemCase SystemCases[] = {
		{ "Good", R"("System","AppVer","0.3","MapVer","0.2","LapNum","5","RecommendStyle","HookShooter")", L"0.2", 5, EnumStyle::HookShooter, L" MapVer:0.2, LapNum:5, SystemLoad!\n" },
		{ "OctalLaps", R"("System","AppVer","0.3","MapVer","0.3","LapNum","010")", L"0.3", 8, EnumStyle::Archetype, nullptr },
		{ "HexadecimalLaps", R"("System","AppVer","0.3","MapVer","0.3","LapNum","0x5")", L"0.3", 5, EnumStyle::Archetype, nullptr },
		{ "NumberThenText", R"("System","AppVer","0.3","MapVer","0.3","LapNum","3 laps")", L"0.3", 3, EnumStyle::Archetype, nullptr },
		{ "LapsNotANumber", R"("System","AppVer","0.3","MapVer","0.3","LapNum","many")", L"0.3", 3, EnumStyle::Archetype, nullptr },
		{ "LapCellMissing", R"("System","AppVer","0.3","MapVer","0.3","LapNum")", L"0.3", 3, EnumStyle::Archetype, nullptr },
		{ "EmptyMapVersion", R"("System","AppVer","0.3","MapVer","","LapNum","4")", L"", 4, EnumStyle::Archetype, nullptr },
		{ "MapVersionCellMissing", R"("System","AppVer","0.3","MapVer")", L"0.3", 3, EnumStyle::Archetype, nullptr },
		// A key the row lacks gives the default, as a missing value does.
		{ "KeysMissing", R"("System","AppVer","0.1","LapNum","4")", L"0.3", 4, EnumStyle::Archetype, nullptr },
		{ "StyleIsCaseSensitive", R"("System","LapNum","2","RecommendStyle","hookshooter")", L"0.3", 2, EnumStyle::Archetype, nullptr },
		{ "NoSystemRow", R"("Other","LapNum","2")", L"old", 5, EnumStyle::HookShooter, L"SystemLoadError!\n" },
		// Laps the race cannot run are brought into 1 to 999 and reported; the editor's
		// own range of 1 to 9 does not bound a race.
		{ "NoLaps", R"("System","LapNum","0")", L"0.3", 1, EnumStyle::Archetype, L" MapVer:0.3, LapNum:0, SystemLoad!\n<<<ERROR!>>>LapNumOutOfRange!0->1\n" },
		{ "NegativeLaps", R"("System","LapNum","-2")", L"0.3", 1, EnumStyle::Archetype, nullptr },
		{ "SixteenLaps", R"("System","LapNum","0x10")", L"0.3", 16, EnumStyle::Archetype, L" MapVer:0.3, LapNum:16, SystemLoad!\n" },
		{ "LapLimit", R"("System","LapNum","999")", L"0.3", 999, EnumStyle::Archetype, L" MapVer:0.3, LapNum:999, SystemLoad!\n" },
		{ "TooManyLaps", R"("System","LapNum","1000")", L"0.3", 999, EnumStyle::Archetype, L" MapVer:0.3, LapNum:1000, SystemLoad!\n<<<ERROR!>>>LapNumOutOfRange!1000->999\n" },
		{ "LapsNearTheInt32Limit", R"("System","LapNum","0x7FFFFFFF")", L"0.3", 999, EnumStyle::Archetype, nullptr },
	};

	class StageMapSystem : public StageMapFile, public testing::WithParamInterface<SystemCase> {};

	TEST_P(StageMapSystem, ReadsTheSystemRow)
	{
		const SystemCase& c = GetParam();
		// These values show which fields a row overwrites. A found System row resets all three to
		// 0.3, 3 and Archetype before reading its cells, so LapsNotANumber gives 3, not 5; only
		// NoSystemRow keeps "old", 5 and HookShooter. Worked: "010" reads as octal 8, "0x5" as 5,
		// "3 laps" as 3 from its leading digits; "0" is raised to 1 and "1000" lowered to 999.
		stage.mapVersion = L"old";
		stage.lapCount = 5;
		stage.recommendedStyle = EnumStyle::HookShooter;

		// No prefix here: the reader accepts a file without one.
		const String console = load(Lines({ c.row }));
		EXPECT_EQ(stage.mapVersion, c.mapVersion);
		EXPECT_EQ(stage.lapCount, c.lapCount);
		EXPECT_EQ(stage.recommendedStyle, c.style);
		if (c.console)
		{
			EXPECT_EQ(console, c.console);
		}
	}

	// Each instance is named after its case, so a failure names the row that broke.
	INSTANTIATE_TEST_SUITE_P(Rows, StageMapSystem, testing::ValuesIn(SystemCases),
		[](const testing::TestParamInfo<SystemCase>& info) { return info.param.name; });

	TEST_F(StageMapFile, AFileWithoutSectionsEmptiesTheListsAndKeepsThePlayer)
	{
		load(ExampleMap);
		// A file with only a System row empties the checkpoint, wall and slope lists.
		// playerRespawnRect keeps what the first load set, since no Player row replaces it.
		load(Lines({ ExampleSystem }));
		EXPECT_TRUE(stage.checkPoints.empty());
		EXPECT_TRUE(stage.mapObjects.walls.empty());
		EXPECT_TRUE(stage.mapObjects.slopes.empty());
		EXPECT_EQ(stage.playerRespawnRect, brx::Rect(100, 400, 64, 64));

		// An empty file has no System row, so lapCount keeps the 3 from the previous load rather
		// than being reset.
		load("");
		EXPECT_EQ(stage.lapCount, 3);
	}

	TEST_F(StageMapFile, CheckPointRows)
	{
		const String console = load(Lines({
			CheckPointHeader,
			R"("","CheckPoint","CheckPoint","Rect","1","1","1","1")",
			R"("","CheckPoint","CheckPoint","Rect","2","2","2","2")",
			CheckPointHeader,
			// Before any checkpoint of the last section: no owner.
			R"("","Guide","Guide","Circle","5","5","20","20")",
			R"("","Start","Start","Rect","0","0","0","0")",
			R"("","Nomal","Nomal","circle","x10","0x10","7","8")",
			R"("","Guide","Guide","Rect","30","40","50","60")",
			R"("","Other","Other","Rect","0","0","0","0")",
			R"("Note","CheckPoint","CheckPoint","Rect","9","9","9","9")",
			R"("","CheckPoint","CheckPoint","Circle","100","200","")",
		}));

		// The second CheckPoint header discards the two checkpoints of the first section. After it
		// only the Nomal row and the last row become checkpoints; Start, Other and the row with
		// "Note" in its first cell add none. Worked: "circle" is no known shape and reads as Rect,
		// "x10" as 0 and "0x10" as 16, giving (0, 16, 7, 8). The last row's empty and absent size
		// cells read as 0.
		ASSERT_EQ(stage.checkPoints.size(), 2u);
		const CheckPointData& first = stage.checkPoints[0];
		EXPECT_EQ(first.shape, EnumShape::Rect);
		EXPECT_EQ(brx::Rect(first.x, first.y, first.w, first.h), brx::Rect(0, 16, 7, 8));
		// The Guide row after Nomal belongs to it. The earlier Guide, with no checkpoint above it
		// in this section, is dropped.
		ASSERT_EQ(first.guides.size(), 1u);
		// Guides are 20 by 20 circles pointing up, whatever the row says.
		EXPECT_EQ(brx::Rect(first.guides[0].x, first.guides[0].y, first.guides[0].w, first.guides[0].h), brx::Rect(30, 40, 20, 20));
		EXPECT_EQ(first.guides[0].shape, EnumShape::Circle);
		EXPECT_EQ(first.guides[0].direction, EnumDirec::Up);
		const CheckPointData& second = stage.checkPoints[1];
		EXPECT_EQ(second.shape, EnumShape::Circle);
		EXPECT_EQ(brx::Rect(second.x, second.y, second.w, second.h), brx::Rect(100, 200, 0, 0));

		// The Start row leaves its console line open, and the Nomal row's text follows on it.
		EXPECT_NE(console.find(L"Start,Start,RectNomal,Nomal,circle(0,16)(7,8)\n"), String::npos) << console.narrow();
	}

	TEST_F(StageMapFile, AHeaderWithoutAColumnReadsItAsMissing)
	{
		load(Lines({
			R"("CheckPoint","Type","PosX","PosY","SizeX")",
			R"("","Player","10","20","30")",
			R"("","CheckPoint","1","2","3")",
			R"("","CheckPoint","4","5","6")",
		}));
		// Columns are found by header name. With no Shape or SizeY column, the player rectangle's
		// height is 0, and the second checkpoint gets shape Rect and height 0.
		EXPECT_EQ(stage.playerRespawnRect, brx::Rect(10, 20, 30, 0));
		ASSERT_EQ(stage.checkPoints.size(), 2u);
		EXPECT_EQ(stage.checkPoints[1].shape, EnumShape::Rect);
		EXPECT_EQ(brx::Rect(stage.checkPoints[1].x, stage.checkPoints[1].y, stage.checkPoints[1].w, stage.checkPoints[1].h), brx::Rect(4, 5, 6, 0));
	}

	// A race needs two checkpoints, but a stage being built holds one: it is kept, with its
	// guide, and a warning says the stage cannot be raced yet.
	TEST_F(StageMapFile, OneCheckPointIsKeptWithAWarning)
	{
		// A Player row, one CheckPoint and its Guide, with no second checkpoint.
		const String console = load(Lines({ ExampleSystem, CheckPointHeader, ExamplePlayer, ExampleStart, ExampleGuide }));
		ASSERT_EQ(stage.checkPoints.size(), 1u);
		const CheckPointData& start = stage.checkPoints[0];
		EXPECT_EQ(brx::Rect(start.x, start.y, start.w, start.h), brx::Rect(80, 380, 100, 220));
		ASSERT_EQ(start.guides.size(), 1u);
		EXPECT_EQ(brx::Rect(start.guides[0].x, start.guides[0].y, start.guides[0].w, start.guides[0].h), brx::Rect(300, 500, 20, 20));
		EXPECT_EQ(stage.playerRespawnRect, brx::Rect(100, 400, 64, 64));
		EXPECT_NE(console.find(L"<<<ERROR!>>>CheckPointCountError!1"), String::npos) << console.narrow();
	}

	TEST_F(StageMapFile, MapRows)
	{
		const String console = load(Lines({
			MapHeader,
			R"("","Wall","Marble","","","1","2","3","4")",
			R"("","Slope","Rubber","Sideways","Fancy","5","6","7","8")",
			R"("","Slope","Ice","DownLeft","BothSides","9","10","11","12")",
			R"("","Tree","Stone","","","0","0","0","0")",
			R"("","Wall","Ice","","","-3","x","","")",
		}));

		// "Marble" is no known material, so the first wall gets Stone. The last wall reads (-3, 0,
		// 0, 0) because "x" and empty cells give 0, and the Tree row, not a known type, adds
		// nothing.
		ASSERT_EQ(stage.mapObjects.walls.size(), 2u);
		EXPECT_EQ(stage.mapObjects.walls[0].material, EnumMaterialType::Stone);
		const MapWall& last = stage.mapObjects.walls[1];
		EXPECT_EQ(last.material, EnumMaterialType::Ice);
		EXPECT_EQ(brx::Rect(last.x, last.y, last.w, last.h), brx::Rect(-3, 0, 0, 0));

		ASSERT_EQ(stage.mapObjects.slopes.size(), 2u);
		EXPECT_EQ(stage.mapObjects.slopes[0].material, EnumMaterialType::Rubber);
		// "Sideways" falls back to None with an error line, and "Fancy" falls back to Nomal.
		EXPECT_EQ(stage.mapObjects.slopes[0].direction, EnumDirec::None);
		EXPECT_EQ(stage.mapObjects.slopes[0].drawType, EnumDrawType::Nomal);
		EXPECT_EQ(stage.mapObjects.slopes[1].direction, EnumDirec::DownLeft);
		EXPECT_EQ(stage.mapObjects.slopes[1].drawType, EnumDrawType::BothSides);
		// The direction error comes before the slope's own line, which shows the None it fell back
		// to.
		EXPECT_NE(console.find(L"[Error]DirecFromStr:StringNotFound\n(5,6)(7,8)None,Nomal\n"), String::npos) << console.narrow();
	}

	TEST_F(StageMapFile, AMissingFileKeepsTheStageButTakesTheNewFolder)
	{
		load(ExampleMap);
		const test::TempFolder other;
		stage.saveFolder = L"somewhere/";
		stage.saveName = L"somewhere";

		test::ConsoleCapture console;
		// Given a folder with no map.csv, setStage returns false but still takes the new folder
		// and lap count and clears saveFolder and saveName. The earlier lists stay in place.
		EXPECT_FALSE(stage.setStage(7, other.path()));

		EXPECT_EQ(stage.folder, other.path());
		EXPECT_EQ(stage.lapCount, 7);
		EXPECT_TRUE(stage.saveFolder.isEmpty());
		EXPECT_TRUE(stage.saveName.isEmpty());
		EXPECT_EQ(stage.checkPoints.size(), 2u);
		EXPECT_EQ(stage.mapObjects.walls.size(), 1u);
		// The digest becomes 32 '0' characters and the signature reports 0 bytes, instead of
		// describing the old file.
		EXPECT_EQ(stage.mapDigest, String(32, L'0'));
		EXPECT_EQ(stage.getMapSignature(), L"0byte:" + String(32, L'0'));
		EXPECT_EQ(console.text(), L"=============================\nMapLoadError!" + other.path() + L"map.csv\n=============================\n");
	}

	TEST_F(StageMapFile, TheSignatureIsSizeAndDigest)
	{
		load("");
		// An empty file gives size 0 and the MD5 of zero bytes.
		EXPECT_EQ(stage.getMapSignature(), L"0byte:d41d8cd98f00b204e9800998ecf8427e");

		load(ExampleMap);
		// The size in bytes as a decimal int32, then "byte:", then the MD5 of the whole file as
		// text, prefix included.
		EXPECT_EQ(stage.getMapSignature(), brx::ToString(static_cast<brx::int32>(ExampleMap.size())) + L"byte:"
			+ brx::MD5::Encrypt(ExampleMap.data(), ExampleMap.size()).asString());
	}

	TEST_F(StageMapFile, SavingStampsTheProgramsMapVersion)
	{
		load(Lines({ R"("System","AppVer","0.1","MapVer","0.1","LapNum","2","RecommendStyle","HookShooter")" }));
		// Save writes the program's map version, 0.3, into the System row even though the model
		// holds 0.1, and it leaves the model's mapVersion unchanged.
		const std::string bytes = saved();
		EXPECT_EQ(stage.mapVersion, L"0.1");
		const std::string systemRow = Bom + R"("System","AppVer","0.3","MapVer","0.3","LapNum","2","RecommendStyle","HookShooter")" "\r\n";
		EXPECT_EQ(bytes.substr(0, systemRow.size()), systemRow);

		stage.folder = saveFolder.path();
		test::ConsoleCapture console;
		// Loading the saved file reads 0.3 back, and the style survives the round trip.
		stage.load();
		EXPECT_EQ(stage.mapVersion, L"0.3");
		EXPECT_EQ(stage.recommendedStyle, EnumStyle::HookShooter);
	}

	TEST_F(StageMapFile, AModelReadsBackWithGuidesAsTheReaderMakesThem)
	{
		// Keeps the save and load output out of the test log.
		test::ConsoleCapture console;
		stage.lapCount = 4;
		stage.playerRespawnRect = brx::Rect(1, 2, 3, 4);
		stage.mapObjects.walls.emplace_back(EnumMaterialType::Rubber, 5, 6, 7, 8);
		stage.mapObjects.slopes.emplace_back(EnumMaterialType::Ice, EnumDirec::DownRight, EnumDrawType::LeftSide, 9, 10, 11, 12);
		for (brx::int32 i = 0; i < 3; ++i)
		{
			// Three circle checkpoints at (0,0), (1,1) and (2,2), each 10 by 10.
			stage.checkPoints.emplace_back().set(EnumShape::Circle, i, i, 10, 10);
		}
		GuideData guide;
		// A guide the reader could never make: a Rect of 30 by 60 pointing down.
		guide.set(EnumShape::Rect, 40, 50, 30, 60);
		guide.direction = EnumDirec::Down;
		stage.checkPoints[1].guides.push_back(guide);

		const std::string bytes = saved();
		// Save writes the guide exactly as it is held in memory.
		EXPECT_NE(bytes.find(R"("","Guide","Guide","Rect","40","50","30","60")"), std::string::npos);

		// A fresh model, so every value checked below comes from the file.
		stage = StageData();
		stage.folder = saveFolder.path();
		stage.load();
		EXPECT_EQ(stage.lapCount, 4);
		EXPECT_EQ(stage.playerRespawnRect, brx::Rect(1, 2, 3, 4));
		ASSERT_EQ(stage.mapObjects.slopes.size(), 1u);
		EXPECT_EQ(stage.mapObjects.slopes[0].direction, EnumDirec::DownRight);
		EXPECT_EQ(stage.mapObjects.slopes[0].drawType, EnumDrawType::LeftSide);
		ASSERT_EQ(stage.checkPoints.size(), 3u);
		ASSERT_EQ(stage.checkPoints[1].guides.size(), 1u);
		const GuideData& back = stage.checkPoints[1].guides[0];
		// Read back, the guide keeps its position but becomes the 20 by 20 circle pointing up that
		// the reader gives every guide.
		EXPECT_EQ(brx::Rect(back.x, back.y, back.w, back.h), brx::Rect(40, 50, 20, 20));
		EXPECT_EQ(back.shape, EnumShape::Circle);
		EXPECT_EQ(back.direction, EnumDirec::Up);
	}

	// The old file stays whole when the new one cannot be written, and the caller hears of it.
	TEST_F(StageMapFile, AFailedSaveKeepsTheOldFileAndSaysSo)
	{
		load(ExampleMap);
		ASSERT_TRUE(test::WriteFileBytes(saveFolder / L"map.csv", "old"));
		// Creating a file inside it makes map.csv.tmp a folder, so save cannot write a file at
		// that path. The test expects save to fail and map.csv to stay "old".
		ASSERT_TRUE(test::WriteFileBytes(saveFolder / L"map.csv.tmp/blocker", ""));
		stage.saveFolder = saveFolder.path();

		test::ConsoleCapture console;
		EXPECT_FALSE(stage.save());
		EXPECT_EQ(test::ReadFileBytes(saveFolder / L"map.csv"), "old");
		EXPECT_NE(console.text().find(L"<<<ERROR!>>>FileSaveError!"), String::npos);
	}
}

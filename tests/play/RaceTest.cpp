#include <gtest/gtest.h>
#include <cmath>
#include "engine/core/format/Format.h"
#include "game/play/LapRecords.h"
#include "tests/play/RaceFixture.h"

namespace
{
	using kestrova::test::RaceTest;

	TEST_F(RaceTest, TheFirstStageIsRacedFromTheFallToTheGoalAndItsTimeIsKept)
	{
		enterStage(L"01_Runway");
		Player& player = Player::Instance();
		EXPECT_EQ(player.raceState, 0);
		EXPECT_EQ(player.lapCount, 2);
		// Two checkpoints of three guides each, the first one's taken once less.
		EXPECT_EQ(player.guidesToTake, 9);

		ASSERT_TRUE(raceUntil(1, 120)) << Where();
		EXPECT_FALSE(player.controllable);
		ASSERT_TRUE(raceUntil(2, 200)) << Where();
		EXPECT_TRUE(player.controllable);

		ASSERT_TRUE(raceUntil(3, 60 * 60)) << Where();
		EXPECT_EQ(player.lapsDone, 2);
		EXPECT_GT(player.guidesTaken, 0);
		// The goal banner and flash begin with the next world update.
		ASSERT_TRUE(frame());
		EXPECT_TRUE(m_scene->goalFading());
		ASSERT_TRUE(raceUntil(4, 200)) << "the goal flash ends in the after-goal state";
		EXPECT_FALSE(m_scene->goalFading());
		screenshot(L"race_goal.png");

		// The clock counted the race in whole frames of game time and registered it.
		EXPECT_GT(player.lapTime, 10'000.0);
		const LapRecords& records = LapRecords::Instance();
		EXPECT_EQ(records.lastTimePlace, 0);
		EXPECT_EQ(records.timeRecords[0].time, static_cast<double>(static_cast<brx::int32>(m_scene->hud.timer.totalTime)));
		EXPECT_EQ(records.timeRecords[0].guideCount, player.guidesTaken);
		EXPECT_FALSE(brx::test::ReadFileBytes(m_folder / L"record.csv").empty());
	}

	TEST_F(RaceTest, ARaceInProgressIsKeptAsAScreenshot)
	{
		enterStage(L"04_Loop");
		ASSERT_TRUE(raceUntil(2, 400));
		// Up to the hill before the first target, which is then in view.
		for (int i = 0; i < 60 * 20 && Player::Instance().position.x < 1350.0; ++i)
		{
			ASSERT_TRUE(frame());
		}
		screenshot(L"race_in_progress.png");
	}

	TEST_F(RaceTest, RespawnBeforeTheFirstCheckpointRestartsTheCountdownAndLaterReturnsToTheLastPass)
	{
		enterStage(L"01_Runway");
		Player& player = Player::Instance();
		ASSERT_TRUE(raceUntil(2, 400));
		for (int i = 0; i < 40; ++i)
		{
			ASSERT_TRUE(frame());
		}
		const brx::Vec2 start = m_scene->stageObjects.start.touchCircle.center();
		EXPECT_GT(player.position.x, start.x + 20.0);

		m_scene->controls = [] {
			RaceControls c;
			c.game.respawn.clicked = true;
			return c;
		};
		ASSERT_TRUE(frame());
		EXPECT_EQ(player.raceState, 1);
		EXPECT_EQ(m_scene->hud.timer.totalTime, 0.0);
		m_scene->controls = [] { return RaceControls(); };
		ASSERT_TRUE(frame());
		EXPECT_EQ(player.raceState, 1) << "the new countdown holds the race";

		ASSERT_TRUE(raceUntil(2, 400));
		// Past the first checkpoint a respawn puts the runner at its centre, at rest.
		for (int i = 0; i < 60 * 30 && player.targetCheckPoint == 1; ++i)
		{
			ASSERT_TRUE(raceUntil(2, 1));
			ASSERT_TRUE(frame());
		}
		ASSERT_NE(player.targetCheckPoint, 1) << Where();
		m_scene->controls = [] {
			RaceControls c;
			c.game.respawn.clicked = true;
			return c;
		};
		ASSERT_TRUE(frame());
		const brx::Point pass = m_scene->stageObjects.respawnPoint;
		EXPECT_EQ(player.raceState, 2);
		EXPECT_NEAR(player.position.x, pass.x, 1.0);
	}

	// Played from the editor or read from a stage's file, a stage of one checkpoint never
	// starts its race, and touching that checkpoint reaches for no other.
	TEST_F(RaceTest, AStageWithOneCheckpointWaitsAndSaysWhy)
	{
		for (const bool testPlay : { true, false })
		{
			SCOPED_TRACE(testPlay ? "test play" : "read from its file");
			enterStage(L"01_Runway");
			StageData& stage = StageData::Instance();
			stage.checkPoints.resize(1);
			if (!testPlay)
			{
				stage.saveFolder = stage.folder;
				ASSERT_TRUE(stage.save());
			}
			GameSystem::Instance().returnScene = testPlay ? 5 : 1;
			GameSystem::Instance().sceneId = 4;
			ASSERT_TRUE(m_scene->enter());
			EXPECT_EQ(GameSystem::Instance().sceneId, 3) << "a restart enters as the race";
			ASSERT_EQ(stage.checkPoints.size(), 1u);
			Player::Instance().placeAt(brx::Vec2(stage.checkPoints[0].x + stage.checkPoints[0].w / 2, stage.checkPoints[0].y + stage.checkPoints[0].h / 2));
			for (int i = 0; i < 180; ++i)
			{
				ASSERT_TRUE(frame());
			}
			EXPECT_EQ(Player::Instance().raceState, 0);
			EXPECT_FALSE(m_scene->stageObjects.problem.empty());
			EXPECT_EQ(m_scene->hud.overlay.warnings.texts.back(), m_scene->stageObjects.problem);
		}
	}

	// One lap from the start to a second checkpoint on the right of one floor.
	const char* const OneLapMap =
		"\"System\",\"AppVer\",\"0.3\",\"MapVer\",\"0.3\",\"LapNum\",\"1\",\"RecommendStyle\",\"Archetype\"\r\n"
		"\"Map\",\"Type\",\"MaterialType\",\"Direction\",\"DrawType\",\"PosX\",\"PosY\",\"SizeX\",\"SizeY\"\r\n"
		"\"\",\"Wall\",\"Stone\",\"\",\"\",\"0\",\"600\",\"960\",\"40\"\r\n"
		"\"CheckPoint\",\"Id\",\"Type\",\"Shape\",\"PosX\",\"PosY\",\"SizeX\",\"SizeY\"\r\n"
		"\"\",\"Player\",\"Player\",\"\",\"100\",\"400\",\"64\",\"64\"\r\n"
		"\"\",\"CheckPoint\",\"CheckPoint\",\"Rect\",\"80\",\"380\",\"100\",\"220\"\r\n"
		"\"\",\"CheckPoint\",\"CheckPoint\",\"Circle\",\"800\",\"480\",\"120\",\"120\"\r\n";

	// A result only the file of the stage raced from stage select takes: a test play runs the
	// editor's stage in memory, and the folder read last may be another stage's.
	TEST_F(RaceTest, OnlyARaceFromStageSelectWritesTheStagesRecords)
	{
		const std::string oldRecords = "\xEF\xBB\xBF\"TimeRecord\",\"Time\",\"GuideCount\",\"Style\"\r\n\"\",\"90000\",\"0\",\"Archetype\"\r\n"
			"\"GuideCountRecord\",\"Time\",\"GuideCount\",\"Style\"\r\n\"\",\"90000\",\"0\",\"Archetype\"\r\n";
		const struct
		{
			const char* what;

			bool testPlay;

			bool recordFile;
		} cases[] = {
			{ "test play, records there", true, true },
			{ "test play, no records", true, false },
			{ "stage select, records there", false, true },
			{ "stage select, no records", false, false },
		};
		int run = 0;
		for (const auto& c : cases)
		{
			SCOPED_TRACE(c.what);
			// The stage read last, whose records a test play must leave alone.
			const brx::String folder = m_folder / (L"read" + brx::ToString(run) + L"/");
			// Where the editor saves the stage being played.
			const brx::String savedTo = m_folder / (L"saved" + brx::ToString(run++) + L"/");
			ASSERT_TRUE(brx::test::WriteFileBytes(folder + L"map.csv", OneLapMap));
			if (c.recordFile)
			{
				ASSERT_TRUE(brx::test::WriteFileBytes(folder + L"record.csv", oldRecords));
			}
			GameSystem& system = GameSystem::Instance();
			StageData& stage = StageData::Instance();
			ASSERT_TRUE(stage.setStage(3, folder));
			stage.saveFolder = savedTo;
			system.sceneId = 3;
			system.returnScene = c.testPlay ? 5 : 1;
			ASSERT_TRUE(m_scene->enter());
			ASSERT_TRUE(raceUntil(2, 400)) << Where();
			Player::Instance().placeAt(m_scene->stageObjects.current.touchCircle.center());
			ASSERT_TRUE(frame());
			ASSERT_GE(Player::Instance().raceState, 3) << Where();

			// Ranked and shown either way: the time beats every record there.
			const LapRecords& records = LapRecords::Instance();
			EXPECT_EQ(records.lastTimePlace, 0);
			const brx::int32 time = static_cast<brx::int32>(m_scene->hud.timer.totalTime);
			EXPECT_EQ(records.timeRecords[0].time, static_cast<double>(time));
			const std::string after = brx::test::ReadFileBytes(folder + L"record.csv");
			if (c.testPlay)
			{
				EXPECT_EQ(brx::FileSystem::Exists(folder + L"record.csv"), c.recordFile);
				EXPECT_EQ(after, c.recordFile ? oldRecords : std::string());
			}
			else
			{
				EXPECT_NE(after.find("\"\",\"" + std::to_string(time) + "\""), std::string::npos) << after;
			}
			EXPECT_FALSE(brx::FileSystem::Exists(savedTo + L"record.csv"));
		}
	}

	TEST_F(RaceTest, TheStartCountdownDoesNotUndoAGoal)
	{
		Player& player = Player::Instance();
		TbCutInEffect::CutInStart banner({ 0.0, 0.0 });
		for (const brx::int32 state : { 3, 4 })
		{
			player.raceState = state;
			EXPECT_TRUE(banner.update(1.0));
			EXPECT_EQ(player.raceState, state);
			EXPECT_TRUE(banner.update(2.6));
			EXPECT_EQ(player.raceState, state);
		}
		player.raceState = 0;
		banner.update(1.0);
		EXPECT_EQ(player.raceState, 1);
		banner.update(2.6);
		EXPECT_EQ(player.raceState, 2);
	}

	// Every sample stage can be run to the goal in the plain style where it is meant for it.
	TEST_F(RaceTest, EveryPlainSampleStageCanBeFinished)
	{
		for (const wchar_t* name : { L"01_Runway", L"02_Hills", L"03_Chimney", L"04_Loop" })
		{
			SCOPED_TRACE(testing::Message() << brx::String(name).narrow());
			m_runner = kestrova::test::Runner();
			enterStage(name);
			EXPECT_TRUE(raceUntil(3, 60 * 120)) << Where();
		}
	}

	// And in the hook style: the same runs with the hook style's lighter jump, and the hook
	// stage, whose pits are too wide to jump, with swings across and a grapple to the goal.
	TEST_F(RaceTest, EverySampleStageCanBeFinishedInTheHookStyle)
	{
		for (const wchar_t* name : { L"01_Runway", L"02_Hills", L"03_Chimney", L"04_Loop", L"05_Hookway" })
		{
			SCOPED_TRACE(testing::Message() << brx::String(name).narrow());
			m_runner = kestrova::test::Runner();
			enterStage(name, EnumStyle::HookShooter);
			EXPECT_TRUE(raceUntil(3, 60 * 120)) << Where();
		}
	}

	struct HillRun
	{
		const wchar_t* stage;

		brx::Vec2 start;

		bool right;

		// The far foot of the hill.
		double goalX;
	};

	// The sample stages' hills are a slope up to a plateau wall whose top is flush with the
	// slope's top, and a slope down: holding only the run key carries the runner over them.
	TEST_F(RaceTest, HoldingRunCrossesTheSampleStagesHillsBothWays)
	{
		const HillRun runs[] = {
			{ L"01_Runway", { 1000.0, 584.0 }, true, 1650.0 },
			{ L"01_Runway", { 1720.0, 584.0 }, false, 1070.0 },
			{ L"02_Hills", { 300.0, 584.0 }, true, 970.0 },
			{ L"02_Hills", { 990.0, 584.0 }, false, 390.0 },
			{ L"02_Hills", { 1300.0, 584.0 }, true, 1930.0 },
			{ L"02_Hills", { 2000.0, 584.0 }, false, 1390.0 },
			{ L"04_Loop", { 1000.0, 584.0 }, true, 1610.0 },
			{ L"04_Loop", { 1650.0, 584.0 }, false, 1070.0 },
			// The hill on the upper road.
			{ L"04_Loop", { 500.0, 184.0 }, true, 1170.0 },
			{ L"04_Loop", { 1250.0, 184.0 }, false, 670.0 },
		};
		Player& player = Player::Instance();
		for (const EnumStyle style : { EnumStyle::Archetype, EnumStyle::HookShooter })
		{
			for (const HillRun& run : runs)
			{
				SCOPED_TRACE(testing::Message() << brx::String(run.stage).narrow() << (run.right ? " rightward" : " leftward") << " from "
										<< run.start.x << (style == EnumStyle::Archetype ? ", Archetype" : ", HookShooter"));
				enterStage(run.stage, style);
				ASSERT_TRUE(raceUntil(2, 400)) << Where();
				m_scene->controls = [&run] {
					RaceControls c;
					c.run.right = run.right;
					c.run.left = !run.right;
					c.game.right.pressed = c.run.right;
					c.game.left.pressed = c.run.left;
					return c;
				};
				player.placeAt(run.start);
				const auto past = [&] { return run.right ? player.position.x > run.goalX : player.position.x < run.goalX; };
				int landings = 0;
				// Four seconds: the hills are at most 700 px across.
				for (int i = 0; i < 240 && !past(); ++i)
				{
					ASSERT_TRUE(frame());
					if (player.moveState == EnumPlayerState::Ground && player.prevMoveState != EnumPlayerState::Ground)
					{
						++landings;
					}
				}
				EXPECT_TRUE(past()) << Where();
				// The drop at the start, the slope off the plateau and the floor below it.
				EXPECT_LE(landings, 4);
			}
		}
	}
}

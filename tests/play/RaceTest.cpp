#include <gtest/gtest.h>
#include <cmath>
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

	TEST_F(RaceTest, AStageWithOneCheckpointWaitsAndSaysWhy)
	{
		enterStage(L"01_Runway");
		StageData& stage = StageData::Instance();
		stage.checkPoints.resize(1);
		GameSystem::Instance().returnScene = 5;
		GameSystem::Instance().sceneId = 4;
		ASSERT_TRUE(m_scene->enter());
		EXPECT_EQ(GameSystem::Instance().sceneId, 3) << "a restart enters as the race";
		for (int i = 0; i < 180; ++i)
		{
			ASSERT_TRUE(frame());
		}
		EXPECT_EQ(Player::Instance().raceState, 0);
		EXPECT_FALSE(m_scene->stageObjects.problem.empty());
		EXPECT_EQ(m_scene->hud.overlay.warnings.texts.back(), m_scene->stageObjects.problem);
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

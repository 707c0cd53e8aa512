#include <gtest/gtest.h>
#include <array>
#include <cmath>
#include <string>
#include <utility>
#include <vector>
#include "game/frame/GameSystem.h"
#include "game/frame/PlayerParams.h"
#include "game/play/GameInput.h"
#include "game/play/Player.h"
#include "game/play/StageData.h"
#include "tests/play/RunnerStage.h"
#include "tests/support/ConsoleCapture.h"

namespace
{
	using brx::Vec2;

	// Round numbers, so every expected value below can be worked out by hand.
	PlayerParamSet PlainSet()
	{
		PlayerParamSet set;
		set.GravityAcc = { 0.0, 30.0 };
		set.JumpAcc = { 0.0, -600.0 };
		set.GroundRunAccRight = { 20.0, 0.0 };
		set.GroundBrakeAcc = { 30.0, 0.0 };
		set.AirRunAccRight = { 15.0, 0.0 };
		set.AirBrakeAcc = { 5.0, 0.0 };
		set.WallJumpAccRight = { 300.0, -480.0 };
		set.AirAccLimitMax = { 300.0, 600.0 };
		set.AirAccLimitLow = { -300.0, -900.0 };
		set.GroundAccLimitMax = { 240.0, 600.0 };
		set.GroundAccLimitLow = { -240.0, -900.0 };
		set.WallSlipAccLimitMax = { 200.0, 120.0 };
		set.WallSlipAccLimitLow = { -200.0, -900.0 };
		return set;
	}

	PlayerParamSet HookSet()
	{
		PlayerParamSet set = PlainSet();
		set.GravityAcc = { 0.0, 24.0 };
		set.JumpAcc = { 0.0, -480.0 };
		return set;
	}

	constexpr RunControls NoInput{};
	constexpr RunControls Right{ true, false, false };
	constexpr RunControls Left{ false, true, false };
	constexpr RunControls Jump{ false, false, true };

	class RunnerStep : public testing::Test
	{
	protected:
		Player& player = Player::Instance();

		PlayerView view;

		StageData& stage = StageData::Instance();

		void SetUp() override
		{
			GameSystem::Instance().setDefaults();
			GameSystem::Instance().style = 0;
			PlayerParams::Instance().sets = { PlainSet(), HookSet() };
			// No hook button: the hooks stay idle in both styles.
			GameInput::Instance() = GameInput();
			stage = StageData();
			stage.playerRespawnRect = { 100, 100, 64, 64 };
			player = Player();
			player.resetMovement();
			view.place();
			player.controllable = true;
		}

		void addWall(brx::int32 x, brx::int32 y, brx::int32 w, brx::int32 h)
		{
			kestrova::test::AddWall(stage, x, y, w, h);
		}

		void addSlope(EnumDirec direction, brx::int32 x, brx::int32 y, brx::int32 w, brx::int32 h)
		{
			kestrova::test::AddSlope(stage, direction, x, y, w, h);
		}

		// One updating frame as the scene runs it: movement, then collision.
		void step(const RunControls& controls = NoInput)
		{
			view.update(controls);
			player.collide();
		}

		void steps(int count, const RunControls& controls = NoInput)
		{
			for (int i = 0; i < count; ++i)
			{
				step(controls);
			}
		}

		// Falls from the start area onto a floor whose top is at y 400: the hit box's
		// bottom then rests on it with the centre at 384.
		void standOnFloor()
		{
			addWall(0, 400, 800, 40);
			steps(36);
			ASSERT_EQ(player.moveState, EnumPlayerState::Ground);
			ASSERT_EQ(player.position.y, 384.0);
		}
	};

	TEST_F(RunnerStep, FallsUnderGravityUpToTheLimitThenLandsOnAWallTop)
	{
		addWall(0, 400, 800, 40);
		EXPECT_EQ(player.position, Vec2(132.0, 132.0));
		EXPECT_EQ(player.moveState, EnumPlayerState::Air);

		// n steps of gravity 30: vy = 30n, y = 132 + 0.25 n (n + 1) until the limit of 600.
		steps(10);
		EXPECT_EQ(player.velocity, Vec2(0.0, 300.0));
		EXPECT_DOUBLE_EQ(player.position.y, 159.5);
		steps(10);
		EXPECT_EQ(player.velocity.y, 600.0);
		EXPECT_DOUBLE_EQ(player.position.y, 237.0);
		// Then 10 px a step: the bottom (y + 16) is at 393 after step 34, and step 35
		// reaches into the floor.
		steps(14);
		EXPECT_EQ(player.moveState, EnumPlayerState::Air);
		EXPECT_DOUBLE_EQ(player.position.y, 377.0);
		step();
		EXPECT_EQ(player.moveState, EnumPlayerState::Ground);
		EXPECT_EQ(player.position.y, 384.0);
		EXPECT_EQ(player.velocity.y, 0.0);
		EXPECT_FALSE(player.onSlope);

		// Standing: gravity sinks the box half a pixel, the bottom lies on the top, the pass
		// puts it back.
		for (int i = 0; i < 5; ++i)
		{
			step();
			EXPECT_EQ(player.moveState, EnumPlayerState::Ground);
			EXPECT_EQ(player.position, Vec2(132.0, 384.0));
			EXPECT_EQ(player.jumpsLeft, 1);
		}
	}

	TEST_F(RunnerStep, RunsUpToTheGroundLimitAndBrakesToAStop)
	{
		standOnFloor();

		// +20 a step up to 240 after 12 steps: 20 (1 + ... + 12) / 60 = 26 px.
		steps(12, Right);
		EXPECT_EQ(player.velocity.x, 240.0);
		EXPECT_DOUBLE_EQ(player.position.x, 158.0);
		EXPECT_EQ(player.facing, FacingRight);
		steps(8, Right);
		EXPECT_DOUBLE_EQ(player.position.x, 190.0);

		// -30 a step: 210 ... 30, then 30 is within the brake and becomes 0;
		// (210 + ... + 30) / 60 = 14 px.
		steps(7);
		EXPECT_EQ(player.velocity.x, 30.0);
		step();
		EXPECT_EQ(player.velocity.x, 0.0);
		EXPECT_DOUBLE_EQ(player.position.x, 204.0);
		EXPECT_EQ(player.moveState, EnumPlayerState::Ground);
	}

	TEST_F(RunnerStep, RunControlsOnTheGroundEdgeCases)
	{
		standOnFloor();

		// Both directions: right adds, left takes the same away, the runner faces left.
		step({ true, true, false });
		EXPECT_EQ(player.velocity.x, 0.0);
		EXPECT_EQ(player.facing, FacingLeft);
		EXPECT_TRUE(player.running);

		// During the countdown the controls are not read, gravity and the brake still act.
		player.controllable = false;
		steps(3, Right);
		EXPECT_EQ(player.velocity.x, 0.0);
		EXPECT_FALSE(player.running);
		EXPECT_EQ(player.moveState, EnumPlayerState::Ground);
	}

	struct JumpCase
	{
		EnumStyle style;

		// The highest point above the standing centre: vy starts at jump + gravity on the
		// ground step and gains gravity each air step until it reaches 0 after N more
		// steps, so the rise is ((N + 1) v0 + g N (N + 1) / 2) / 60. The step whose vy
		// is 0 does not move, so the peak is first reached on the step before.
		double rise;

		int stepsToPeak;
	};

	TEST_F(RunnerStep, JumpsToThePeakTheFormulaGivesForEachStyle)
	{
		const JumpCase cases[] = {
			// v0 = -570, g = 30, N = 19: (20 * -570 + 30 * 190) / 60 = -95.
			{ EnumStyle::Archetype, 95.0, 19 },
			// v0 = -456, g = 24, N = 19: (20 * -456 + 24 * 190) / 60 = -76.
			{ EnumStyle::HookShooter, 76.0, 19 },
		};
		for (const JumpCase& c : cases)
		{
			SCOPED_TRACE(static_cast<int>(c.style));
			SetUp();
			standOnFloor();
			GameSystem::Instance().style = static_cast<brx::int32>(c.style);

			step(Jump);
			EXPECT_EQ(player.moveState, EnumPlayerState::Air);
			EXPECT_EQ(player.jumpsLeft, 0);
			double highest = player.position.y;
			int peakStep = 1;
			for (int i = 2; i <= 60 && player.moveState == EnumPlayerState::Air; ++i)
			{
				// A jump in the air does nothing.
				step(Jump);
				if (player.position.y < highest)
				{
					highest = player.position.y;
					peakStep = i;
				}
			}
			EXPECT_NEAR(384.0 - highest, c.rise, 1e-9);
			EXPECT_EQ(peakStep, c.stepsToPeak);
			// Back on the floor, with a new jump.
			EXPECT_EQ(player.moveState, EnumPlayerState::Ground);
			EXPECT_EQ(player.position.y, 384.0);
			step();
			EXPECT_EQ(player.jumpsLeft, 1);
		}
	}

	TEST_F(RunnerStep, RunningIntoAWallOnTheGroundStopsWithoutClinging)
	{
		addWall(0, 400, 800, 40);
		addWall(170, 300, 40, 100);
		steps(36);
		ASSERT_EQ(player.moveState, EnumPlayerState::Ground);

		// Each step that reaches into the wall puts the box back at 154 with vx 0; the
		// next step creeps a third of a pixel and the one after reaches in again.
		steps(20, Right);
		for (int i = 0; i < 10; ++i)
		{
			step(Right);
			EXPECT_EQ(static_cast<int>(player.position.x), 154);
			EXPECT_LE(player.velocity.x, 20.0);
			EXPECT_EQ(player.moveState, EnumPlayerState::Ground);
		}
	}

	class WallStick : public RunnerStep
	{
	protected:
		// A tall wall whose left side is flush with the hit box's right side at x 300.
		void SetUp() override
		{
			RunnerStep::SetUp();
			addWall(0, 400, 800, 40);
			addWall(300, 0, 40, 400);
			player.placeAt({ 284.0, 200.0 });
			step();
			ASSERT_EQ(player.moveState, EnumPlayerState::WallStick);
			ASSERT_EQ(player.wallFacing, FacingLeft);
		}
	};

	TEST_F(WallStick, SlidesDownAtTheWallSlipLimit)
	{
		// Air step 30, then 60, 90, 120 and no faster.
		steps(4);
		EXPECT_EQ(player.velocity, Vec2(0.0, 120.0));
		EXPECT_DOUBLE_EQ(player.position.y, 207.0);
		EXPECT_EQ(player.moveState, EnumPlayerState::WallStick);
		EXPECT_EQ(player.jumpsLeft, 1);
	}

	TEST_F(WallStick, JumpsOffAwayFromTheWall)
	{
		step(Jump);
		// (-300, -480) plus gravity, then held within the wall slip bounds.
		EXPECT_EQ(player.velocity, Vec2(-200.0, -450.0));
		EXPECT_EQ(player.moveState, EnumPlayerState::Air);
		step();
		// The air brake and gravity of the first air step.
		EXPECT_EQ(player.velocity, Vec2(-195.0, -420.0));
		EXPECT_EQ(player.facing, FacingLeft);
	}

	TEST_F(WallStick, HoldingAwayPushesOffAndHoldingTowardStays)
	{
		// Toward the wall: the push reaches 60 on the fourth step, the box is pushed back.
		steps(6, Right);
		EXPECT_EQ(player.moveState, EnumPlayerState::WallStick);
		EXPECT_EQ(player.position.x, 284.0);
		// Letting go clears the push.
		step();
		EXPECT_EQ(view.wallPush, 0.0);

		// Away: 15 a step; beyond a quarter of the slip limit (50) on the fourth step.
		steps(3, Left);
		EXPECT_EQ(player.moveState, EnumPlayerState::WallStick);
		EXPECT_EQ(player.velocity.x, 0.0);
		step(Left);
		EXPECT_EQ(player.velocity.x, -60.0);
		EXPECT_EQ(player.position.x, 283.0);
		EXPECT_EQ(player.moveState, EnumPlayerState::Air);
	}

	TEST_F(RunnerStep, ALowStepBesideTheRunnerIsNotClungTo)
	{
		// The probe ends 10 px below the centre: a wall top 12 px below it is out of reach.
		addWall(300, 212, 40, 188);
		player.placeAt({ 284.0, 200.0 });
		step();
		EXPECT_EQ(player.moveState, EnumPlayerState::Air);
	}

	TEST_F(RunnerStep, LandsOnAGentleSlopeAndRemembersItsFactor)
	{
		// Falling right to left along x: the surface runs from (200, 300) to (400, 400);
		// under the box's left edge at x 250 it lies at y 325.
		addSlope(EnumDirec::UpRight, 200, 300, 200, 100);
		player.placeAt({ 266.0, 250.0 });
		int stepsTaken = 0;
		while (player.moveState != EnumPlayerState::Ground && stepsTaken < 60)
		{
			step();
			++stepsTaken;
		}
		ASSERT_EQ(player.moveState, EnumPlayerState::Ground);
		EXPECT_EQ(static_cast<int>(player.position.y) + 16, 325);
		EXPECT_TRUE(player.onSlope);
		EXPECT_EQ(player.slopeFactor, -2.0);
		// A slope keeps a downward velocity; it only stops upward motion.
		EXPECT_GT(player.velocity.y, 0.0);
	}

	TEST_F(RunnerStep, ASteepSlopeActsAsAWall)
	{
		addSlope(EnumDirec::UpLeft, 300, 100, 40, 300);
		player.placeAt({ 290.0, 380.0 });
		player.velocity = { 120.0, 0.0 };
		step();
		EXPECT_EQ(player.velocity.x, 0.0);
		EXPECT_NE(player.moveState, EnumPlayerState::Ground);
		EXPECT_FALSE(player.onSlope);
	}

	struct LaunchCase
	{
		double slopeFactor;

		Vec2 velocity;

		// After the first air step: the launch, the air brake (5) and gravity (30).
		Vec2 expected;
	};

	TEST_F(RunnerStep, LeavingASlopeFollowsItDownhillAndHalfAsMuchUphill)
	{
		const LaunchCase cases[] = {
			// Downhill to the right on an UpRight slope: vy = 2 * 120.
			{ -2.0, { 120.0, 30.0 }, { 115.0, 270.0 } },
			// Uphill to the right on an UpLeft slope: half of 2 * 120.
			{ 2.0, { 120.0, 30.0 }, { 115.0, 150.0 } },
			// Downhill to the left on an UpLeft slope: -(2 * -120).
			{ 2.0, { -120.0, 30.0 }, { -115.0, 270.0 } },
			// After a jump the jump's velocity stays.
			{ -2.0, { 120.0, -570.0 }, { 115.0, -540.0 } },
		};
		for (const LaunchCase& c : cases)
		{
			SCOPED_TRACE(c.slopeFactor * c.velocity.x);
			player.placeAt({ 132.0, 132.0 });
			player.prevMoveState = EnumPlayerState::Ground;
			player.moveState = EnumPlayerState::Air;
			player.onSlope = true;
			player.slopeFactor = c.slopeFactor;
			player.velocity = c.velocity;
			view.update(NoInput);
			EXPECT_EQ(player.velocity, c.expected);
		}
	}
}

namespace
{
	struct SeamCase
	{
		const char* name;

		// Walls and slopes as (x, y, w, h), on a floor whose top is at y 400.
		std::vector<std::array<brx::int32, 4>> walls;

		std::vector<std::pair<EnumDirec, std::array<brx::int32, 4>>> slopes;

		double startX;

		bool right;

		// Crossed once the centre is past this x; a stop leaves the box flush with stopX.
		double goalX;

		bool crosses;

		// Jumps with the run key on the first frame, standing still at startX.
		bool jump = false;
	};

	// A runner who only holds the run key, with the game's own movement numbers: where a
	// rising slope's top meets a wall's top, it steps onto the wall and runs on.
	class SlopeSeam : public RunnerStep
	{
	protected:
		void SetUp() override
		{
			RunnerStep::SetUp();
			const brx::test::ConsoleCapture quiet;
			PlayerParams::Instance().load();
			ASSERT_EQ(PlayerParams::Instance().sets.size(), 2u);
		}

		// Holds the run key from c.startX and returns where each landing put the centre.
		std::vector<double> holdRun(const SeamCase& c, const EnumStyle style)
		{
			SCOPED_TRACE(std::string(c.name) + (style == EnumStyle::Archetype ? ", Archetype" : ", HookShooter"));
			stage = StageData();
			for (const auto& w : c.walls)
			{
				addWall(w[0], w[1], w[2], w[3]);
			}
			for (const auto& [direction, s] : c.slopes)
			{
				addSlope(direction, s[0], s[1], s[2], s[3]);
			}
			player = Player();
			player.resetMovement();
			view.place();
			player.controllable = true;
			GameSystem::Instance().style = static_cast<brx::int32>(style);
			player.placeAt({ c.startX, 380.0 });
			RunControls run = c.right ? Right : Left;
			std::vector<double> landings;
			if (c.jump)
			{
				for (int i = 0; i < 60 && player.moveState != EnumPlayerState::Ground; ++i)
				{
					step();
				}
				landings.push_back(player.position.x);
				run.jump = true;
			}

			// Three seconds are ample for 600 px at the run limit of 400 px/s or more.
			const auto past = [&] { return c.right ? player.position.x > c.goalX : player.position.x < c.goalX; };
			for (int frames = 0; frames < 180 && !past(); ++frames)
			{
				step(run);
				run.jump = false;
				// A landing is a pass that grounds a runner that was not grounded before;
				// each one throws landing dust.
				if (player.moveState == EnumPlayerState::Ground && player.prevMoveState != EnumPlayerState::Ground)
				{
					landings.push_back(player.position.x);
				}
			}
			if (c.crosses)
			{
				EXPECT_TRUE(past()) << "stopped at " << player.position.x << "," << player.position.y;
				// The fall from the start and the drops on the way (off a plateau, a slope, a step).
				EXPECT_LE(landings.size(), 4u);
			}
			else
			{
				EXPECT_EQ(static_cast<int>(player.position.x), static_cast<int>(c.goalX));
				EXPECT_EQ(player.moveState, EnumPlayerState::Ground);
				EXPECT_LE(landings.size(), 2u);
			}
			return landings;
		}
	};

	TEST_F(SlopeSeam, HoldingRunCarriesTheRunnerOverASlopeTopFlushWithAWall)
	{
		// A hill: a slope up to a plateau wall whose top is flush with the slope's top, and
		// a slope down; 80 x 40 slopes rise at one in two like the sample stages' hills.
		const std::vector<std::array<brx::int32, 4>> plateau{ { 0, 400, 1400, 40 }, { 500, 360, 200, 40 } };
		const std::vector<std::pair<EnumDirec, std::array<brx::int32, 4>>> hill{
			{ EnumDirec::UpLeft, { 420, 360, 80, 40 } }, { EnumDirec::UpRight, { 700, 360, 80, 40 } } };
		const SeamCase cases[] = {
			{ "over the hill to the right", plateau, hill, 300.0, true, 820.0, true },
			{ "over the hill to the left", plateau, hill, 900.0, false, 380.0, true },
			// A single slope at each end, each as steep as a gentle slope gets.
			{ "up a one-in-one slope to the right", { { 0, 400, 1400, 40 }, { 500, 360, 200, 40 } },
				{ { EnumDirec::UpLeft, { 460, 360, 40, 40 } } }, 300.0, true, 720.0, true },
			{ "up a one-in-one slope to the left", { { 0, 400, 1400, 40 }, { 300, 360, 200, 40 } },
				{ { EnumDirec::UpRight, { 500, 360, 40, 40 } } }, 700.0, false, 280.0, true },
			// A wall top a few pixels above the slope's top is still a step.
			{ "a step up at the top", { { 0, 400, 1400, 40 }, { 500, 356, 200, 44 } }, hill, 300.0, true, 720.0, true },
			{ "a step up at the top, leftward", { { 0, 400, 1400, 40 }, { 500, 356, 200, 44 } }, hill, 900.0, false, 380.0, true },
			// One grid cell higher is a wall: it stops the runner, as on flat ground.
			{ "a taller wall stops the runner", { { 0, 400, 1400, 40 }, { 500, 340, 200, 60 } }, hill, 300.0, true, 484.0, false },
			{ "a taller wall stops the runner, leftward", { { 0, 400, 1400, 40 }, { 500, 340, 200, 60 } }, hill, 900.0, false, 716.0, false },
		};
		for (const EnumStyle style : { EnumStyle::Archetype, EnumStyle::HookShooter })
		{
			for (const SeamCase& c : cases)
			{
				holdRun(c, style);
			}
		}
	}

	// Two walls side by side, as the editor's grid lays them: the runner steps over a
	// seam whose far top lies within a step above its feet, and stops at a taller one.
	TEST_F(SlopeSeam, HoldingRunCarriesTheRunnerOverAFlushSeamBetweenWalls)
	{
		const std::vector<std::array<brx::int32, 4>> flush{ { 0, 400, 500, 40 }, { 500, 400, 900, 40 } };
		// The editor keeps walls in the order they were drawn.
		const std::vector<std::array<brx::int32, 4>> flushDrawnRightFirst{ { 500, 400, 900, 40 }, { 0, 400, 500, 40 } };
		const std::vector<std::array<brx::int32, 4>> stepUp{ { 0, 400, 500, 40 }, { 500, 396, 400, 44 }, { 900, 400, 500, 40 } };
		const std::vector<std::array<brx::int32, 4>> tall{ { 0, 400, 500, 40 }, { 500, 380, 400, 60 }, { 900, 400, 500, 40 } };
		const SeamCase cases[] = {
			{ "a flush seam to the right", flush, {}, 300.0, true, 700.0, true },
			{ "a flush seam to the left", flush, {}, 700.0, false, 300.0, true },
			{ "a flush seam drawn right first, to the right", flushDrawnRightFirst, {}, 300.0, true, 700.0, true },
			{ "a flush seam drawn right first, to the left", flushDrawnRightFirst, {}, 700.0, false, 300.0, true },
			{ "a 4 px step up to the right", stepUp, {}, 300.0, true, 1000.0, true },
			{ "a 4 px step up to the left", stepUp, {}, 1100.0, false, 400.0, true },
			{ "a 20 px wall stops the runner", tall, {}, 300.0, true, 484.0, false },
			{ "a 20 px wall stops the runner, leftward", tall, {}, 1100.0, false, 916.0, false },
		};
		for (const EnumStyle style : { EnumStyle::Archetype, EnumStyle::HookShooter })
		{
			for (const SeamCase& c : cases)
			{
				holdRun(c, style);
			}
		}
	}

	// A running jump that lands with the box across a flush seam, short of it: the runner
	// runs on from the landing. Each style jumps its own distance, hence its own start.
	TEST_F(SlopeSeam, ARunnerLandingOnAFlushSeamRunsOn)
	{
		struct Landing
		{
			EnumStyle style;

			bool right;

			double startX;
		};
		const Landing landings[] = {
			{ EnumStyle::Archetype, true, 272.0 },
			{ EnumStyle::Archetype, false, 728.0 },
			{ EnumStyle::HookShooter, true, 252.0 },
			{ EnumStyle::HookShooter, false, 748.0 },
		};
		const std::vector<std::array<brx::int32, 4>> flush{ { 0, 400, 500, 40 }, { 500, 400, 900, 40 } };
		for (const Landing& l : landings)
		{
			const SeamCase c{ "a jump onto a flush seam", flush, {}, l.startX, l.right, l.right ? 700.0 : 300.0, true, true };
			const std::vector<double> at = holdRun(c, l.style);
			ASSERT_GE(at.size(), 2u);
			// The box reaches over the seam from the near side, where the far wall's corner is
			// met; a wall ahead met in the air before the landing puts it back flush with the seam.
			const double reach = l.right ? at[1] - 484.0 : 516.0 - at[1];
			EXPECT_GE(reach, 0.0) << "landed at " << at[1];
			EXPECT_LT(reach, 16.0) << "landed at " << at[1];
		}
	}

	// The step is for a runner on the ground: falling onto a floor beside a wall a few pixels
	// higher, the box meets that wall's side first and lands on the floor flush with it.
	TEST_F(RunnerStep, AFallingRunnerStillMeetsTheSideOfAWallAStepHigh)
	{
		struct Fall
		{
			const char* name;

			// The higher wall first: met before the floor under the box lands it.
			std::array<brx::int32, 4> higher;

			std::array<brx::int32, 4> floor;

			Vec2 at;

			double vx;

			double flushX;
		};
		const Fall falls[] = {
			{ "moving right", { 500, 396, 400, 44 }, { 0, 400, 500, 40 }, { 486.0, 386.0 }, 120.0, 484.0 },
			{ "moving left", { 0, 396, 500, 44 }, { 500, 400, 500, 40 }, { 514.0, 386.0 }, -120.0, 516.0 },
		};
		for (const Fall& f : falls)
		{
			SCOPED_TRACE(f.name);
			stage = StageData();
			addWall(f.higher[0], f.higher[1], f.higher[2], f.higher[3]);
			addWall(f.floor[0], f.floor[1], f.floor[2], f.floor[3]);
			player = Player();
			player.resetMovement();
			view.place();
			player.position = f.at;
			player.velocity = { f.vx, 300.0 };
			player.collide();
			EXPECT_EQ(player.position, Vec2(f.flushX, 384.0));
			EXPECT_EQ(player.velocity.x, 0.0);
			EXPECT_EQ(player.moveState, EnumPlayerState::Ground);
		}
	}
}

#include <gtest/gtest.h>
#include <cmath>
#include "game/frame/GameEnums.h"
#include "game/frame/GameSystem.h"
#include "game/frame/PlayerParams.h"
#include "game/play/GameInput.h"
#include "game/play/Player.h"
#include "game/play/StageData.h"
#include "tests/play/RunnerStage.h"

namespace
{
	using brx::Vec2;

	constexpr double Pi = 3.14159265358979323846;

	constexpr double DegreesPerRadian = 57.29577951308232;

	// Gravity and brakes off, so the player stays where the test puts it until a hook moves it.
	PlayerParamSet StillSet()
	{
		PlayerParamSet set;
		set.AirAccLimitMax = { 1000.0, 1000.0 };
		set.AirAccLimitLow = { -1000.0, -1000.0 };
		set.GroundAccLimitMax = set.AirAccLimitMax;
		set.GroundAccLimitLow = set.AirAccLimitLow;
		set.WallSlipAccLimitMax = set.AirAccLimitMax;
		set.WallSlipAccLimitLow = set.AirAccLimitLow;
		return set;
	}

	constexpr ControlState Down{ true, true, false };
	constexpr ControlState Held{ false, true, false };
	constexpr ControlState Up{ false, false, true };

	class Hooks : public testing::Test
	{
	protected:
		Player& player = Player::Instance();

		PlayerView view;

		StageData& stage = StageData::Instance();

		void SetUp() override
		{
			GameSystem::Instance().setDefaults();
			GameSystem::Instance().style = static_cast<brx::int32>(EnumStyle::HookShooter);
			PlayerParams::Instance().sets = { StillSet(), StillSet() };
			PlayerParams::Instance().hookMaxDistance = 480.0;
			PlayerParams::Instance().swingSpeed = 15.0;
			PlayerParams::Instance().hookReturnFrames = 20;
			restart();
		}

		// An empty stage, and the runner racing at rest at (200, 500).
		void restart()
		{
			stage = StageData();
			stage.playerRespawnRect = { 168, 468, 64, 64 };
			player = Player();
			player.resetMovement();
			view.place();
			player.controllable = true;
			player.raceState = 2;
			ASSERT_EQ(player.position, Vec2(200.0, 500.0));
		}

		void addWall(brx::int32 x, brx::int32 y, brx::int32 w, brx::int32 h)
		{
			kestrova::test::AddWall(stage, x, y, w, h);
		}

		// One updating frame: input, movement, collision, the hooks' anchor step.
		void step(ControlState hookA = {}, ControlState hookB = {}, bool right = false, bool left = false)
		{
			GameControls controls;
			controls.hookA = hookA;
			controls.hookB = hookB;
			if (right)
			{
				controls.right = Held;
			}
			if (left)
			{
				controls.left = Held;
			}
			GameInput::Instance().update(controls);
			view.update(RunControls{ right, left, false });
			player.collide();
			AnchorHooks(30.0);
		}

		// A flying hook placed by hand, for the catch geometry.
		void flyingAt(Hook& hook, const Vec2& tip, double angle)
		{
			hook.state = EnumHookState::Flying;
			hook.tip = tip;
			hook.angle = angle;
			hook.direction = static_cast<brx::int32>(EnumDirec::UpRight);
		}
	};

	TEST_F(Hooks, FliesItsRangeThenReturnsOverTheReturnSteps)
	{
		step(Down, {}, true);
		const double component = 30.0 / std::sqrt(2.0);
		EXPECT_EQ(player.hookA.state, EnumHookState::Flying);
		EXPECT_EQ(player.hookB.state, EnumHookState::Idle);
		EXPECT_NEAR(player.hookA.tip.x, 200.0 + component, 1e-9);
		EXPECT_NEAR(player.hookA.tip.y, 500.0 - component, 1e-9);

		// Holding never refires: 16 steps of 30 px reach 480, not beyond.
		for (int i = 2; i <= 16; ++i)
		{
			step(Held);
		}
		EXPECT_EQ(player.hookA.state, EnumHookState::Flying);
		EXPECT_NEAR(player.hookA.length, 480.0, 1e-9);
		EXPECT_NEAR(player.hookA.tip.y, 500.0 - 16 * component, 1e-9);
		step(Held);
		EXPECT_EQ(player.hookA.state, EnumHookState::Returning);
		EXPECT_EQ(player.hookA.returnSteps, 20);

		// 1/20 of the way left, then 1/19 ... then the whole rest: at the player after 20 steps.
		const Vec2 farTip = player.hookA.tip;
		step(Held);
		EXPECT_NEAR(player.hookA.tip.x, farTip.x - (farTip.x - 200.0) / 20.0, 1e-9);
		for (int i = 2; i <= 20; ++i)
		{
			step();
		}
		EXPECT_NEAR((player.hookA.tip - player.position).length(), 0.0, 1e-9);
		EXPECT_EQ(player.hookA.state, EnumHookState::Returning);
		step();
		EXPECT_EQ(player.hookA.state, EnumHookState::Idle);
	}

	TEST_F(Hooks, TheButtonsDoNothingInThePlainStyleOrDuringTheCountdown)
	{
		GameSystem::Instance().style = static_cast<brx::int32>(EnumStyle::Archetype);
		step(Down, Down);
		EXPECT_EQ(player.hookA.state, EnumHookState::Idle);
		EXPECT_EQ(player.hookB.state, EnumHookState::Idle);

		GameSystem::Instance().style = static_cast<brx::int32>(EnumStyle::HookShooter);
		player.raceState = 1;
		step(Down, Down);
		EXPECT_EQ(player.hookA.state, EnumHookState::Idle);
		EXPECT_EQ(player.hookB.state, EnumHookState::Idle);
	}

	TEST_F(Hooks, AimFollowsTheHeldDirectionThenTheFacingAndAwayFromAClungWall)
	{
		player.facing = FacingLeft;
		step(Down);
		EXPECT_EQ(player.hookA.direction, static_cast<int>(EnumDirec::UpLeft));
		EXPECT_LT(player.hookA.tipVelocity.x, 0.0);

		player.moveState = EnumPlayerState::WallStick;
		player.prevMoveState = EnumPlayerState::WallStick;
		player.wallFacing = FacingRight;
		player.hookB.aim(player, static_cast<brx::int32>(EnumDirec::Left));
		EXPECT_EQ(player.hookB.direction, static_cast<int>(EnumDirec::UpRight));
	}

	TEST_F(Hooks, CatchesACeilingSwingsOnItsCircleAndLetsGo)
	{
		addWall(0, 0, 800, 300);
		int flown = 0;
		step(Down, {}, true);
		while (player.hookA.state == EnumHookState::Flying && flown < 20)
		{
			step(Held);
			++flown;
		}
		ASSERT_EQ(player.hookA.state, EnumHookState::Attached);
		ASSERT_EQ(player.moveState, EnumPlayerState::Swing);
		const Vec2 anchor = player.hookA.tip;
		EXPECT_EQ(anchor, Vec2(std::trunc(anchor.x), std::trunc(anchor.y)));
		EXPECT_NEAR(player.hookA.length, (anchor - player.position).length(), 1e-9);

		// The swing starts from the angle of the player seen from the anchor (fired up to
		// the right: + 180) and turns back by 15 px of arc per step.
		const Vec2 start = player.position;
		const double radius = (anchor - start).length();
		const double startAngle = std::atan((anchor.y - start.y) / (anchor.x - start.x)) * DegreesPerRadian + 180.0;
		const double speed = -15.0 / (2.0 * radius * Pi / 360.0);
		for (int i = 1; i <= 5; ++i)
		{
			step(Held);
			EXPECT_EQ(player.moveState, EnumPlayerState::Swing);
			EXPECT_NEAR(player.swingAngle, startAngle + i * speed, 1e-9);
			const double theta = player.swingAngle / DegreesPerRadian;
			EXPECT_NEAR(player.position.x, anchor.x + radius * std::cos(theta), 1e-6);
			EXPECT_NEAR(player.position.y, anchor.y + radius * std::sin(theta), 1e-6);
		}
		// Swinging forward: under the anchor and moving right.
		EXPECT_GT(player.velocity.x, 0.0);

		step(Up);
		EXPECT_EQ(player.moveState, EnumPlayerState::Air);
		EXPECT_EQ(player.hookA.state, EnumHookState::Released);
		EXPECT_EQ(player.hookA.returnSteps, flown + 1);
		// A released hook cannot catch on its way back.
		for (int i = 0; i <= flown + 1; ++i)
		{
			step();
			EXPECT_NE(player.hookA.state, EnumHookState::Attached);
		}
		EXPECT_EQ(player.hookA.state, EnumHookState::Idle);
	}

	TEST_F(Hooks, GrappleReelsInAndTurnsTheOtherWayAtAThird)
	{
		addWall(0, 0, 800, 300);
		step({}, Down, true);
		for (int i = 0; i < 20 && player.hookB.state == EnumHookState::Flying; ++i)
		{
			step({}, Held);
		}
		ASSERT_EQ(player.moveState, EnumPlayerState::Grapple);
		const Vec2 anchor = player.hookB.tip;
		const double radius = (anchor - player.position).length();
		const double speed = 15.0 / (2.0 * radius * Pi / 360.0);

		step({}, Held);
		EXPECT_NEAR(player.swingSpeed, speed, 1e-9);
		EXPECT_NEAR(player.swingRadius, radius - 12.0, 1e-9);
		EXPECT_NEAR((player.position - anchor).length(), radius - 12.0, 1e-6);
		step({}, Held);
		EXPECT_NEAR((player.position - anchor).length(), radius - 24.0, 1e-6);

		step({}, Up);
		EXPECT_EQ(player.moveState, EnumPlayerState::Air);
		EXPECT_EQ(player.hookB.state, EnumHookState::Released);
	}

	// Whether a point lies strictly inside a slope's solid triangle.
	bool InsideSlope(const Vec2& p, const EnumDirec direction, const brx::Rect& s)
	{
		const Vec2 tl(s.x, s.y), tr(s.x + s.w, s.y), bl(s.x, s.y + s.h), br(s.x + s.w, s.y + s.h);
		Vec2 a, b, c;
		switch (direction)
		{
		case EnumDirec::UpRight:
			a = tl, b = bl, c = br;
			break;
		case EnumDirec::UpLeft:
			a = tr, b = bl, c = br;
			break;
		case EnumDirec::DownRight:
			a = tl, b = tr, c = bl;
			break;
		default:
			a = tl, b = tr, c = br;
			break;
		}
		const auto side = [&p](const Vec2& from, const Vec2& to) { return (to.x - from.x) * (p.y - from.y) - (to.y - from.y) * (p.x - from.x); };
		const double d1 = side(a, b), d2 = side(b, c), d3 = side(c, a);
		return (d1 > 0 && d2 > 0 && d3 > 0) || (d1 < 0 && d2 < 0 && d3 < 0);
	}

	struct GrappleCase
	{
		const char* name;

		// None: a wall.
		EnumDirec slope;

		brx::Rect area;

		// The hook is fired up to the right, else up to the left.
		bool right;
	};

	// Steep slopes of each direction beside the runner at (200, 500), the hook fired at their
	// surface, and a wall where the first one stands.
	const GrappleCase GrappleCases[] = {
		{ "UpLeftSlope", EnumDirec::UpLeft, { 260, 300, 60, 260 }, true },
		{ "UpRightSlope", EnumDirec::UpRight, { 80, 300, 60, 260 }, false },
		{ "DownLeftSlope", EnumDirec::DownLeft, { 240, 280, 80, 200 }, true },
		{ "DownRightSlope", EnumDirec::DownRight, { 80, 280, 80, 200 }, false },
		{ "Wall", EnumDirec::None, { 260, 300, 60, 260 }, true },
	};

	// Reeled in, the runner stops at the anchor: it never ends a step inside the slope or
	// beyond its far side. On a wall the contact ends the grapple, as it always did.
	TEST_F(Hooks, AGrappleEndsAtItsAnchorWithoutPullingTheRunnerThroughTheSlope)
	{
		for (const GrappleCase& c : GrappleCases)
		{
			SCOPED_TRACE(c.name);
			restart();
			if (c.slope == EnumDirec::None)
			{
				addWall(c.area.x, c.area.y, c.area.w, c.area.h);
			}
			else
			{
				kestrova::test::AddSlope(stage, c.slope, c.area.x, c.area.y, c.area.w, c.area.h);
			}
			step({}, Down, c.right, !c.right);
			for (int i = 0; i < 20 && player.hookB.state == EnumHookState::Flying; ++i)
			{
				step({}, Held);
			}
			ASSERT_EQ(player.moveState, EnumPlayerState::Grapple);
			ASSERT_EQ(player.hookB.state, EnumHookState::Attached);

			// The slope's side away from the runner.
			const bool farSideRight = (c.slope == EnumDirec::None) ? c.right : (c.slope == EnumDirec::UpLeft || c.slope == EnumDirec::DownLeft);
			const double farSide = farSideRight ? c.area.x + c.area.w : c.area.x;
			int held = 0;
			for (; held < 40 && player.moveState == EnumPlayerState::Grapple; ++held)
			{
				step({}, Held);
				if (c.slope != EnumDirec::None)
				{
					EXPECT_FALSE(InsideSlope(player.position, c.slope, c.area)) << "step " << held << " at " << player.position.x << "," << player.position.y;
				}
			}
			EXPECT_NE(player.moveState, EnumPlayerState::Grapple) << "still reeling after " << held << " steps";
			EXPECT_EQ(player.hookB.state, EnumHookState::Idle);
			if (c.slope == EnumDirec::None)
			{
				// The wall's contact, flush with its side, ended it.
				EXPECT_EQ(player.position.x, c.area.x - 16.0);
			}
			// Held on after the end, the runner stays on its own side of the slope.
			for (int i = 0; i < 10; ++i)
			{
				step({}, Held);
				EXPECT_EQ(player.position.x < farSide, farSideRight) << player.position.x;
				EXPECT_FALSE(c.slope != EnumDirec::None && InsideSlope(player.position, c.slope, c.area));
			}
		}
	}

	TEST_F(Hooks, TheWireAnchorsWhereItCrossesAWallEdge)
	{
		// The probe around the tip misses the wall; the wire from the tip back to the
		// player crosses its right edge (x 309) on the line y = 700 - x.
		addWall(300, 0, 10, 1000);
		flyingAt(player.hookA, { 400.0, 300.0 }, 45.0);
		AnchorHooks(30.0);
		EXPECT_EQ(player.hookA.state, EnumHookState::Attached);
		EXPECT_EQ(player.hookA.tip, Vec2(309.0, 391.0));
		EXPECT_NEAR(player.hookA.length, std::sqrt(2.0) * 109.0, 1e-9);
		EXPECT_EQ(player.moveState, EnumPlayerState::Swing);
	}

	TEST_F(Hooks, AWireAlongAWallEdgeAnchorsAtTheOverlapNearestTheTip)
	{
		addWall(300, 500, 100, 50);
		flyingAt(player.hookA, { 450.0, 500.0 }, 90.0);
		AnchorHooks(30.0);
		EXPECT_EQ(player.hookA.state, EnumHookState::Attached);
		EXPECT_EQ(player.hookA.tip, Vec2(399.0, 500.0));
	}

	TEST_F(Hooks, ACatchOnThePlayerItselfDoesNotHold)
	{
		addWall(150, 450, 100, 100);
		flyingAt(player.hookA, player.position, 45.0);
		AnchorHooks(30.0);
		EXPECT_EQ(player.hookA.state, EnumHookState::Flying);
		EXPECT_EQ(player.moveState, EnumPlayerState::Air);
	}

	TEST_F(Hooks, TheAnchorStepKeepsTheWireAngleForTheNextProbe)
	{
		flyingAt(player.hookA, { 300.0, 400.0 }, 0.0);
		AnchorHooks(30.0);
		// atan(-100 / 100) + 90 = 45, whether or not anything draws the hook.
		EXPECT_NEAR(player.hookA.angle, 45.0, 1e-9);
		flyingAt(player.hookB, { 200.0, 300.0 }, 10.0);
		AnchorHooks(30.0);
		EXPECT_NEAR(player.hookB.angle, 0.0, 1e-9);
	}
}

/*
 * Moves the runner. Player holds the shared movement state, collide sorts it against the stage's
 * slopes and then its walls, and PlayerView's update turns controls into velocity for the current
 * state before adding velocity times frameTime to the position. collide records prevMoveState and
 * starts each non-hooked step in Air, so a state lasts only while a contact keeps setting it.
 * beginStep runs a state's enter step when that state differs from the one before the last
 * collide.
 */
#include "game/play/Player.h"
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include "engine/core/engine/BrixEngine.h"
#include "engine/core/input/Input.h"
#include "game/frame/Collision.h"
#include "game/frame/PlayerParams.h"
#include "game/frame/SoundManager.h"
#include "game/play/PlayEffects.h"
#include "game/frame/Singleton.h"
#include "game/play/StageData.h"

namespace
{
	// v below low becomes low, else above max becomes max, each component on its own.
	void Bound(brx::Vec2& v, const brx::Vec2& low, const brx::Vec2& max)
	{
		// Low is tested first, so when low exceeds max the component ends at low.
		v.x = (v.x < low.x) ? low.x : (v.x > max.x ? max.x : v.x);
		v.y = (v.y < low.y) ? low.y : (v.y > max.y ? max.y : v.y);
	}

	[[nodiscard]] bool AnyPressed(const brx::Key& keyboard, const brx::Key& pad, const brx::Key& controller)
	{
		return keyboard.pressed() || pad.pressed() || controller.pressed();
	}

	[[nodiscard]] bool AnyClicked(const brx::Key& keyboard, const brx::Key& pad, const brx::Key& controller)
	{
		return keyboard.clicked() || pad.clicked() || controller.clicked();
	}

	// The runner's steps also run without the engine (headless), where there is nothing to hear.
	void PlayerSound(const wchar_t* id)
	{
		if (brx::BrixEngine::Exists())
		{
			SoundManager::Instance().playerSE.play(id);
		}
	}

	// hookA catches into Swing and hookB into Grapple; both start idle with no length.
	void ResetHook(Hook& hook, const EnumPlayerState catchMoveState, const wchar_t* anchorTexture)
	{
		hook.tip = { 0.0, 0.0 };
		hook.tipVelocity = { 0.0, 0.0 };
		hook.state = EnumHookState::Idle;
		hook.steps = 0;
		hook.length = 0.0;
		hook.catchState = EnumHookState::Attached;
		hook.catchMoveState = catchMoveState;
		hook.anchorTexture = anchorTexture;
		hook.wireTexture = L"Wire";
	}

	// How high a runner standing on ground steps without a jump: where its ground meets a
	// wall's top at (nearly) the same height, the wall's corner would otherwise read as its
	// side and stop the runner dead.
	constexpr brx::int32 StepHeight = 8;

	// The box's bottom edge lies within a step of the top of a wall under it other than the
	// one ahead: a step below covers a runner still on the corner of the step it just took.
	[[nodiscard]] bool FeetOnWall(const brx::Rect& box, const MapWall& ahead)
	{
		const brx::int64 feet = brx::int64{ box.y } + box.h;
		for (const MapWall& wall : StageData::Instance().mapObjects.walls)
		{
			if (&wall == &ahead || wall.w <= 0 || wall.h <= 0)
			{
				continue;
			}
			const brx::int64 left = wall.x;
			const bool under = box.x < left + wall.w && left < brx::int64{ box.x } + box.w;
			// A box at y 100 with height 32 has feet at 132, so a wall top anywhere from 124 to
			// 140 counts; walls that only touch the box's sides do not.
			if (under && std::abs(feet - wall.y) <= StepHeight)
			{
				return true;
			}
		}
		return false;
	}

	// The box's bottom edge lies within a step of a gentle rising slope's surface (or of its
	// top end, past which the surface stays level) somewhere over the box's width.
	[[nodiscard]] bool FeetOnSlope(const brx::Rect& box)
	{
		const brx::int64 feet = brx::int64{ box.y } + box.h;
		for (const MapSlope& slope : StageData::Instance().mapObjects.slopes)
		{
			const bool rising = (slope.direction == EnumDirec::UpRight) || (slope.direction == EnumDirec::UpLeft);
			if (!rising || slope.w <= 0 || slope.h <= 0 || slope.w < slope.h)
			{
				continue;
			}
			const brx::int64 left = slope.x;
			const brx::int64 right = left + slope.w;
			if (!(box.x < right && left < brx::int64{ box.x } + box.w))
			{
				continue;
			}
			// The corner the slope pushes on, held to the slope's extent.
			const bool upRight = slope.direction == EnumDirec::UpRight;
			const brx::int64 corner = std::clamp<brx::int64>(upRight ? box.x : brx::int64{ box.x } + box.w, left, right);
			const double along = static_cast<double>(corner - left) * slope.h / slope.w;
			const double surface = upRight ? slope.y + along : slope.y + slope.h - along;
			// For an UpRight slope at (0, 100) sized 64 by 32 and a box whose left edge is at 32,
			// along is 16 and the surface 116, so feet from 108 to 124 count.
			if (std::abs(static_cast<double>(feet) - surface) <= StepHeight)
			{
				return true;
			}
		}
		return false;
	}
}

Player& Player::Instance()
{
	return SingletonInstance<Player>();
}

void Player::resetMovement()
{
	moveState = EnumPlayerState::Air;
	position = { 0.0, 0.0 };
	velocity = { 0.0, 0.0 };
	facing = FacingRight;
	animFrames = 0;
	moveFactor = 1.0;
	onSlope = false;
	swingSpeed = 0.0;
	ResetHook(hookA, EnumPlayerState::Swing, L"AnchorSwing");
	ResetHook(hookB, EnumPlayerState::Grapple, L"AnchorGrap");
}

void Player::placeAt(const brx::Vec2& p)
{
	position = p;
	velocity = { 0.0, 0.0 };
}

brx::Rect Player::hitBox() const
{
	const brx::int32 px = static_cast<brx::int32>(position.x);
	const brx::int32 py = static_cast<brx::int32>(position.y);
	return { px - hitSize.x / 2, py - hitSize.y / 2, hitSize.x, hitSize.y };
}

brx::Rect Player::wallProbe() const
{
	const brx::int32 px = static_cast<brx::int32>(position.x);
	const brx::int32 py = static_cast<brx::int32>(position.y);
	// place sets the probe to 34 by 20 against a 32 by 32 hit box, so it reaches one pixel past
	// each side and finds a wall the box only touches, while being 6 pixels shorter at top and
	// bottom.
	return { px - wallProbeSize.x / 2, py - wallProbeSize.y / 2, wallProbeSize.x, wallProbeSize.y };
}

void Player::releaseHooks()
{
	hookA.state = EnumHookState::Idle;
	hookB.state = EnumHookState::Idle;
}

void Player::collide()
{
	// Non-hooked states fall back to Air here, so Ground and WallStick hold only while this step's
	// contacts set them again; hooked states stay until a wall breaks them.
	prevMoveState = moveState;
	if (!IsHooked(moveState))
	{
		moveState = EnumPlayerState::Air;
	}
	collideSlopes();
	collideWalls();
}

void Player::collideSlopes()
{
	for (const MapSlope& slope : StageData::Instance().mapObjects.slopes)
	{
		const brx::Rect box = hitBox();
		const brx::Rect area{ slope.x, slope.y, slope.w, slope.h };
		if (!IntersectsSlope(box, area, slope.direction))
		{
			continue;
		}
		const brx::Point push = SlopePushOut(box, area, slope.direction);
		// A flat box (height 0) counts as gentle: it cannot be climbed as a wall.
		const bool gentle = (slope.h <= 0) || (static_cast<double>(slope.w) / slope.h >= 1.0);
		// A slope steeper than 1:1 acts as a wall: it pushes sideways only and stops horizontal
		// speed.
		if (!gentle)
		{
			position.x += push.x;
			velocity.x = 0.0;
			continue;
		}
		position.y += push.y;
		if (velocity.y < 0.0)
		{
			velocity.y = 0.0;
		}
		// Only a push up or none lands the runner; slopeFactor is w over h, negated for UpRight
		// and DownLeft, so a 64 by 32 UpRight slope gives -2.
		if (push.y <= 0)
		{
			moveState = EnumPlayerState::Ground;
			onSlope = true;
			releaseHooks();
			const double factor = (slope.h > 0) ? static_cast<double>(slope.w) / slope.h : 0.0;
			const bool negated = (slope.direction == EnumDirec::UpRight) || (slope.direction == EnumDirec::DownLeft);
			slopeFactor = negated ? -factor : factor;
		}
	}
}

void Player::collideWalls()
{
	brx::Rect box = hitBox();
	brx::Rect probe = wallProbe();
	// s follows the state through the walls in order, so a wall handled later sees landings and
	// sticks made by earlier ones.
	EnumPlayerState s = moveState;
	const brx::int32 w = hitSize.x;
	const brx::int32 h = hitSize.y;
	const auto breakHook = [&] {
		s = EnumPlayerState::Air;
		moveState = EnumPlayerState::Air;
		releaseHooks();
	};

	for (const MapWall& wall : StageData::Instance().mapObjects.walls)
	{
		const brx::Rect area{ wall.x, wall.y, wall.w, wall.h };
		// Falling counts for the corner rule only beyond 30 px/s, so a runner standing on
		// the floor's edge does not slip off its corner.
		brx::int32 side = RectHitSide(box, area, velocity.x, velocity.y - 30.0, true);
		const bool grounded = (s == EnumPlayerState::Ground) || (prevMoveState == EnumPlayerState::Ground);
		const brx::int64 rise = brx::int64{ box.y } + box.h - wall.y;
		// A side hit becomes a landing when the runner is or was on ground, its feet reach 0 to 8
		// pixels past the wall's top and other ground lies under them: feet at 132 against a top
		// at 126 give rise 6, and a 32 pixel runner is set at y 110.
		if ((side == 3 || side == 4) && grounded && rise >= 0 && rise <= StepHeight && (FeetOnSlope(box) || FeetOnWall(box, wall)))
		{
			side = 1;
		}
		switch (side)
		{
		case 1:
			s = EnumPlayerState::Ground;
			moveState = EnumPlayerState::Ground;
			onSlope = false;
			velocity.y = 0.0;
			position.y = wall.y - h / 2;
			break;
		case 2:
			velocity.y = 0.0;
			position.y = wall.y + wall.h + h / 2;
			break;
		case 3:
			position.x = wall.x + wall.w + w / 2;
			velocity.x = 0.0;
			break;
		case 4:
			position.x = wall.x - w / 2;
			velocity.x = 0.0;
			break;
		default:
			break;
		}
		// Box and probe are rebuilt after any push so later walls test the new position; a push
		// while hooked drops the runner into Air and frees both hooks.
		if (side != 0)
		{
			box = hitBox();
			probe = wallProbe();
			if (IsHooked(s))
			{
				breakHook();
			}
		}
		// Once grounded, no later wall makes the runner stick either.
		if (s == EnumPlayerState::Ground)
		{
			continue;
		}
		const brx::int32 touch = RectHitSide(probe, area, 0.0, 0.0, false);
		if (IsHooked(s) && (touch == 3 || touch == 4))
		{
			breakHook();
		}
		// Probe side 3 sticks with wallFacing right and side 4 with left; wallJump launches along
		// wallFacing.
		if (touch == 3)
		{
			wallFacing = FacingRight;
			moveState = EnumPlayerState::WallStick;
			s = EnumPlayerState::WallStick;
		}
		else if (touch == 4)
		{
			wallFacing = FacingLeft;
			moveState = EnumPlayerState::WallStick;
			s = EnumPlayerState::WallStick;
		}
	}
}

RunControls ReadRunControls()
{
	const brx::Gamepad pad(0);
	const brx::XInput controller(0);
	constexpr auto keyboard = [](const brx::uint8 virtualKey) { return brx::Key{ 0, 0, virtualKey }; };
	RunControls controls;
	controls.right = AnyPressed(keyboard('D'), pad.povRight(), controller.buttonRight());
	controls.left = AnyPressed(keyboard('A'), pad.povLeft(), controller.buttonLeft());
	// Left and right are held states and may both be set; jump is a click, so holding it does not
	// jump again.
	controls.jump = AnyClicked(keyboard(0x20), pad.button(0), controller.buttonA());
	return controls;
}

const PlayerParamSet& PlayerView::params()
{
	return PlayerParams::Instance().current();
}

void PlayerView::place()
{
	Player& p = player();
	wallPush = 0.0;
	p.velocity = { 0.0, 0.0 };
	p.hitSize = { 32, 32 };
	p.wallProbeSize = { 34, 20 };
	const brx::Rect r = StageData::Instance().playerRespawnRect;
	// The runner starts at the respawn rect's centre; the sprite offset of 16 - 24 = -8 puts the
	// 48 pixel sprite's bottom on the 32 pixel hit box's bottom.
	p.position = { static_cast<double>(r.x + r.w / 2), static_cast<double>(r.y + r.h / 2) };
	spriteRect.w = 48;
	spriteRect.h = 48;
	spriteOffset = { 0, p.hitSize.y / 2 - 48 / 2 };
	p.spriteSize = { 48, 48 };
	p.spriteOffset = spriteOffset;
	p.moveState = EnumPlayerState::Air;
	p.jumpsLeft = 1;
}

void PlayerView::update()
{
	update(ReadRunControls());
}

void PlayerView::update(const RunControls& controls)
{
	Player& p = player();
	p.hookInput();
	p.hookA.fly(p);
	p.hookB.fly(p);
	switch (p.moveState)
	{
	case EnumPlayerState::Ground:
		updateGround(controls);
		break;
	case EnumPlayerState::Air:
		updateAir(controls);
		break;
	case EnumPlayerState::WallStick:
		updateWallStick(controls);
		break;
	case EnumPlayerState::Swing:
		updateSwing();
		break;
	case EnumPlayerState::Grapple:
		updateGrapple();
		break;
	}
	// Only here is velocity scaled by frameTime: 300 with a frameTime of 1/60 moves 5 pixels.
	// Swing and Grapple take no run controls.
	p.position += p.velocity * p.frameTime;
}

void PlayerView::beginStep(void (PlayerView::*enter)())
{
	Player& p = player();
	// running is cleared each step so only this step's input sets it; the enter step runs once per
	// change of state across collide.
	p.running = false;
	if (p.prevMoveState != p.moveState)
	{
		(this->*enter)();
	}
}

void PlayerView::enterGround()
{
	Player& p = player();
	p.jumpsLeft = 1;
	p.animFrames = 0;
	const brx::Point feet(static_cast<brx::int32>(p.position.x), static_cast<brx::int32>(p.position.y + p.hitSize.y / 2));
	const double w = p.hitSize.x;
	const double h = p.hitSize.y;
	// Two puffs mirror outward from the feet; a 32 pixel box sends them (±44.8, -16).
	groundDust.add(MakePlayerDust(feet, { w * 1.4, -h * 0.5 }, 1));
	groundDust.add(MakePlayerDust(feet, { -w * 1.4, -h * 0.5 }, 1));
	PlayerSound(L"10001");
}

void PlayerView::updateGround(const RunControls& controls)
{
	Player& p = player();
	const PlayerParamSet& P = params();
	beginStep(&PlayerView::enterGround);
	groundRunInput(controls);
	groundBrake();
	// Gravity applies on ground too; since collide starts each step from Air, ground holds only
	// while the box still meets the floor.
	p.velocity.y += P.GravityAcc.y;
	Bound(p.velocity, P.GroundAccLimitLow, P.GroundAccLimitMax);
	// animFrames counts steps spent running or idle and restarts at 0 when that changes.
	p.animFrames = (p.wasRunning == p.running) ? p.animFrames + 1 : 0;
	p.wasRunning = p.running;
}

void PlayerView::groundRunInput(const RunControls& controls)
{
	if (!player().controllable)
	{
		return;
	}
	if (controls.right)
	{
		groundRun(true);
	}
	if (controls.left)
	{
		// With both directions held the x accelerations cancel, the y part is added twice and
		// facing ends left.
		groundRun(false);
	}
	if (controls.jump)
	{
		jump();
	}
}

void PlayerView::groundRun(const bool right)
{
	Player& p = player();
	const brx::Vec2 acc = params().GroundRunAccRight * p.moveFactor;
	p.running = true;
	p.velocity.x += right ? acc.x : -acc.x;
	p.velocity.y += acc.y;
	p.facing = right ? FacingRight : FacingLeft;
}

void PlayerView::jump()
{
	Player& p = player();
	if (p.jumpsLeft < 1)
	{
		return;
	}
	p.running = true;
	p.jumpsLeft -= 1;
	// Sets rather than adds vertical speed; jumpsLeft returns to 1 only on entering ground or
	// wall, and air steps take no jump.
	p.velocity.y = params().JumpAcc.y;
	PlayerSound(L"10000");
}

void PlayerView::groundBrake()
{
	Player& p = player();
	if (p.running)
	{
		return;
	}
	const brx::Vec2 b = params().GroundBrakeAcc;
	const double k = p.moveFactor;
	// Braking runs only on steps without run input; within ±b.x the speed snaps to 0, so with b.x
	// at 2 a speed of 1.5 stops at once.
	if (p.velocity.x > b.x)
	{
		p.velocity.x -= b.x * k;
		p.velocity.y -= b.y * k;
	}
	else if (p.velocity.x < -b.x)
	{
		p.velocity.x += b.x * k;
		p.velocity.y += b.y * k;
	}
	else
	{
		p.velocity.x = 0.0;
	}
}

void PlayerView::enterAir()
{
	Player& p = player();
	if (p.velocity.x > 0.0)
	{
		p.facing = FacingRight;
	}
	else if (p.velocity.x < 0.0)
	{
		p.facing = FacingLeft;
	}
	// Walking off a slope: keep following its line down instead of floating off it.
	if (p.prevMoveState == EnumPlayerState::Ground && p.onSlope && p.velocity.y > 0.0)
	{
		const double s = p.slopeFactor;
		const double vx = p.velocity.x;
		// Leaving a slope, vertical speed comes from its factor and x speed: slopeFactor -2 with x
		// speed 3 gives 6, slopeFactor 2 with x speed 3 gives half of 6, which is 3.
		if ((vx > 0.0 && s <= 0.0) || (vx <= 0.0 && s > 0.0))
		{
			p.velocity.y = -(s * vx);
		}
		else
		{
			p.velocity.y = s * vx * 0.5;
		}
	}
}

void PlayerView::updateAir(const RunControls& controls)
{
	Player& p = player();
	const PlayerParamSet& P = params();
	beginStep(&PlayerView::enterAir);
	airRunInput(controls);
	airBrake();
	p.velocity += P.GravityAcc;
	Bound(p.velocity, P.AirAccLimitLow, P.AirAccLimitMax);
}

void PlayerView::airRunInput(const RunControls& controls)
{
	Player& p = player();
	if (!p.controllable)
	{
		return;
	}
	const brx::Vec2 acc = params().AirRunAccRight;
	if (controls.right)
	{
		p.running = true;
		// Right adds the whole acceleration vector, left mirrors only x; moveFactor does not scale
		// air control.
		p.velocity += acc;
		p.facing = FacingRight;
	}
	if (controls.left)
	{
		p.running = true;
		p.velocity.x -= acc.x;
		p.velocity.y += acc.y;
		p.facing = FacingLeft;
	}
}

void PlayerView::airBrake()
{
	Player& p = player();
	// Air braking applies even while running, so air input gains speed only where its acceleration
	// exceeds the brake.
	const brx::Vec2 b = params().AirBrakeAcc;
	if (p.velocity.x > b.x)
	{
		p.velocity.x -= b.x;
		p.velocity.y += b.y;
	}
	else if (p.velocity.x < -b.x)
	{
		p.velocity.x += b.x;
		p.velocity.y += b.y;
	}
	else
	{
		p.velocity.x = 0.0;
	}
}

void PlayerView::enterWallStick()
{
	Player& p = player();
	p.velocity.x = 0.0;
	p.jumpsLeft = 1;
	wallPush = 0.0;
	const brx::int32 x = static_cast<brx::int32>(p.position.x);
	const brx::int32 y = static_cast<brx::int32>(p.position.y);
	const double w = p.hitSize.x;
	const double h = p.hitSize.y;
	if (p.wallFacing == FacingRight)
	{
		// The puff starts at the box's left edge for FacingRight and its right edge otherwise,
		// travelling (±16, -44.8) for a 32 pixel box.
		wallDust.add(MakePlayerDust({ x - p.hitSize.x / 2, y }, { w * 0.5, -h * 1.4 }, 1));
	}
	else
	{
		wallDust.add(MakePlayerDust({ x + p.hitSize.x / 2, y }, { -w * 0.5, -h * 1.4 }, 1));
	}
	PlayerSound(L"10001");
}

void PlayerView::updateWallStick(const RunControls& controls)
{
	Player& p = player();
	const PlayerParamSet& P = params();
	beginStep(&PlayerView::enterWallStick);
	wallStickInput(controls);
	wallPushOff();
	// wallPush builds only over consecutive held steps: a step without run input drops it back to
	// 0.
	if (!p.running)
	{
		wallPush = 0.0;
	}
	p.velocity += P.GravityAcc;
	Bound(p.velocity, P.WallSlipAccLimitLow, P.WallSlipAccLimitMax);
}

void PlayerView::wallStickInput(const RunControls& controls)
{
	Player& p = player();
	if (!p.controllable)
	{
		return;
	}
	const brx::Vec2 acc = params().AirRunAccRight;
	const double k = p.moveFactor;
	if (controls.right)
	{
		p.running = true;
		// Held directions add to wallPush instead of moving the runner; wallPushOff turns it into
		// speed.
		wallPush += acc.x;
		p.facing = FacingRight;
		p.velocity.y += k * acc.y;
	}
	if (controls.left)
	{
		p.running = true;
		wallPush -= acc.x;
		p.facing = FacingLeft;
		p.velocity.y += k * acc.y;
	}
	if (controls.jump)
	{
		wallJump();
	}
}

void PlayerView::wallJump()
{
	Player& p = player();
	const brx::Vec2 acc = params().WallJumpAccRight * p.moveFactor;
	wallPush = 0.0;
	// The whole velocity is replaced: FacingRight uses WallJumpAccRight as is, FacingLeft mirrors
	// its x.
	p.velocity = (p.wallFacing == FacingRight) ? acc : brx::Vec2{ -acc.x, acc.y };
	PlayerSound(L"10000");
}

void PlayerView::wallPushOff()
{
	Player& p = player();
	const double vx = p.velocity.x < 0.0 ? -p.velocity.x : p.velocity.x;
	const double push = wallPush < 0.0 ? -wallPush : wallPush;
	const double larger = vx > push ? vx : push;
	// The push takes over the x speed once it exceeds both a quarter of the wall slip limit and
	// the current speed: with that limit at 8 and acc.x at 0.5, the fifth held step's push of 2.5
	// becomes the x speed.
	if (larger > 0.25 * params().WallSlipAccLimitMax.x && vx < push)
	{
		p.velocity.x = wallPush;
	}
}

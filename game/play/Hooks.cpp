#include <cmath>
#include "engine/core/geometry/Geometry2D.h"
#include "engine/core/geometry/RectF.h"
#include "engine/core/geometry/Triangle.h"
#include "game/frame/GameEnums.h"
#include "game/frame/GameSystem.h"
#include "game/frame/PlayerParams.h"
#include "game/play/GameInput.h"
#include "game/play/Player.h"
#include "game/play/StageData.h"

namespace
{
	constexpr double Pi = 3.14159265358979323846;

	constexpr double DegreesPerRadian = 57.29577951308232;

	// Pixels per step of a flying hook.
	constexpr double FiringSpeed = 30.0;

	// Pixels per step a grapple pulls the player in.
	constexpr double ReelIn = 12.0;

	// A catch closer than this to the player's centre has no circle to move on.
	constexpr double MinCatchDistance = 1.0;

	[[nodiscard]] brx::Vec2 Truncated(const brx::Vec2& v)
	{
		return { std::trunc(v.x), std::trunc(v.y) };
	}

	[[nodiscard]] double Cross(const brx::Vec2& a, const brx::Vec2& b)
	{
		return a.x * b.y - a.y * b.x;
	}

	[[nodiscard]] bool OnSegment(const brx::Vec2& p, const brx::Line& line)
	{
		return std::fmin(line.begin.x, line.end.x) <= p.x && p.x <= std::fmax(line.begin.x, line.end.x)
			&& std::fmin(line.begin.y, line.end.y) <= p.y && p.y <= std::fmax(line.begin.y, line.end.y);
	}

	// Where the wire (from the tip to the player) meets an edge it intersects. Along the
	// edge, the overlap point nearest the tip: the hook stops where it first reaches the
	// edge.
	[[nodiscard]] brx::Vec2 Crossing(const brx::Line& wire, const brx::Line& edge)
	{
		const brx::Vec2 r = wire.end - wire.begin;
		const brx::Vec2 s = edge.end - edge.begin;
		const double den = Cross(r, s);
		if (den != 0.0)
		{
			const double t = Cross(edge.begin - wire.begin, s) / den;
			return wire.begin + r * t;
		}
		if (OnSegment(wire.begin, edge))
		{
			return wire.begin;
		}
		const bool beginOnWire = OnSegment(edge.begin, wire);
		const bool endOnWire = OnSegment(edge.end, wire);
		if (beginOnWire && endOnWire)
		{
			return (edge.begin - wire.begin).lengthSq() <= (edge.end - wire.begin).lengthSq() ? edge.begin : edge.end;
		}
		return beginOnWire ? edge.begin : edge.end;
	}

	void HandleButton(Player& player, Hook& hook, const brx::int32 phase)
	{
		// No firing during the start countdown.
		if (phase == ButtonDown && player.raceState != 1)
		{
			hook.fire(player);
		}
		if (phase == ButtonUp && hook.state != EnumHookState::Idle)
		{
			hook.release(player);
		}
	}
}

void Player::hookInput()
{
	if (GameSystem::Instance().style != static_cast<brx::int32>(EnumStyle::HookShooter))
	{
		return;
	}
	const GameInput& input = GameInput::Instance();
	hookA.aim(*this, input.direction);
	hookB.aim(*this, input.direction);
	HandleButton(*this, hookA, input.hookA);
	HandleButton(*this, hookB, input.hookB);
}

void Hook::aim(const Player& player, brx::int32 heldDirection)
{
	// Clinging to a wall, the hook goes away from it.
	if (player.moveState == EnumPlayerState::WallStick)
	{
		heldDirection = static_cast<brx::int32>(player.wallFacing == FacingLeft ? EnumDirec::Left : EnumDirec::Right);
	}
	if (state != EnumHookState::Idle)
	{
		return;
	}
	switch (static_cast<EnumDirec>(heldDirection))
	{
	case EnumDirec::Right:
	case EnumDirec::UpRight:
	case EnumDirec::DownRight:
		direction = static_cast<brx::int32>(EnumDirec::UpRight);
		break;
	case EnumDirec::Left:
	case EnumDirec::UpLeft:
	case EnumDirec::DownLeft:
		direction = static_cast<brx::int32>(EnumDirec::UpLeft);
		break;
	default:
		direction = static_cast<brx::int32>(player.facing == FacingRight ? EnumDirec::UpRight : EnumDirec::UpLeft);
		break;
	}
}

void Hook::fire(const Player& player)
{
	const double component = FiringSpeed / std::sqrt(2.0);
	const bool upRight = (direction == static_cast<brx::int32>(EnumDirec::UpRight));
	state = EnumHookState::Flying;
	tip = player.position;
	tipVelocity = { upRight ? component : -component, -component };
	angle = upRight ? 45.0 : 315.0;
	length = 0.0;
	steps = 0;
}

void Hook::release(Player& player)
{
	if (state != EnumHookState::Returning)
	{
		returnSteps = steps;
		steps = 0;
		state = EnumHookState::Returning;
	}
	if (IsHooked(player.moveState))
	{
		player.moveState = EnumPlayerState::Air;
		state = EnumHookState::Released;
	}
}

void Hook::fly(const Player& player)
{
	switch (state)
	{
	case EnumHookState::Idle:
		length = 0.0;
		break;
	case EnumHookState::Flying:
		// The tip also moves with the player, so running does not shorten the reach.
		tip += tipVelocity + player.velocity * player.frameTime;
		steps += 1;
		length += tipVelocity.length();
		if (length > PlayerParams::Instance().hookMaxDistance)
		{
			state = EnumHookState::Returning;
			steps = 0;
			returnSteps = PlayerParams::Instance().hookReturnFrames;
		}
		break;
	case EnumHookState::Returning:
	case EnumHookState::Released:
	{
		const brx::int32 left = returnSteps - steps;
		if (left >= 1)
		{
			tip -= (tip - player.position) / static_cast<double>(left);
		}
		steps += 1;
		if (steps > returnSteps)
		{
			state = EnumHookState::Idle;
			steps = 0;
		}
		break;
	}
	case EnumHookState::Attached:
		if (!IsHooked(player.moveState))
		{
			returnSteps = steps;
			state = EnumHookState::Released;
			steps = 0;
		}
		break;
	}
}

void Hook::catchMap(Player& player, const double range)
{
	if (state != EnumHookState::Flying && state != EnumHookState::Returning)
	{
		return;
	}
	const double theta = angle / DegreesPerRadian;
	const double tx = std::trunc(tip.x);
	const double ty = std::trunc(tip.y);
	const double hx = std::sin(theta) * range * 0.5;
	const double hy = std::cos(theta) * range * 0.5;
	probe = brx::Line(tx + std::trunc(-hx), ty + std::trunc(hy), tx + std::trunc(hx), ty + std::trunc(-hy));
	catchSlopes(player);
	catchWalls(player);
}

void Hook::catchSlopes(Player& player)
{
	for (const MapSlope& slope : StageData::Instance().mapObjects.slopes)
	{
		const double x = slope.x, y = slope.y, w = slope.w, h = slope.h;
		brx::Triangle triangle;
		brx::Line side;
		switch (slope.direction)
		{
		case EnumDirec::UpRight:
			triangle = { { x, y }, { x, y + h }, { x + w, y + h } };
			side = { x, y, x, y + h };
			break;
		case EnumDirec::UpLeft:
			triangle = { { x + w, y }, { x, y + h }, { x + w, y + h } };
			side = { x + w, y, x + w, y + h };
			break;
		case EnumDirec::DownRight:
			triangle = { { x, y }, { x + w, y }, { x, y + h } };
			side = { x, y, x, y + h };
			break;
		case EnumDirec::DownLeft:
			triangle = { { x, y }, { x + w, y }, { x + w, y + h } };
			side = { x + w, y, x + w, y + h };
			break;
		default:
			continue;
		}
		const brx::Line wire(tip, player.position);
		if (brx::Geometry2D::Intersect(triangle, probe))
		{
			attach(player, Truncated(tip));
		}
		else if (brx::Geometry2D::Intersect(side, wire))
		{
			attach(player, Truncated(Crossing(wire, side)));
		}
	}
}

void Hook::catchWalls(Player& player)
{
	for (const MapWall& wall : StageData::Instance().mapObjects.walls)
	{
		const double x = wall.x, y = wall.y, w = wall.w, h = wall.h;
		if (brx::Geometry2D::Intersect(brx::RectF(x, y, w, h), probe))
		{
			attach(player, Truncated(tip));
			continue;
		}
		const brx::Line wire(tip, player.position);
		const brx::Line edges[] = {
			{ x, y, x + w - 1, y },
			{ x + w - 1, y + h - 1, x, y + h - 1 },
			{ x + w - 1, y, x + w - 1, y + h - 1 },
			{ x, y + h - 1, x, y },
		};
		for (const brx::Line& edge : edges)
		{
			if (brx::Geometry2D::Intersect(wire, edge))
			{
				attach(player, Truncated(Crossing(wire, edge)));
				break;
			}
		}
	}
}

void Hook::attach(Player& player, const brx::Vec2& anchor)
{
	const double distance = (anchor - player.position).length();
	// An anchor on the player's centre gives no circle and no direction to turn in.
	if (distance < MinCatchDistance)
	{
		return;
	}
	tip = anchor;
	length = distance;
	state = catchState;
	player.moveState = catchMoveState;
}

void Hook::updateAngle(const brx::Vec2& position)
{
	if (state == EnumHookState::Idle)
	{
		return;
	}
	const brx::Vec2 d = tip - position;
	// A tip on the player's centre has no direction: the probe keeps its last one.
	if (d.x == 0.0 && d.y == 0.0)
	{
		return;
	}
	angle = std::atan(d.y / d.x) * DegreesPerRadian + 90.0;
}

void AnchorHooks(const double probeLength)
{
	Player& player = Player::Instance();
	player.hookA.catchMap(player, probeLength);
	player.hookB.catchMap(player, probeLength);
	// The angle the drawing shows is the one the next anchor step probes with, drawn or not.
	player.hookA.updateAngle(player.position);
	player.hookB.updateAngle(player.position);
}

void PlayerView::enterHooked(const Hook& hook, const double upRightSign)
{
	Player& p = player();
	const bool upRight = (hook.direction == static_cast<brx::int32>(EnumDirec::UpRight));
	const double degreesPerPixel = 360.0 / (2.0 * hook.length * Pi);
	p.swingSpeed = PlayerParams::Instance().swingSpeed * degreesPerPixel * (upRight ? upRightSign : -upRightSign);
	const brx::Vec2 d = hook.tip - p.position;
	p.swingAngle = std::atan(d.y / d.x) * DegreesPerRadian + (upRight ? 180.0 : 0.0);
	p.swingRadius = d.length();
	p.velocity = { 0.0, 0.0 };
}

void PlayerView::followCircle(const Hook& hook)
{
	Player& p = player();
	const double theta = p.swingAngle / DegreesPerRadian;
	const brx::Vec2 target = hook.tip + brx::Vec2(std::cos(theta), std::sin(theta)) * p.swingRadius;
	p.velocity = (target - p.position) / p.frameTime;
}

void PlayerView::enterSwing()
{
	enterHooked(player().hookA, -1.0);
}

void PlayerView::updateSwing()
{
	Player& p = player();
	beginStep(&PlayerView::enterSwing);
	p.swingAngle += p.swingSpeed;
	followCircle(p.hookA);
}

void PlayerView::enterGrapple()
{
	enterHooked(player().hookB, 1.0);
}

void PlayerView::updateGrapple()
{
	Player& p = player();
	beginStep(&PlayerView::enterGrapple);
	// Reeled in to the anchor, the grapple ends as a wall contact would end it: a steep slope
	// never does, and a radius past zero puts the circle's point on the anchor's far side,
	// through the slope and on away from it.
	if (p.swingRadius - ReelIn <= 0.0)
	{
		p.moveState = EnumPlayerState::Air;
		p.releaseHooks();
		return;
	}
	p.swingRadius -= ReelIn;
	p.swingAngle += p.swingSpeed / 3.0;
	followCircle(p.hookB);
}

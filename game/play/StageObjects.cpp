/*
 * Runs a stage's checkpoints during a race: it builds live checkpoint and guide objects from
 * StageData, tests the player's hit box against them, and draws them with their animations.
 * StageObjects keeps three CheckPointObject slots (start, current and next). A slot is reloaded
 * from StageData whenever the Player singleton's target or next index differs from the index last
 * loaded. Race progress lives in Player: checkTouches advances it through passCurrent, update
 * answers respawn input and reloads slots, and draw animates everything and advances the effects.
 * Player::resetRace gives the starting values: target 1, next 2, state 0.
 */
#include "game/play/StageObjects.h"
#include <algorithm>
#include "engine/core/easing/Easing.h"
#include "engine/core/format/Format.h"
#include "engine/core/geometry/Geometry2D.h"
#include "engine/core/geometry/RectF.h"
#include "game/frame/SoundManager.h"
#include "game/frame/TextureManager.h"
#include "game/play/GameInput.h"
#include "game/play/PlayEffects.h"
#include "game/play/Player.h"
#include "game/play/StageData.h"

void TouchShape::setGeometry(const EnumShape newShape, const brx::int32 x, const brx::int32 y, const brx::int32 w, const brx::int32 h)
{
	shape = newShape;
	rect = drawRect = { x, y, w, h };
	// The inner shape is inset by a quarter of the shorter side: a 40×60 rectangle gives g = 10
	// and an inner 20×40 rectangle.
	const brx::int32 g = std::min(w, h) / 4;
	innerRect = { x + g, y + g, w - 2 * g, h - 2 * g };
	const brx::Vec2 c(x + w / 2, y + h / 2);
	// The circle comes from the width alone, with integer halving: w = 41 gives radius 20 and an
	// inner radius of 10.
	touchCircle = drawCircle = { c, static_cast<double>(w / 2) };
	innerCircle = { c, static_cast<double>(w / 4) };
}

bool TouchShape::touches(const brx::Rect& playerRect) const
{
	switch (shape)
	{
	case EnumShape::Rect:
		return brx::Geometry2D::Intersect(playerRect, rect);
	case EnumShape::Circle:
		return brx::Geometry2D::Intersect(brx::RectF(playerRect.x, playerRect.y, playerRect.w, playerRect.h), touchCircle);
	default:
		return false;
	}
}

brx::Point TouchShape::centre() const
{
	if (shape == EnumShape::Circle)
	{
		return { static_cast<brx::int32>(touchCircle.x), static_cast<brx::int32>(touchCircle.y) };
	}
	return { rect.x + rect.w / 2, rect.y + rect.h / 2 };
}

void GuideObject::set(const EnumShape newShape, const EnumDirec newDirection, const brx::int32 x, const brx::int32 y, const brx::int32 w, const brx::int32 h)
{
	setGeometry(newShape, x, y, w, h);
	direction = newDirection;
	alive = true;
	time = 0.0;
	// Resets the sprite to full size; draw replaces it on each frame.
	spriteRect.w = spriteRect.h = 20;
}

void GuideObject::draw()
{
	if (!alive)
	{
		return;
	}
	const double base = DegreeFromDirec(direction);
	double angle = base;
	brx::int32 alpha = 255;
	brx::int32 size = 20;
	// For the first 0.3 s the guide spins one full turn onto its direction while fading and
	// growing in; at time 0.15 alpha is 127. After that it rests at its direction, opaque and 20
	// pixels wide.
	if (time < 0.3)
	{
		const double k = brx::EaseInOut(brx::Easing::Quart, time / 0.3);
		angle = base + 360.0 * k;
		alpha = std::min(static_cast<brx::int32>(time * 255.0 / 0.3), 255);
		size = static_cast<brx::int32>(20.0 * k);
	}
	// Time advances after the pose is chosen, so the first frame draws the guide at time zero.
	time += Player::Instance().frameTime;
	// The sprite is centred on the guide's rectangle.
	spriteRect = { drawRect.x + drawRect.w / 2 - size / 2, drawRect.y + drawRect.h / 2 - size / 2, size, size };
	TextureManager::Instance().checkpointAtlas.drawRotated(spriteRect, alpha, L"guide_up", angle);
}

void CheckPointObject::setup(const CheckPointData& data)
{
	// setGeometry restarts time, so each reload replays the opening animation.
	setGeometry(data.shape, data.x, data.y, data.w, data.h);
	buildGuides(data.guides);
}

void CheckPointObject::setGeometry(const EnumShape newShape, const brx::int32 x, const brx::int32 y, const brx::int32 w, const brx::int32 h)
{
	TouchShape::setGeometry(newShape, x, y, w, h);
	time = 0.0;
}

void CheckPointObject::buildGuides(const brx::Array<GuideData>& data)
{
	// Rebuilt from the data each time, so every guide comes back alive.
	guides.clear();
	for (const GuideData& guide : data)
	{
		guides.emplace_back().set(guide.shape, guide.direction, guide.x, guide.y, guide.w, guide.h);
	}
}

void CheckPointObject::collectGuides(const brx::Effect& effects, const brx::Rect& playerRect)
{
	for (GuideObject& guide : guides)
	{
		if (!guide.alive || !guide.touches(playerRect))
		{
			continue;
		}
		// Marked dead at once, so a guide is counted only on the first frame it is touched.
		guide.alive = false;
		Player::Instance().guidesTaken += 1;
		effects.add(std::make_unique<TbEffect::GuideClose>(brx::Point(guide.drawRect.x, guide.drawRect.y), brx::Size(guide.drawRect.w, guide.drawRect.h), guide.direction));
		SoundManager::Instance().checkPointSE.play(L"guide_close");
	}
}

void CheckPointObject::draw(const brx::Color& color, const bool full)
{
	// Guides are drawn first, under the checkpoint body.
	if (full)
	{
		for (GuideObject& guide : guides)
		{
			guide.draw();
		}
	}
	const brx::Color inner(11, 22, 33, 255);
	if (shape == EnumShape::Circle)
	{
		drawCircle.draw(color);
		if (full)
		{
			innerCircle.draw(inner);
		}
	}
	else if (shape == EnumShape::Rect)
	{
		drawRect.draw(color);
		if (full)
		{
			innerRect.draw(inner);
		}
	}

	// The pieces lie vertically when the rectangle is taller than wide. d is half the longer side
	// less 5, so a 100×40 checkpoint gives d = 45.
	const CheckPointPieces pieces{ drawRect.w < drawRect.h };
	const brx::Point pc(static_cast<brx::int32>(drawCircle.x), static_cast<brx::int32>(drawCircle.y));
	const brx::int32 d = (pieces.vertical ? drawRect.h : drawRect.w) / 2 - 5;
	double angle = 0.0;
	brx::int32 alpha = 255;
	brx::int32 e = 0;
	// When not full, the pieces only fade in over 0.2 s at 90 degrees and then stay closed. A full
	// checkpoint holds at 90 degrees for 0.2 s, turns back by 0.3 s, then spreads its pieces out
	// to d by 0.8 s; at time 0.55 the easing input is 0.5.
	if (!full)
	{
		if (time < 0.2)
		{
			angle = 90.0;
			alpha = std::min(static_cast<brx::int32>(time / 0.2 * 255.0), 255);
		}
	}
	else if (time < 0.2)
	{
		angle = 90.0;
	}
	else if (time < 0.3)
	{
		angle = 90.0 - 90.0 * brx::EaseInOut(brx::Easing::Circ, time / 0.3);
	}
	else if (time < 0.8)
	{
		e = static_cast<brx::int32>(d * brx::EaseInOut(brx::Easing::Circ, (time - 0.3) * 2.0));
	}
	else
	{
		e = d;
	}
	// Advanced after the pose is chosen, as in GuideObject::draw.
	time += Player::Instance().frameTime;
	pieces.place(pc, e, core, partA, partB);
	pieces.draw(core, partA, partB, angle, alpha);
}

bool StageObjects::Runnable()
{
	return StageData::Instance().checkPoints.size() >= 2;
}

void StageObjects::setup()
{
	const brx::Array<CheckPointData>& points = StageData::Instance().checkPoints;
	Player& player = Player::Instance();
	effects.clear();
	player.checkPointCount = static_cast<brx::int32>(points.size());
	loadedTarget = -1;
	loadedNext = -1;
	lastRaceState = 0;
	problem.clear();
	if (!Runnable())
	{
		// Without a start and a target there is no race: the runner waits, and says why.
		problem = L"チェックポイントが2つ未満のため、レースを開始できません。";
		start = {};
		current = {};
		next = {};
		return;
	}
	start.setup(points[0]);
	// The start's guides are killed so they can never be collected.
	for (GuideObject& guide : start.guides)
	{
		guide.alive = false;
	}
	// current starts at whatever target Player holds.
	setCurrent(player.targetCheckPoint);
}

void StageObjects::setCurrent(const brx::int32 index)
{
	current.setup(StageData::Instance().checkPoints[index]);
	// Remembered so that update reloads current only when the target index changes.
	loadedTarget = index;
}

void StageObjects::update()
{
	if (!Runnable())
	{
		return;
	}
	Player& player = Player::Instance();
	const brx::Array<CheckPointData>& points = StageData::Instance().checkPoints;
	if (GameInput::Instance().respawn && player.raceState == 2)
	{
		// Respawning before the first checkpoint is passed sends the runner back onto the start in
		// state 1, as touching the start does. Later respawns go to the centre of the last
		// checkpoint passed.
		if (player.targetCheckPoint == 1 && player.lapsDone == 0)
		{
			lastRaceState = 0;
			player.raceState = 1;
			player.controllable = false;
			player.placeAt(start.touchCircle.center());
			setCurrent(1);
		}
		else
		{
			player.placeAt({ static_cast<double>(respawnPoint.x), static_cast<double>(respawnPoint.y) });
		}
	}
	if (player.raceState == 2 && player.targetCheckPoint != loadedTarget)
	{
		setCurrent(player.targetCheckPoint);
	}
	// next is loaded only while it is shown and its index has changed.
	if (player.showNext && player.nextCheckPoint != loadedNext)
	{
		next.setup(points[player.nextCheckPoint]);
		loadedNext = player.nextCheckPoint;
	}
}

void StageObjects::checkTouches()
{
	Player& player = Player::Instance();
	const brx::Point p(static_cast<brx::int32>(player.position.x), static_cast<brx::int32>(player.position.y));
	// The hit box is centred on the truncated position.
	const brx::Rect playerRect(p.x - player.hitSize.x / 2, p.y - player.hitSize.y / 2, player.hitSize.x, player.hitSize.y);
	// Recorded before the Runnable check, so it follows the race state even when there is no race.
	lastRaceState = player.raceState;
	if (!Runnable())
	{
		return;
	}
	if (player.raceState == 2)
	{
		// Guides are collected before the checkpoint is tested, so a guide touched on the same
		// frame still counts.
		current.collectGuides(effects, playerRect);
		if (current.touches(playerRect))
		{
			passCurrent();
		}
	}
	if (player.raceState == 0)
	{
		start.collectGuides(effects, playerRect);
		if (start.touches(playerRect))
		{
			player.raceState = 1;
			player.controllable = false;
			player.placeAt(start.touchCircle.center());
			player.moveState = EnumPlayerState::Air;
		}
	}
}

void StageObjects::passCurrent()
{
	Player& player = Player::Instance();
	// Kept at 1 or more so the modulo never divides by zero.
	const brx::int32 count = std::max(player.checkPointCount, 1);
	respawnPoint = current.centre();
	// Indices wrap, so checkpoint 0 is both the start and the finish of each lap. With 4
	// checkpoints, passing 3 sets the target to 0 and counts a lap.
	player.targetCheckPoint = (player.targetCheckPoint + 1) % count;
	player.nextCheckPoint = (player.nextCheckPoint + 1) % count;
	if (player.targetCheckPoint == 0)
	{
		player.lapsDone += 1;
	}
	if (player.lapsDone == player.lapCount)
	{
		player.finished = true;
	}
	// With lapCount 3 and 4 checkpoints, next wraps to 0 while lapsDone is 2, one pass before the
	// goal, and stays hidden for the rest of the race.
	if (player.nextCheckPoint == 0 && player.lapsDone == player.lapCount - 1)
	{
		player.showNext = false;
	}
	// Finishing skips the pass effects and sound.
	if (player.finished && player.raceState == 2)
	{
		player.raceState = 3;
		return;
	}
	effects.add(std::make_unique<TbEffect::CheckPointPass>(current.touchCircle.center(), static_cast<brx::int32>(current.touchCircle.r), 10));
	effects.add(std::make_unique<TbEffect::CheckPointClose>(brx::Point(current.drawRect.x, current.drawRect.y), brx::Size(current.drawRect.w, current.drawRect.h),
		current.shape == EnumShape::Rect));
	// Guides still alive when their checkpoint is passed close with it but are not counted.
	for (const GuideObject& guide : current.guides)
	{
		if (guide.alive)
		{
			effects.add(std::make_unique<TbEffect::GuideClose>(brx::Point(guide.drawRect.x, guide.drawRect.y), brx::Size(guide.drawRect.w, guide.drawRect.h), guide.direction));
		}
	}
	SoundManager::Instance().checkPointSE.play(brx::ToString(50000));
}

void StageObjects::draw()
{
	if (!Runnable())
	{
		return;
	}
	const Player& player = Player::Instance();
	if (player.raceState != 3 && player.raceState != 4)
	{
		// Yellow while a next checkpoint is shown, red for the final target once next is hidden.
		current.draw(player.showNext ? brx::Color(255, 255, 0, 128) : brx::Color(255, 0, 0, 128), true);
	}
	if (player.showNext)
	{
		next.draw(brx::Color(0, 255, 0, 128), false);
	}
	if (player.raceState == 0)
	{
		// Resetting time on every frame holds the start's pieces at their time-zero pose.
		start.time = 0.0;
		start.draw(brx::Color(0, 0, 255, 128), false);
	}
	// Effects advance here, once per drawn frame.
	effects.update();
}

void Player::resetRace(const brx::int32 checkPointCount)
{
	lapsDone = 0;
	guidesTaken = 0;
	guidesToTake = 0;
	targetCheckPoint = 1;
	// With only two checkpoints, the one after checkpoint 1 wraps to 0.
	nextCheckPoint = checkPointCount <= 2 ? 0 : 2;
	// Set to 3 here, regardless of the lapCount that StageData loads.
	lapCount = 3;
	showNext = true;
	finished = false;
	lapTime = 0.0;
	resetMovement();
	frameTime = 1.0 / 60.0;
	controllable = true;
	paused = false;
	raceState = 0;
}

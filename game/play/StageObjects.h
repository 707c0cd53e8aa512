#pragma once
#include "engine/core/effect/Effect.h"
#include "engine/core/geometry/Circle.h"
#include "engine/core/geometry/Point.h"
#include "engine/core/geometry/Rect.h"
#include "engine/core/types/Array.h"
#include "game/frame/GameEnums.h"

struct CheckPointData;
struct GuideData;

// The touch and draw geometry of a checkpoint or guide made from its rectangle.
struct TouchShape
{
	brx::Rect rect;

	brx::Circle touchCircle;

	brx::Rect drawRect;

	brx::Rect innerRect;

	brx::Circle drawCircle;

	brx::Circle innerCircle;

	EnumShape shape = EnumShape::Rect;

	void setGeometry(EnumShape newShape, brx::int32 x, brx::int32 y, brx::int32 w, brx::int32 h);

	// Rect: strict overlap; Circle: the rectangle against the circle; other shapes never touch.
	[[nodiscard]] bool touches(const brx::Rect& playerRect) const;

	// The centre of the rectangle, or of the circle truncated.
	[[nodiscard]] brx::Point centre() const;
};

// A small collectable attached to a checkpoint.
struct GuideObject : TouchShape
{
	brx::Rect spriteRect{ 0, 0, 20, 20 };

	bool alive = true;

	EnumDirec direction = EnumDirec::Up;

	// Seconds since setup.
	double time = 0.0;

	void set(EnumShape newShape, EnumDirec newDirection, brx::int32 x, brx::int32 y, brx::int32 w, brx::int32 h);

	void draw();
};

// A checkpoint in play: its body, its animated frame pieces and its guides.
struct CheckPointObject : TouchShape
{
	// Seconds since the last setup.
	double time = 0.0;

	brx::Rect partA{ 0, 0, 20, 20 };

	brx::Rect partB{ 0, 0, 20, 20 };

	brx::Rect core{ 0, 0, 20, 20 };

	brx::Array<GuideObject> guides;

	void setup(const CheckPointData& data);

	void setGeometry(EnumShape newShape, brx::int32 x, brx::int32 y, brx::int32 w, brx::int32 h);

	void buildGuides(const brx::Array<GuideData>& data);

	// Takes every live guide the player touches.
	void collectGuides(const brx::Effect& effects, const brx::Rect& playerRect);

	// full: the current target, with its guides, inner part and opening animation.
	void draw(const brx::Color& color, bool full);
};

// The checkpoints and guides of a race: which one is the target, laps, goal, respawn.
class StageObjects
{
public:
	CheckPointObject current;

	CheckPointObject next;

	CheckPointObject start;

	brx::int32 loadedTarget = -1;

	brx::int32 loadedNext = -1;

	brx::Point respawnPoint{ 0, 0 };

	brx::Effect effects;

	brx::int32 lastRaceState = 0;

	// Why the race cannot start on this stage; empty when it can.
	brx::String problem;

	void setup();

	void update();

	void checkTouches();

	void draw();

	// A race needs the start and at least one target.
	[[nodiscard]] static bool Runnable();

private:
	void setCurrent(brx::int32 index);

	void passCurrent();
};

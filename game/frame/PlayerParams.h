#pragma once
#include "engine/core/geometry/Vec2.h"
#include "engine/core/text/String.h"
#include "engine/core/types/Array.h"
#include "engine/core/types/Types.h"

namespace brx
{
	class FileArchive;
}

// One play style's movement numbers. Each is a per-step (1/60 s) change of the
// velocity in pixels per second, or, for the limits, a velocity bound.
struct PlayerParamSet
{
	brx::Vec2 GravityAcc;

	brx::Vec2 JumpAcc;

	brx::Vec2 GroundRunAccRight;

	brx::Vec2 GroundBrakeAcc;

	brx::Vec2 AirRunAccRight;

	brx::Vec2 AirBrakeAcc;

	brx::Vec2 WallJumpAccRight;

	// Loaded with the set; the movement does not use it.
	brx::Vec2 WallSlipGravityAcc;

	brx::Vec2 AirAccLimitMax;

	brx::Vec2 AirAccLimitLow;

	brx::Vec2 GroundAccLimitMax;

	brx::Vec2 GroundAccLimitLow;

	brx::Vec2 WallSlipAccLimitMax;

	brx::Vec2 WallSlipAccLimitLow;
};

// The runner's movement parameters, one set per play style (index = EnumStyle),
// and the fixed constants of the hooks.
class PlayerParams
{
public:
	[[nodiscard]] static PlayerParams& Instance();

	brx::Array<PlayerParamSet> sets;

	// How far a hook flies before it turns back.
	double hookMaxDistance = 0.0;

	// Pixels along the arc per step while swinging or grappling.
	double swingSpeed = 0.0;

	// Steps a returning hook takes to come back.
	brx::int32 hookReturnFrames = 0;

	// Both sets from the game's parameter archive, then the constants.
	void load();

	// The same from the given archive.
	void load(const brx::FileArchive& archive);

	// One set from "Param/GameParam/" + name; a file that cannot be read leaves the set as it was.
	void loadSet(const brx::FileArchive& archive, PlayerParamSet& set, const brx::String& name);

	// The set of the style now chosen in the game's settings.
	[[nodiscard]] const PlayerParamSet& current() const;
};

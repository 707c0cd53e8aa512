#pragma once
#include "engine/core/types/Types.h"

// One control over the keyboard, gamepad 0 and XInput controller 0: each test is true
// when it is true on any of the three.
struct ControlState
{
	bool clicked = false;

	bool pressed = false;

	bool released = false;
};

// The controls the in-game input record is made from.
struct GameControls
{
	ControlState respawn;

	ControlState left;

	ControlState right;

	ControlState up;

	ControlState down;

	ControlState hookA;

	ControlState hookB;
};

// The controls as they are in this frame.
[[nodiscard]] GameControls ReadGameControls();

// Phases of a hook button.
inline constexpr brx::int32 ButtonIdle = 0;
inline constexpr brx::int32 ButtonDown = 1;
inline constexpr brx::int32 ButtonHeld = 2;
inline constexpr brx::int32 ButtonUp = 3;

// The in-game input of one frame, written once before anything of the frame reads it.
class GameInput
{
public:
	[[nodiscard]] static GameInput& Instance();

	// The respawn control went down this frame.
	bool respawn = false;

	// EnumDirec of the held direction controls; left beats right and up beats down.
	brx::int32 direction = 0;

	brx::int32 hookA = ButtonIdle;

	brx::int32 hookB = ButtonIdle;

	void update();

	void update(const GameControls& controls);
};

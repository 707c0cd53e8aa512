/*
 * Merges keyboard, gamepad 0 and XInput controller 0 into one set of control states each frame,
 * then condenses them into the GameInput singleton. That gives a respawn flag, one held direction
 * and a phase for each hook button. Scripted controls can be passed to update in place of the
 * devices.
 */
#include "game/play/GameInput.h"
#include "engine/core/input/Input.h"
#include "game/frame/GameEnums.h"
#include "game/frame/Singleton.h"

namespace
{
	[[nodiscard]] ControlState StateOf(const brx::Key& keyboard, const brx::Key& pad, const brx::Key& controller)
	{
		// Each test is ORed across the three devices.
		ControlState state;
		state.clicked = keyboard.clicked() || pad.clicked() || controller.clicked();
		state.pressed = keyboard.pressed() || pad.pressed() || controller.pressed();
		state.released = keyboard.released() || pad.released() || controller.released();
		return state;
	}

	// Went down on any device before held on any: a press on one device while another
	// already holds the button still fires.
	[[nodiscard]] brx::int32 PhaseOf(const ControlState& state)
	{
		if (state.clicked)
		{
			return ButtonDown;
		}
		if (state.pressed)
		{
			return ButtonHeld;
		}
		return state.released ? ButtonUp : ButtonIdle;
	}

	[[nodiscard]] EnumDirec DirectionOf(const GameControls& c)
	{
		if (c.left.pressed)
		{
			// Left is checked before right and up before down, so opposite pairs resolve to left
			// and up.
			return c.up.pressed ? EnumDirec::UpLeft : (c.down.pressed ? EnumDirec::DownLeft : EnumDirec::Left);
		}
		if (c.right.pressed)
		{
			return c.up.pressed ? EnumDirec::UpRight : (c.down.pressed ? EnumDirec::DownRight : EnumDirec::Right);
		}
		return c.up.pressed ? EnumDirec::Up : (c.down.pressed ? EnumDirec::Down : EnumDirec::None);
	}
}

GameControls ReadGameControls()
{
	const brx::Gamepad pad(0);
	const brx::XInput controller(0);
	// Keys are built from a virtual-key code alone; for letters, that code is the uppercase
	// character.
	constexpr auto keyboard = [](const brx::uint8 virtualKey) { return brx::Key{ 0, 0, virtualKey }; };
	GameControls controls;
	controls.respawn = StateOf(keyboard('R'), pad.button(10), controller.buttonBack());
	controls.left = StateOf(keyboard('A'), pad.povLeft(), controller.buttonLeft());
	controls.right = StateOf(keyboard('D'), pad.povRight(), controller.buttonRight());
	controls.up = StateOf(keyboard('W'), pad.povUp(), controller.buttonUp());
	controls.down = StateOf(keyboard('S'), pad.povDown(), controller.buttonDown());
	// Left Shift and left Control.
	controls.hookA = StateOf(keyboard(0xA0), pad.button(2), controller.buttonX());
	controls.hookB = StateOf(keyboard(0xA2), pad.button(3), controller.buttonY());
	return controls;
}

GameInput& GameInput::Instance()
{
	return SingletonInstance<GameInput>();
}

void GameInput::update()
{
	update(ReadGameControls());
}

void GameInput::update(const GameControls& controls)
{
	// Respawn fires only on the frame its button goes down, never while it is held.
	respawn = controls.respawn.clicked;
	direction = static_cast<brx::int32>(DirectionOf(controls));
	hookA = PhaseOf(controls.hookA);
	hookB = PhaseOf(controls.hookB);
}

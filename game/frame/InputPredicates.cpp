/*
 * Answers logical button queries by asking three sources: the keyboard, gamepad 0 and XInput
 * controller 0. KeysOf maps a button to one key from each source, AnyOf applies one Key test to
 * all three, and the eighteen exported functions pair each of six buttons with clicked, pressed or
 * released.
 */
#include "game/frame/InputPredicates.h"
#include "engine/core/input/Input.h"

namespace
{
	enum class Button { Up, Down, Right, Left, Ok, Cancel };

	struct ButtonKeys
	{
		brx::Key keyboard;

		brx::Key gamepad;

		brx::Key xinput;
	};

	// Asked anew every time: a controller may come or go between frames.
	[[nodiscard]] ButtonKeys KeysOf(const Button button)
	{
		const brx::Gamepad pad(0);
		const brx::XInput controller(0);
		// Builds a keyboard Key from a virtual-key code, with its two leading fields 0.
		constexpr auto keyboard = [](const brx::uint8 virtualKey) { return brx::Key{ 0, 0, virtualKey }; };

		switch (button)
		{
		case Button::Up:
			return { keyboard(0x26), pad.povUp(), controller.buttonUp() };
		case Button::Down:
			return { keyboard(0x28), pad.povDown(), controller.buttonDown() };
		case Button::Right:
			return { keyboard(0x27), pad.povRight(), controller.buttonRight() };
		case Button::Left:
			return { keyboard(0x25), pad.povLeft(), controller.buttonLeft() };
		case Button::Ok:
			return { keyboard(0x0D), pad.button(0), controller.buttonA() };
		// Cancel is the only button left for the default branch.
		default:
			return { keyboard(0x1B), pad.button(1), controller.buttonB() };
		}
	}

	// Test is a Key member such as clicked; the || stops at the first source that reports it.
	template <bool (brx::Key::*Test)() const>
	[[nodiscard]] bool AnyOf(const Button button)
	{
		const ButtonKeys keys = KeysOf(button);
		return (keys.keyboard.*Test)() || (keys.gamepad.*Test)() || (keys.xinput.*Test)();
	}

	[[nodiscard]] bool Clicked(const Button button) { return AnyOf<&brx::Key::clicked>(button); }

	[[nodiscard]] bool Pressed(const Button button) { return AnyOf<&brx::Key::pressed>(button); }

	[[nodiscard]] bool Released(const Button button) { return AnyOf<&brx::Key::released>(button); }
}

bool UpClicked() { return Clicked(Button::Up); }
bool UpPressed() { return Pressed(Button::Up); }
bool UpReleased() { return Released(Button::Up); }

bool DownClicked() { return Clicked(Button::Down); }
bool DownPressed() { return Pressed(Button::Down); }
bool DownReleased() { return Released(Button::Down); }

bool RightClicked() { return Clicked(Button::Right); }
bool RightPressed() { return Pressed(Button::Right); }
bool RightReleased() { return Released(Button::Right); }

bool LeftClicked() { return Clicked(Button::Left); }
bool LeftPressed() { return Pressed(Button::Left); }
bool LeftReleased() { return Released(Button::Left); }

bool OkClicked() { return Clicked(Button::Ok); }
bool OkPressed() { return Pressed(Button::Ok); }
bool OkReleased() { return Released(Button::Ok); }

bool CancelClicked() { return Clicked(Button::Cancel); }
bool CancelPressed() { return Pressed(Button::Cancel); }
bool CancelReleased() { return Released(Button::Cancel); }

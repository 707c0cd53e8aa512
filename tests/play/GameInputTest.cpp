/*
 * Checks how GameInput::update turns one frame's GameControls into a single held direction and a
 * phase per hook button, reusing one GameInput across table cases.
 */
#include <gtest/gtest.h>
#include "game/frame/GameEnums.h"
#include "game/play/GameInput.h"

namespace
{
	// Only the second flag is set, the state these tests treat as held.
	constexpr ControlState Held{ false, true, false };
	constexpr ControlState None{};

	struct DirectionCase
	{
		bool left, right, up, down;

		EnumDirec expected;
	};

	TEST(GameInputUpdate, HeldDirectionsGiveOneDirectionLeftAndUpWinning)
	{
		// Opposite pairs resolve to left and to up; with all four held both rules apply, giving
		// UpLeft.
		const DirectionCase cases[] = {
			{ false, false, false, false, EnumDirec::None },
			{ false, false, true, false, EnumDirec::Up },
			{ false, false, false, true, EnumDirec::Down },
			{ false, true, false, false, EnumDirec::Right },
			{ true, false, false, false, EnumDirec::Left },
			{ false, true, true, false, EnumDirec::UpRight },
			{ true, false, true, false, EnumDirec::UpLeft },
			{ false, true, false, true, EnumDirec::DownRight },
			{ true, false, false, true, EnumDirec::DownLeft },
			{ true, true, false, false, EnumDirec::Left },
			{ false, false, true, true, EnumDirec::Up },
			{ true, true, true, true, EnumDirec::UpLeft },
		};
		// Each case's expectation depends only on its own controls, whatever the case before it
		// set.
		GameInput input;
		for (const DirectionCase& c : cases)
		{
			GameControls controls;
			controls.left = c.left ? Held : None;
			controls.right = c.right ? Held : None;
			controls.up = c.up ? Held : None;
			controls.down = c.down ? Held : None;
			input.update(controls);
			EXPECT_EQ(input.direction, static_cast<int>(c.expected)) << c.left << c.right << c.up << c.down;
		}
	}

	struct PhaseCase
	{
		ControlState state;

		int expected;
	};

	TEST(GameInputUpdate, HookButtonPhasesPreferWentDownThenHeldThenWentUp)
	{
		// The first flag wins as ButtonDown, else the second gives ButtonHeld, else the third
		// gives ButtonUp; with none set the result is ButtonIdle.
		const PhaseCase cases[] = {
			{ {}, ButtonIdle },
			{ { true, true, false }, ButtonDown },
			// One device goes down while another already holds it.
			{ { true, true, true }, ButtonDown },
			{ { false, true, false }, ButtonHeld },
			// One device lets go while another still holds it.
			{ { false, true, true }, ButtonHeld },
			{ { false, false, true }, ButtonUp },
		};
		GameInput input;
		for (const PhaseCase& c : cases)
		{
			GameControls controls;
			controls.hookA = c.state;
			controls.hookB = c.state;
			controls.respawn = c.state;
			input.update(controls);
			EXPECT_EQ(input.hookA, c.expected);
			EXPECT_EQ(input.hookB, c.expected);
			// Respawn reports the clicked flag itself rather than a phase.
			EXPECT_EQ(input.respawn, c.state.clicked);
		}
	}
}

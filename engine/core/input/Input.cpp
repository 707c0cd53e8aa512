// Stand-in until the Input component is built: no gamepad slots, and no key is ever down.
#include "engine/core/input/Input.h"

namespace brx
{
	bool Key::clicked() const { return false; }

	bool Key::pressed() const { return false; }

	bool Key::released() const { return false; }

	uint8 Gamepad::IndexOf(uint32) { return 255; }

	Gamepad::Gamepad(const uint32 userIndex)
		: povUp{ 1, IndexOf(userIndex), 128 }
		, povRight{ 1, IndexOf(userIndex), 129 }
		, povDown{ 1, IndexOf(userIndex), 130 }
		, povLeft{ 1, IndexOf(userIndex), 131 }
		, m_index(IndexOf(userIndex)) {}

	XInput::XInput(const uint32 userIndex)
		: buttonUp{ 2, IndexOf(userIndex), 0 }
		, buttonDown{ 2, IndexOf(userIndex), 1 }
		, buttonLeft{ 2, IndexOf(userIndex), 2 }
		, buttonRight{ 2, IndexOf(userIndex), 3 }
		, buttonStart{ 2, IndexOf(userIndex), 4 }
		, buttonBack{ 2, IndexOf(userIndex), 5 }
		, buttonA{ 2, IndexOf(userIndex), 12 }
		, buttonB{ 2, IndexOf(userIndex), 13 }
		, buttonX{ 2, IndexOf(userIndex), 14 }
		, buttonY{ 2, IndexOf(userIndex), 15 } {}
}

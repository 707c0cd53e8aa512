/*
 * Answers Key queries from the input snapshots the engine holds: KeyStateOf picks the device's
 * current and previous state for one key, and clicked, pressed and released compare the two.
 */
#include "engine/core/input/Key.h"
#include "engine/core/engine/BrixEngine.h"
#include "engine/core/input/IBrixInput.h"

namespace brx
{
	Gamepad::Gamepad(const uint32 userIndex)
	{
		const size_t slots = BrixEngine::GetInput()->getGamepads().size();
		// 255 marks no device, so a slot past the joystick list, or one that does not fit in a
		// byte, maps to it.
		m_index = (userIndex < slots && userIndex < 255) ? static_cast<uint8>(userIndex) : 255;
	}

	namespace detail
	{
		KeyTransition KeyStateOf(const Key& key)
		{
			IBrixInput* const input = BrixEngine::GetInput();
			// Keyboard and mouse keys ignore index, so an index of 255 does not disable them.
			if (key.device == 0)
			{
				const KeyboardState& k = input->getKeyboard();
				return { k.current[key.code] != 0, k.previous[key.code] != 0 };
			}
			if (key.index == 255)
			{
				return {};
			}
			if (key.device == 1)
			{
				const Array<GamepadState>& gamepads = input->getGamepads();
				if (key.index >= gamepads.size())
				{
					return {};
				}
				const GamepadState& g = gamepads[key.index];
				if (key.code >= 128)
				{
					// The low two bits choose the direction: 128 up, 129 right, 130 down, 131
					// left.
					const uint32 d = key.code & 3;
					return { g.pov[d], g.previousPov[d] };
				}
				// Only the low five bits count, so code 33 reads button 1.
				const uint32 mask = 1u << (key.code & 31);
				return { (g.info.dwButtons & mask) != 0, (g.previousButtons & mask) != 0 };
			}
			if (key.device == 2 && key.index < 4)
			{
				const XInputState& x = input->getXInput().users[key.index];
				const uint32 mask = 1u << (key.code & 31);
				return { (x.state.Gamepad.wButtons & mask) != 0, (x.previousButtons & mask) != 0 };
			}
			return {};
		}
	}

	bool Key::clicked() const
	{
		const detail::KeyTransition t = detail::KeyStateOf(*this);
		return t.now && !t.before;
	}

	bool Key::pressed() const
	{
		return detail::KeyStateOf(*this).now;
	}

	bool Key::released() const
	{
		const detail::KeyTransition t = detail::KeyStateOf(*this);
		return t.before && !t.now;
	}
}

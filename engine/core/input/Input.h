// Stand-in until the Input component is built: the key descriptor and device handles, with no device ever down.
#pragma once
#include "engine/core/types/Types.h"

namespace brx
{
	// One key of any device: kind 0 keyboard and mouse buttons (a virtual-key code),
	// 1 gamepad (button number, or 128 up, 129 right, 130 down, 131 left of the
	// point of view), 2 XInput controller (bit of the button word). Index 255 is no device.
	struct Key
	{
		uint8 device = 0;

		uint8 index = 0;

		uint8 code = 0;

		// Went down in this frame.
		[[nodiscard]] bool clicked() const;

		// Is down in this frame.
		[[nodiscard]] bool pressed() const;

		// Went up in this frame.
		[[nodiscard]] bool released() const;
	};

	class Gamepad
	{
	public:
		explicit Gamepad(uint32 userIndex);

		[[nodiscard]] Key button(uint32 n) const { return Key{ 1, m_index, static_cast<uint8>(n) }; }

		const Key povUp;

		const Key povRight;

		const Key povDown;

		const Key povLeft;

	private:
		uint8 m_index;

		[[nodiscard]] static uint8 IndexOf(uint32 userIndex);
	};

	class XInput
	{
	public:
		explicit XInput(uint32 userIndex);

		const Key buttonUp;

		const Key buttonDown;

		const Key buttonLeft;

		const Key buttonRight;

		const Key buttonStart;

		const Key buttonBack;

		const Key buttonA;

		const Key buttonB;

		const Key buttonX;

		const Key buttonY;

	private:
		[[nodiscard]] static uint8 IndexOf(uint32 userIndex) { return (userIndex < 4) ? static_cast<uint8>(userIndex) : 255; }
	};
}

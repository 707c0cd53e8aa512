#pragma once
#include "engine/core/types/Types.h"

namespace brx
{
	struct KeyboardState;
	struct GamepadState;
	struct XInputState;

	// One key of any device: kind 0 keyboard and mouse buttons (virtual-key codes),
	// 1 gamepad (buttons 0 to 31, POV 128 up to 131 left), 2 XInput controller (bit
	// numbers of the button word). An index of 255 names no device.
	struct Key
	{
		uint8 device = 0;

		uint8 index = 0;

		uint8 code = 0;

		constexpr Key() noexcept = default;

		constexpr explicit Key(uint8 _code) noexcept
			: code(_code) {}

		constexpr Key(uint8 _device, uint8 _index, uint8 _code) noexcept
			: device(_device), index(_index), code(_code) {}

		// Went down in this frame.
		[[nodiscard]] bool clicked() const;

		// Is down in this frame.
		[[nodiscard]] bool pressed() const;

		// Went up in this frame.
		[[nodiscard]] bool released() const;

		[[nodiscard]] constexpr bool operator==(const Key&) const noexcept = default;
	};

	inline constexpr Key MouseL{ 0x01 };

	inline constexpr Key MouseR{ 0x02 };

	inline constexpr Key MouseM{ 0x04 };

	// A gamepad slot of the joystick interface; 255 when the slot does not exist.
	class Gamepad
	{
	public:
		explicit Gamepad(uint32 userIndex);

		[[nodiscard]] uint8 index() const noexcept { return m_index; }

		[[nodiscard]] Key button(uint8 n) const noexcept { return { 1, m_index, n }; }

		[[nodiscard]] Key povUp() const noexcept { return { 1, m_index, 128 }; }

		[[nodiscard]] Key povRight() const noexcept { return { 1, m_index, 129 }; }

		[[nodiscard]] Key povDown() const noexcept { return { 1, m_index, 130 }; }

		[[nodiscard]] Key povLeft() const noexcept { return { 1, m_index, 131 }; }

	private:
		uint8 m_index = 255;
	};

	// An XInput user 0 to 3; 255 otherwise.
	class XInput
	{
	public:
		constexpr explicit XInput(uint32 userIndex) noexcept
			: m_index(userIndex < 4 ? static_cast<uint8>(userIndex) : 255) {}

		[[nodiscard]] constexpr uint8 index() const noexcept { return m_index; }

		[[nodiscard]] constexpr Key buttonUp() const noexcept { return { 2, m_index, 0 }; }

		[[nodiscard]] constexpr Key buttonDown() const noexcept { return { 2, m_index, 1 }; }

		[[nodiscard]] constexpr Key buttonLeft() const noexcept { return { 2, m_index, 2 }; }

		[[nodiscard]] constexpr Key buttonRight() const noexcept { return { 2, m_index, 3 }; }

		[[nodiscard]] constexpr Key buttonStart() const noexcept { return { 2, m_index, 4 }; }

		[[nodiscard]] constexpr Key buttonBack() const noexcept { return { 2, m_index, 5 }; }

		[[nodiscard]] constexpr Key buttonA() const noexcept { return { 2, m_index, 12 }; }

		[[nodiscard]] constexpr Key buttonB() const noexcept { return { 2, m_index, 13 }; }

		[[nodiscard]] constexpr Key buttonX() const noexcept { return { 2, m_index, 14 }; }

		[[nodiscard]] constexpr Key buttonY() const noexcept { return { 2, m_index, 15 }; }

	private:
		uint8 m_index = 255;
	};

	namespace detail
	{
		// now and before of a key, from the snapshots; both false for a missing device.
		struct KeyTransition
		{
			bool now = false;

			bool before = false;
		};

		[[nodiscard]] KeyTransition KeyStateOf(const Key& key);
	}
}

#pragma once
#include "engine/core/input/InputState.h"

// The device families polled once per frame besides the window messages: joystick-slot
// gamepads, XInput controllers and the Wintab pen tablet. Each is optional.
namespace brx::detail
{
	void InitPentablet(PentabletState& tablet, HWND hWnd);

	void UpdatePentablet(PentabletState& tablet, bool deviceChanged);

	void ClosePentablet(PentabletState& tablet);

	void InitGamepads(Array<GamepadState>& gamepads);

	void UpdateGamepads(Array<GamepadState>& gamepads, bool deviceChanged);

	void InitXInput(XInputDevices& xInput);

	void UpdateXInput(XInputDevices& xInput, bool deviceChanged);

	void ShutdownXInput(XInputDevices& xInput);

	// Position p of an axis ranging min to max, as -1 to 1; 0 for an empty range.
	[[nodiscard]] double AxisValue(uint32 p, uint32 min, uint32 max);

	// Up, right, down, left from a POV angle in hundredths of a degree (65535: centred).
	void PovDirections(uint32 pov, bool directions[4]);

	[[nodiscard]] double ApplyDeadZone(double x, const DeadZone& zone);

	void ApplyDeadZone(double& x, double& y, const DeadZone& zone);
}

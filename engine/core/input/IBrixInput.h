#pragma once
#include <windows.h>
#include "engine/core/input/InputState.h"
#include "engine/core/text/String.h"

namespace brx
{
	class IBrixInput
	{
	public:
		virtual ~IBrixInput() = default;

		virtual bool init() = 0;

		// Game thread, once per frame: takes the new snapshots.
		virtual bool update() = 0;

		[[nodiscard]] virtual const MouseState& getMouse() = 0;

		[[nodiscard]] virtual const KeyboardState& getKeyboard() = 0;

		[[nodiscard]] virtual const PentabletState& getPentablet() = 0;

		[[nodiscard]] virtual const Array<GamepadState>& getGamepads() = 0;

		[[nodiscard]] virtual const XInputDevices& getXInput() = 0;

		virtual void pushTransform(const Mat3x2& transform) = 0;

		virtual void popTransform() = 0;

		virtual void setTransform(const Mat3x2& transform) = 0;

		[[nodiscard]] virtual Ray getMouseRay() = 0;

		// The rest of the interface up to getChars runs on the UI thread.
		virtual void onWheel(int32 step) = 0;

		virtual void onWheelH(int32 step) = 0;

		virtual void onTouch(const TOUCHINPUT* touches, uint32 count) = 0;

		virtual void onDeviceChange() = 0;

		virtual void onChar(uint32 codePoint) = 0;

		// Characters typed before the last update.
		[[nodiscard]] virtual String getChars() = 0;

		virtual void setXInputVibration(int32 user, int32 leftMotor, int32 rightMotor) = 0;

		// False, and nothing stored, for a user or index outside 0 to 3.
		virtual bool setXInputDeadZone(int32 user, int32 index, const DeadZone& deadZone) = 0;
	};
}

#pragma once
#include <atomic>
#include <mutex>
#include "engine/core/input/IBrixInput.h"

namespace brx
{
	class CInput final : public IBrixInput
	{
	public:
		CInput();

		~CInput() override;

		bool init() override;

		bool update() override;

		const MouseState& getMouse() override { return m_mouse; }

		const KeyboardState& getKeyboard() override { return m_keyboard; }

		const PentabletState& getPentablet() override { return m_pentablet; }

		const Array<GamepadState>& getGamepads() override { return m_gamepads; }

		const XInputDevices& getXInput() override { return m_xInput; }

		void pushTransform(const Mat3x2& transform) override;

		void popTransform() override;

		void setTransform(const Mat3x2& transform) override;

		Ray getMouseRay() override;

		void onWheel(int32 step) override;

		void onWheelH(int32 step) override;

		void onTouch(const TOUCHINPUT* touches, uint32 count) override;

		void onDeviceChange() override;

		void onChar(uint32 codePoint) override;

		String getChars() override;

		void setXInputVibration(int32 user, int32 leftMotor, int32 rightMotor) override;

		bool setXInputDeadZone(int32 user, int32 index, const DeadZone& deadZone) override;

	private:
		void updateKeyboard();

		void updateMouse();

		void applyTransform(const Mat3x2& transform);

		void mapPositions();

		HWND m_hWnd = nullptr;

		MouseState m_mouse;

		Array<Mat3x2> m_transformStack;

		Mat3x2 m_transform;

		KeyboardState m_keyboard;

		PentabletState m_pentablet;

		Array<GamepadState> m_gamepads;

		XInputDevices m_xInput;

		String m_chars;

		String m_previousChars;

		std::mutex m_charMutex;

		bool m_attached = false;
	};

	namespace detail
	{
		// Removes the last transform of a non-empty stack and recomputes the product of
		// those left; an empty stack and its product are left alone.
		void PopTransform(Array<Mat3x2>& stack, Mat3x2& product);

		// The stopwatch rule shared by keys and device buttons: a held key reports how long
		// it has been down, a release keeps the last duration until the next press.
		void TimeButton(bool now, bool before, Stopwatch& stopwatch, int32& duration);

		// Appends one typed code point as UTF-16: above U+FFFF as its two surrogates.
		void AppendCodePoint(String& text, uint32 codePoint);

		// Picks or releases the primary touch from one WM_TOUCH's records.
		void ChoosePrimaryTouch(Optional<uint32>& primary, const TOUCHINPUT* touches, uint32 count);
	}
}

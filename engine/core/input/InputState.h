/*
 * Holds the per-frame input snapshots that device polling fills and that Key queries read:
 * keyboard, mouse and touch, joystick-slot gamepads, XInput users and a pen tablet. Each
 * button-style device keeps this frame's state beside the previous frame's, and Key's clicked and
 * released compare the two. The XInput and tablet structs also carry a module handle and function
 * pointers of the shapes the DLL entry points have, with loaded flags, so that each device family
 * stays optional.
 */
#pragma once
#include <windows.h>
#include <mmsystem.h>
#include <xinput.h>
#include <mutex>
#include "engine/core/geometry/Mat3x2.h"
#include "engine/core/geometry/Point.h"
#include "engine/core/geometry/Vec2.h"
#include "engine/core/geometry/Vec3.h"
#include "engine/core/time/Stopwatch.h"
#include "engine/core/types/Array.h"
#include "engine/core/types/Optional.h"
#include "engine/core/types/Types.h"

namespace brx
{
	struct KeyboardState
	{
		// Indexed by virtual-key code, and a nonzero byte means down; Key compares it with
		// previous at the same index to tell presses from releases.
		uint8 current[256] = {};

		uint8 previous[256] = {};

		int32 pressedDuration[256] = {};

		Stopwatch stopwatches[256];

		// Codes of the any-key list down now or in the previous frame, in list order.
		Array<uint8> downKeys;

		bool anyClicked = false;

		bool anyPressed = false;

		bool anyReleased = false;
	};

	struct TouchPoint
	{
		Point clientPos;

		Point screenPos;

		uint32 id = 0;
	};

	struct Touch
	{
		Point clientPos;

		Point screenPos;

		Optional<Point> previousClientPos;

		Optional<Point> previousScreenPos;

		uint32 id = 0;
	};

	struct Ray
	{
		Vec3 origin;

		Vec3 direction;
	};

	struct MouseState
	{
		Mat3x2 transform;

		Mat3x2 inverseTransform;

		Point clientPos;

		Point screenPos;

		Point previousClientPos;

		Point previousScreenPos;

		Point intermediateClientPos;

		Point pos;

		Vec2 posF;

		Point previousPos;

		Vec2 previousPosF;

		Point intermediatePos;

		Vec2 intermediatePosF;

		int32 wheel = 0;

		int32 wheelH = 0;

		Optional<uint32> primaryTouchId;

		Array<TouchPoint> touchPoints;

		Array<Touch> touches;

		std::mutex touchMutex;

		Ray ray;

		bool onClient = false;

		bool multiTouch = false;
	};

	struct GamepadState
	{
		// dwButtons holds this frame's button bits, and Key tests each bit against the same bit of
		// previousButtons.
		JOYINFOEX info = {};

		int32 buttonDurations[16] = {};

		Stopwatch buttonStopwatches[16];

		JOYCAPSW caps = {};

		double axes[6] = {};

		bool previousPov[4] = {};

		// Up, right, down, left: the order Gamepad's povUp to povLeft keys read with codes 128 to
		// 131.
		bool pov[4] = {};

		int32 povDurations[4] = {};

		Stopwatch povStopwatches[4];

		uint32 previousButtons = 0;

		bool connected = false;
	};

	namespace DeadZoneType
	{
		inline constexpr int32 None = 0;

		inline constexpr int32 Independent = 1;

		inline constexpr int32 Circular = 2;
	}

	struct DeadZone
	{
		double lower = 0.0;

		double upper = 1.0;

		// One of the DeadZoneType values.
		int32 type = DeadZoneType::None;
	};

	struct XInputState
	{
		XINPUT_STATE state = {};

		int32 buttonDurations[16] = {};

		Stopwatch buttonStopwatches[16];

		double leftTrigger = 0.0;

		double rightTrigger = 0.0;

		double leftThumbX = 0.0;

		double leftThumbY = 0.0;

		double rightThumbX = 0.0;

		double rightThumbY = 0.0;

		DeadZone deadZones[4];

		uint32 previousButtons = 0;

		bool connected = false;
	};

	struct XInputDevices
	{
		using GetStateFunc = DWORD(WINAPI*)(DWORD, XINPUT_STATE*);

		using SetStateFunc = DWORD(WINAPI*)(DWORD, XINPUT_VIBRATION*);

		using GetCapabilitiesFunc = DWORD(WINAPI*)(DWORD, DWORD, XINPUT_CAPABILITIES*);

		HMODULE module = nullptr;

		GetStateFunc getState = nullptr;

		SetStateFunc setState = nullptr;

		GetCapabilitiesFunc getCapabilities = nullptr;

		// Indexed by XInput user 0 to 3; Key queries with any other index read nothing and report
		// the key as up.
		XInputState users[4];

		bool loaded = false;
	};

	struct PentabletState
	{
		using WTInfoFunc = UINT(WINAPI*)(UINT, UINT, LPVOID);

		using WTCloseFunc = BOOL(WINAPI*)(HANDLE);

		using WTOpenFunc = HANDLE(WINAPI*)(HWND, LPVOID, BOOL);

		using WTQueueSizeSetFunc = BOOL(WINAPI*)(HANDLE, int);

		using WTPacketsGetFunc = int(WINAPI*)(HANDLE, int, LPVOID);

		HMODULE module = nullptr;

		HANDLE context = nullptr;

		WTInfoFunc info = nullptr;

		WTCloseFunc close = nullptr;

		WTOpenFunc open = nullptr;

		WTQueueSizeSetFunc queueSizeSet = nullptr;

		WTPacketsGetFunc packetsGet = nullptr;

		int32 maxPressure = 0;

		double azimuthMax = 0.0;

		double altitudeMax = 0.0;

		double pressure = 0.0;

		int32 azimuth = 0;

		int32 altitude = 0;

		bool loaded = false;

		bool pressureSupported = false;

		bool opened = false;
	};
}

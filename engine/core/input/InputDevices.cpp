/*
 * Loads, opens and polls the optional input devices for CInput: a tablet through the Wintab
 * library, joysticks through the multimedia joystick API and pads through XInput. Each is found at
 * run time, so a missing library or device only logs a message. The Init functions load and then
 * open or make a first poll. The Update functions run each frame and reopen or re-query devices
 * only on a frame that saw a device-change notice. Shared helpers scale raw readings to about -1
 * to 1, apply dead zones and time each button.
 */
#include "engine/core/input/InputDevices.h"
#include <algorithm>
#include <fmt/xchar.h>
#include "engine/core/input/CInput.h"
#include "engine/core/logger/Logger.h"
#include "engine/core/text/String.h"

namespace brx::detail
{
	namespace
	{
		// The parts of the tablet interface the engine uses, declared from its published
		// layout; no tablet driver exists on the build machines.
		namespace wintab
		{
			constexpr UINT DefaultSystemContext = 4;

			constexpr UINT Devices = 100;

			constexpr UINT DeviceNormalPressure = 15;

			constexpr UINT DeviceOrientation = 17;

			constexpr DWORD PacketButtons = 0x0040;

			constexpr DWORD PacketPressureAndOrientation = 0x1400;

			struct Axis
			{
				LONG min;

				LONG max;

				UINT units;

				DWORD resolution;
			};

			// Passed by pointer to the driver's info and open calls, so its fields, their order
			// and their sizes must stay as declared.
			struct Context
			{
				WCHAR name[40];

				UINT options;

				UINT status;

				UINT locks;

				UINT messageBase;

				UINT device;

				UINT packetRate;

				DWORD packetData;

				DWORD packetMode;

				DWORD moveMask;

				DWORD buttonDownMask;

				DWORD buttonUpMask;

				LONG inOrigin[3];

				LONG inExtent[3];

				LONG outOrigin[3];

				LONG outExtent[3];

				DWORD sensitivity[3];

				BOOL systemMode;

				int systemOrigin[2];

				int systemExtent[2];

				DWORD systemSensitivity[2];
			};

			// packetsGet writes raw records here, so the fields must match what packetData asks
			// for.
			struct Packet
			{
				UINT normalPressure;

				int azimuth;

				int altitude;

				int twist;
			};
		}

		void LogFormatted(const uint32 messageId, const String& a0)
		{
			detail::LogMessageById(LogLevel::Info, messageId, a0);
		}

		void LogGamepadConnected(const uint32 slot, const wchar_t* product, const uint32 buttons)
		{
			String text;
			try
			{
				// The message text is a format string loaded at run time, hence fmt::runtime; it
				// gets the slot, the product name and the button count in that order.
				text = fmt::format(fmt::runtime(std::wstring_view(Logger::GetMessageText(113))), slot, product, buttons);
			}
			catch (const fmt::format_error&)
			{
				// A template that does not fit the arguments is logged unformatted, and nothing is
				// thrown out of polling.
				text = Logger::GetMessageText(113);
			}
			Logger::Write(LogLevel::Info, text);
		}

		[[nodiscard]] String Num(const uint32 value)
		{
			return String(std::to_wstring(value));
		}

		bool OpenPentablet(PentabletState& t, const HWND hWnd)
		{
			// Not all the Wintab functions were found, so no tablet use is tried.
			if (!t.loaded)
			{
				LogMessageById(LogLevel::Info, 96);
				return false;
			}
			wintab::Context context = {};
			// Starts from the driver's default system context and changes only the fields below.
			if (t.info(wintab::DefaultSystemContext, 0, &context) == 0)
			{
				LogMessageById(LogLevel::Info, 97);
				return false;
			}
			::wsprintfW(context.name, L"Brix Wintab %x", ::GetModuleHandleW(nullptr));
			context.packetData = wintab::PacketPressureAndOrientation;
			context.packetMode = wintab::PacketButtons;
			context.moveMask = wintab::PacketPressureAndOrientation;
			// Button releases are reported for the same buttons as presses.
			context.buttonUpMask = context.buttonDownMask;
			t.context = t.open(hWnd, &context, TRUE);
			if (!t.context)
			{
				LogMessageById(LogLevel::Info, 97);
				return false;
			}
			wintab::Axis pressure = {};
			// Without a pressure axis, pressure stays unsupported and UpdatePentablet never writes
			// it.
			if (t.info(wintab::Devices, wintab::DeviceNormalPressure, &pressure) != 0)
			{
				t.pressureSupported = true;
				t.maxPressure = pressure.max;
			}
			else
			{
				LogMessageById(LogLevel::Info, 98);
			}
			wintab::Axis orientation[3] = {};
			// Orientation comes back as three axes; the first two give the azimuth and altitude
			// maxima.
			if (t.info(wintab::Devices, wintab::DeviceOrientation, orientation) != 0)
			{
				t.azimuthMax = orientation[0].max;
				t.altitudeMax = orientation[1].max;
			}
			else
			{
				LogMessageById(LogLevel::Info, 99);
			}
			// The queue holds one packet. If setting it fails, the tablet is not marked opened.
			if (!t.queueSizeSet(t.context, 1))
			{
				return false;
			}
			LogMessageById(LogLevel::Info, 100);
			if (t.pressureSupported)
			{
				// Logged as maxPressure + 1, for example 1024 for a maximum of 1023.
				LogFormatted(101, Num(static_cast<uint32>(t.maxPressure + 1)));
			}
			t.opened = true;
			return true;
		}

		// The window from InitPentablet, kept so UpdatePentablet can reopen the tablet after a
		// device change.
		HWND g_tabletWindow = nullptr;

		void ResetTimers(Stopwatch* stopwatches, const int32 count)
		{
			for (int32 i = 0; i < count; ++i)
			{
				stopwatches[i].reset();
			}
		}

		void PollGamepad(GamepadState& g, const uint32 slot, const bool deviceChanged)
		{
			// The last frame's POV and buttons are saved before info is cleared for the new
			// reading.
			g.previousPov[0] = g.pov[0];
			g.previousPov[1] = g.pov[1];
			g.previousPov[2] = g.pov[2];
			g.previousPov[3] = g.pov[3];
			g.previousButtons = g.info.dwButtons;
			g.info = JOYINFOEX{};
			g.info.dwSize = sizeof(JOYINFOEX);
			g.info.dwFlags = JOY_RETURNALL;
			g.caps = JOYCAPSW{};

			// A slot that is not connected is queried only on a frame with a device-change notice,
			// and both the position call and the caps call must succeed.
			const bool polled = (g.connected || deviceChanged)
				&& ::joyGetPosEx(slot, &g.info) == JOYERR_NOERROR
				&& ::joyGetDevCapsW(slot, &g.caps, sizeof(JOYCAPSW)) == JOYERR_NOERROR;
			if (!polled)
			{
				// The change from connected to disconnected logs once and resets button and POV
				// timing.
				if (g.connected)
				{
					LogFormatted(114, Num(slot));
					ResetTimers(g.buttonStopwatches, 16);
					ResetTimers(g.povStopwatches, 4);
					g.connected = false;
					std::fill(std::begin(g.pov), std::end(g.pov), false);
				}
				return;
			}
			if (!g.connected)
			{
				LogGamepadConnected(slot, g.caps.szPname, g.caps.wNumButtons);
				g.connected = true;
			}
			const JOYCAPSW& c = g.caps;
			const JOYINFOEX& p = g.info;
			// X and Y are always scaled; axes the device lacks read 0.
			g.axes[0] = AxisValue(p.dwXpos, c.wXmin, c.wXmax);
			g.axes[1] = AxisValue(p.dwYpos, c.wYmin, c.wYmax);
			g.axes[2] = (c.wCaps & JOYCAPS_HASZ) ? AxisValue(p.dwZpos, c.wZmin, c.wZmax) : 0.0;
			g.axes[3] = (c.wCaps & JOYCAPS_HASR) ? AxisValue(p.dwRpos, c.wRmin, c.wRmax) : 0.0;
			g.axes[4] = (c.wCaps & JOYCAPS_HASU) ? AxisValue(p.dwUpos, c.wUmin, c.wUmax) : 0.0;
			g.axes[5] = (c.wCaps & JOYCAPS_HASV) ? AxisValue(p.dwVpos, c.wVmin, c.wVmax) : 0.0;
			// Only the low 16 buttons are timed.
			for (int32 b = 0; b < 16; ++b)
			{
				const uint32 mask = 1u << b;
				TimeButton((p.dwButtons & mask) != 0, (g.previousButtons & mask) != 0, g.buttonStopwatches[b], g.buttonDurations[b]);
			}
			// Without a POV hat, all four directions read false.
			if (!(c.wCaps & JOYCAPS_HASPOV))
			{
				std::fill(std::begin(g.pov), std::end(g.pov), false);
				return;
			}
			PovDirections(p.dwPOV, g.pov);
			for (int32 d = 0; d < 4; ++d)
			{
				TimeButton(g.pov[d], g.previousPov[d], g.povStopwatches[d], g.povDurations[d]);
			}
		}

		void PollXInput(XInputDevices& x, const uint32 user, const bool deviceChanged)
		{
			XInputState& s = x.users[user];
			// Taken before the early return, so a pad skipped this frame reports no button change.
			s.previousButtons = s.state.Gamepad.wButtons;
			if (!s.connected && !deviceChanged)
			{
				return;
			}
			// A failed read zeroes the state and resets button timing.
			if (x.getState(user, &s.state) != ERROR_SUCCESS)
			{
				if (s.connected)
				{
					LogFormatted(109, Num(user));
					s.connected = false;
				}
				ResetTimers(s.buttonStopwatches, 16);
				s.state = XINPUT_STATE{};
				return;
			}
			if (!s.connected)
			{
				LogFormatted(108, Num(user));
				s.connected = true;
			}
			for (int32 b = 0; b < 16; ++b)
			{
				const uint32 mask = 1u << b;
				TimeButton((s.state.Gamepad.wButtons & mask) != 0, (s.previousButtons & mask) != 0, s.buttonStopwatches[b], s.buttonDurations[b]);
			}
			// Triggers go from 0..255 to 0..1 before their dead zones, indices 0 and 1.
			s.leftTrigger = ApplyDeadZone(s.state.Gamepad.bLeftTrigger / 255.0, s.deadZones[0]);
			s.rightTrigger = ApplyDeadZone(s.state.Gamepad.bRightTrigger / 255.0, s.deadZones[1]);
			// Maps -32768 to -1 and 32767 to 1: (32767 + 0.5) * 2 / 65535 = 1.
			const auto stick = [](const SHORT v) { return (v + 0.5) * 2.0 / 65535.0; };
			s.leftThumbX = stick(s.state.Gamepad.sThumbLX);
			s.leftThumbY = stick(s.state.Gamepad.sThumbLY);
			ApplyDeadZone(s.leftThumbX, s.leftThumbY, s.deadZones[2]);
			s.rightThumbX = stick(s.state.Gamepad.sThumbRX);
			s.rightThumbY = stick(s.state.Gamepad.sThumbRY);
			ApplyDeadZone(s.rightThumbX, s.rightThumbY, s.deadZones[3]);
		}
	}

	double AxisValue(const uint32 p, const uint32 min, const uint32 max)
	{
		// Equal bounds would divide by zero, so such an axis reads 0.
		if (max == min)
		{
			return 0.0;
		}
		const double lo = min;
		const double hi = max;
		// The centre maps to 0 and the bounds to -1 and 1: with bounds 0 and 65535, p = 65535
		// gives (65535 - 32767.5) * 2 / 65535 = 1.
		return (p - (hi + lo) / 2.0) * 2.0 / (hi - lo);
	}

	void PovDirections(const uint32 v, bool directions[4])
	{
		// v is in hundredths of a degree. Each direction covers a range of angles, so a diagonal
		// sets two: 4500 sets indices 0 and 1, and the centred value 65535 sets none.
		directions[0] = v < 9000 || (27000 < v && v < 36001);
		directions[1] = 0 < v && v <= 17999;
		directions[2] = 9001 <= v && v <= 26999;
		directions[3] = 18001 <= v && v <= 35999;
	}

	double ApplyDeadZone(double x, const DeadZone& zone)
	{
		if (zone.type == DeadZoneType::None)
		{
			return x;
		}
		// Inside [-lower, lower] the value reads 0. Outside, it moves toward 0 by lower, is scaled
		// by upper - lower and is clamped: with lower 0.2 and upper 0.9, 0.55 becomes 0.35 / 0.7 =
		// 0.5.
		if (x < -zone.lower)
		{
			x += zone.lower;
		}
		else if (x > zone.lower)
		{
			x -= zone.lower;
		}
		else
		{
			return 0.0;
		}
		return std::clamp(x / (zone.upper - zone.lower), -1.0, 1.0);
	}

	void ApplyDeadZone(double& x, double& y, const DeadZone& zone)
	{
		if (zone.type == DeadZoneType::None)
		{
			return;
		}
		// Independent zones treat each axis alone.
		if (zone.type == DeadZoneType::Independent)
		{
			x = ApplyDeadZone(x, zone);
			y = ApplyDeadZone(y, zone);
			return;
		}
		// The squared length stands for the length: the zone is judged on it directly.
		const double m = x * x + y * y;
		const double e = ApplyDeadZone(m, zone);
		// f is 0 unless e is positive, so a stick inside the zone gives 0 on both axes. Otherwise
		// both axes scale by the same factor, which keeps the direction.
		const double f = e > 0.0 ? e / m * 1.001 : 0.0;
		x = std::clamp(x * f, -1.0, 1.0);
		y = std::clamp(y * f, -1.0, 1.0);
	}

	void InitPentablet(PentabletState& t, const HWND hWnd)
	{
		g_tabletWindow = hWnd;
		// The library is loaded only once; a later call only reopens the tablet.
		if (!t.module)
		{
			// The tablet driver installs it among the system's libraries; never the working folder's.
			t.module = ::LoadLibraryExW(L"Wintab32.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
			if (t.module)
			{
				t.info = reinterpret_cast<PentabletState::WTInfoFunc>(reinterpret_cast<void*>(::GetProcAddress(t.module, "WTInfoW")));
				t.close = reinterpret_cast<PentabletState::WTCloseFunc>(reinterpret_cast<void*>(::GetProcAddress(t.module, "WTClose")));
				t.open = reinterpret_cast<PentabletState::WTOpenFunc>(reinterpret_cast<void*>(::GetProcAddress(t.module, "WTOpenW")));
				t.queueSizeSet = reinterpret_cast<PentabletState::WTQueueSizeSetFunc>(reinterpret_cast<void*>(::GetProcAddress(t.module, "WTQueueSizeSet")));
				t.packetsGet = reinterpret_cast<PentabletState::WTPacketsGetFunc>(reinterpret_cast<void*>(::GetProcAddress(t.module, "WTPacketsGet")));
				// All five functions must be found, or the tablet counts as unavailable.
				t.loaded = t.info && t.close && t.open && t.queueSizeSet && t.packetsGet;
			}
		}
		// Tried even without the library; OpenPentablet then logs and returns false.
		OpenPentablet(t, hWnd);
	}

	void UpdatePentablet(PentabletState& t, const bool deviceChanged)
	{
		// A closed tablet is retried only on a frame with a device-change notice.
		if (deviceChanged && t.loaded && !t.opened)
		{
			OpenPentablet(t, g_tabletWindow);
		}
		if (!t.opened)
		{
			return;
		}
		wintab::Packet packet = {};
		// At most one packet is read per frame. With pressure support, 512 over a maximum of 1023
		// gives about 0.5.
		if (t.packetsGet(t.context, 1, &packet) > 0)
		{
			if (t.pressureSupported && t.maxPressure > 0)
			{
				t.pressure = static_cast<double>(packet.normalPressure) / t.maxPressure;
			}
			t.azimuth = packet.azimuth;
			t.altitude = packet.altitude;
		}
		else
		{
			// A frame with no new packet reads pressure and both angles as 0.
			t.pressure = 0.0;
			t.azimuth = 0;
			t.altitude = 0;
		}
	}

	void ClosePentablet(PentabletState& t)
	{
		if (t.context && t.close)
		{
			t.close(t.context);
		}
		t.context = nullptr;
		t.opened = false;
		if (t.module)
		{
			::FreeLibrary(t.module);
			t.module = nullptr;
		}
	}

	void InitGamepads(Array<GamepadState>& gamepads)
	{
		// The count is of joystick slots, not of connected devices; every slot gets a state and is
		// polled.
		const UINT slots = ::joyGetNumDevs();
		if (slots == 0)
		{
			LogMessageById(LogLevel::Info, 111);
			gamepads.clear();
			return;
		}
		LogFormatted(112, Num(slots));
		gamepads = Array<GamepadState>(slots);
		// Passing deviceChanged as true makes every slot be queried once at start.
		UpdateGamepads(gamepads, true);
	}

	void UpdateGamepads(Array<GamepadState>& gamepads, const bool deviceChanged)
	{
		for (size_t i = 0; i < gamepads.size(); ++i)
		{
			PollGamepad(gamepads[i], static_cast<uint32>(i), deviceChanged);
		}
	}

	void InitXInput(XInputDevices& x)
	{
		// Tries the newer XInput library first, then the older one.
		x.module = ::LoadLibraryW(L"xinput1_4.dll");
		if (!x.module)
		{
			x.module = ::LoadLibraryW(L"xinput9_1_0.dll");
		}
		if (!x.module)
		{
			LogMessageById(LogLevel::Info, 103);
			return;
		}
		x.getState = reinterpret_cast<XInputDevices::GetStateFunc>(reinterpret_cast<void*>(::GetProcAddress(x.module, "XInputGetState")));
		x.setState = reinterpret_cast<XInputDevices::SetStateFunc>(reinterpret_cast<void*>(::GetProcAddress(x.module, "XInputSetState")));
		x.getCapabilities = reinterpret_cast<XInputDevices::GetCapabilitiesFunc>(reinterpret_cast<void*>(::GetProcAddress(x.module, "XInputGetCapabilities")));
		// All three functions are needed; otherwise XInput stays unloaded, and UpdateXInput and
		// vibration do nothing.
		if (!x.getState || !x.setState || !x.getCapabilities)
		{
			LogMessageById(LogLevel::Info, 107);
			return;
		}
		x.loaded = true;
		LogMessageById(LogLevel::Info, 106);
		// First poll of all four users, run as if a device had changed.
		UpdateXInput(x, true);
	}

	void UpdateXInput(XInputDevices& x, const bool deviceChanged)
	{
		if (!x.loaded)
		{
			return;
		}
		for (uint32 u = 0; u < 4; ++u)
		{
			PollXInput(x, u, deviceChanged);
		}
	}

	void ShutdownXInput(XInputDevices& x)
	{
		// The library stays mapped for the rest of the process: its own device-watching
		// thread can still be running, and unloading the code under it crashes the process.
		x.module = nullptr;
		x.loaded = false;
	}
}

/*
 * Gathers each frame's input for the game thread. The window procedure's UI-thread callbacks hand
 * over wheel steps, device-change notices, touches and typed characters through atomics or
 * mutex-guarded buffers, and update takes them in one pass together with polled keyboard, cursor,
 * tablet and pad state. The keyboard runs first, then the characters, the devices and the mouse,
 * and the touch and off-client rules edit the fresh key array last. Cursor positions are mapped
 * through the inverse of the transform built by pushTransform, popTransform and setTransform,
 * which re-map them at once when the transform changes.
 */
#include "engine/core/input/CInput.h"
#include <cstring>
#include "engine/core/engine/BrixEngine.h"
#include "engine/core/input/InputDevices.h"
#include "engine/core/logger/Logger.h"
#include "engine/core/time/Time.h"
#include "engine/core/window/IBrixWindow.h"
#include "engine/core/window/Window.h"

namespace brx
{
	namespace
	{
		// Handed over by the window procedure, taken by exchange in update.
		std::atomic<int32> g_wheel{ 0 };

		std::atomic<int32> g_wheelH{ 0 };

		// Counts device-change notices; update only asks whether any arrived, so several between
		// frames count as one.
		std::atomic<int32> g_deviceChanges{ 0 };

		// The keys of the any-key tests, in the order downKeys lists them.
		constexpr uint8 AnyKeyList[] = {
			0x03, 0x08, 0x09, 0x0C, 0x0D, 0x10, 0x11, 0x12, 0x13, 0x1B, 0x20,
			0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x27, 0x28, 0x2A, 0x2D, 0x2E,
			0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5,
			0x30, 0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37, 0x38, 0x39,
			0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49, 0x4A, 0x4B, 0x4C, 0x4D,
			0x4E, 0x4F, 0x50, 0x51, 0x52, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58, 0x59, 0x5A,
			0x60, 0x61, 0x62, 0x63, 0x64, 0x65, 0x66, 0x67, 0x68, 0x69, 0x6A, 0x6B, 0x6C, 0x6D, 0x6E, 0x6F,
			0x90,
			0x70, 0x71, 0x72, 0x73, 0x74, 0x75, 0x76, 0x77, 0x78, 0x79, 0x7A, 0x7B,
			0xBA, 0xBB, 0xBC, 0xBD, 0xBE, 0xBF, 0xC0,
			0xDB, 0xDC, 0xDD, 0xDE, 0xE2,
			0xB0, 0xB1, 0xB2, 0xB3,
		};

		// Pins the list's length, so a key added or dropped without updating the count fails to
		// compile.
		static_assert(sizeof(AnyKeyList) == 109);

		// Used only by the off-client rule in update.
		constexpr uint8 MouseButtons[] = { VK_LBUTTON, VK_RBUTTON, VK_MBUTTON, VK_XBUTTON1, VK_XBUTTON2 };

		[[nodiscard]] Point ToClient(const HWND hWnd, const Point& screen)
		{
			POINT p = { screen.x, screen.y };
			::ScreenToClient(hWnd, &p);
			return Point(static_cast<int32>(p.x), static_cast<int32>(p.y));
		}

		// Applies m to p as a row vector: x' = x*_11 + y*_21 + _31 and y' = x*_12 + y*_22 + _32,
		// with the inputs passing through float first.
		[[nodiscard]] Vec2 MapPoint(const Mat3x2& m, const Point& p)
		{
			const float x = static_cast<float>(p.x);
			const float y = static_cast<float>(p.y);
			return Vec2(x * m._11 + y * m._21 + m._31, x * m._12 + y * m._22 + m._32);
		}

		// Integer halves truncate toward zero: (10,20) and (13,24) give (11,22).
		[[nodiscard]] Point Midpoint(const Point& a, const Point& b)
		{
			return Point((a.x + b.x) / 2, (a.y + b.y) / 2);
		}
	}

	namespace detail
	{
		void PopTransform(Array<Mat3x2>& stack, Mat3x2& product)
		{
			if (stack.empty())
			{
				return;
			}
			stack.pop_back();
			// The product is rebuilt from identity over the remaining entries in push order.
			product = Mat3x2::Identity();
			for (const Mat3x2& m : stack)
			{
				product = product * m;
			}
		}

		void TimeButton(const bool now, const bool before, Stopwatch& stopwatch, int32& duration)
		{
			if (now && before)
			{
				duration = static_cast<int32>(stopwatch.ms());
			}
			else if (now)
			{
				// A fresh press restarts timing and reports 0 for its first frame.
				stopwatch.start();
				duration = 0;
			}
			else if (before)
			{
				stopwatch.reset();
			}
		}

		void AppendCodePoint(String& text, const uint32 codePoint)
		{
			// For U+1F600, v is 0xF600, which gives 0xD83D then 0xDE00. Code points above U+10FFFF
			// append nothing.
			if (codePoint > 0xFFFF && codePoint <= 0x10FFFF)
			{
				const uint32 v = codePoint - 0x10000;
				text.push_back(static_cast<wchar_t>(0xD800 + (v >> 10)));
				text.push_back(static_cast<wchar_t>(0xDC00 + (v & 0x3FF)));
			}
			else if (codePoint <= 0xFFFF)
			{
				// Values up to U+FFFF go in as one unit as they are, surrogate values included.
				text.push_back(static_cast<wchar_t>(codePoint));
			}
		}

		void ChoosePrimaryTouch(Optional<uint32>& primary, const TOUCHINPUT* touches, const uint32 count)
		{
			// The primary touch ends with its own up event, whatever order the records come in.
			for (uint32 i = 0; i < count; ++i)
			{
				const bool up = (touches[i].dwFlags & TOUCHEVENTF_UP) != 0;
				if (primary && *primary == touches[i].dwID)
				{
					if (up)
					{
						primary.reset();
					}
				}
				else if (!primary && !up)
				{
					// Once the primary has been cleared, a later non-up record in the same batch
					// can become the new primary.
					primary = static_cast<uint32>(touches[i].dwID);
				}
			}
		}
	}

	CInput::CInput()
	{
		// The ray's start value. init sets the same one, and getMouseRay returns it unchanged.
		m_mouse.ray = Ray{ Vec3(0.0, 4.0, -16.0), Vec3(0.0, 0.0, 1.0) };
	}

	CInput::~CInput()
	{
		detail::ShutdownXInput(m_xInput);
		detail::ClosePentablet(m_pentablet);
	}

	bool CInput::init()
	{
		// Needs the engine's window already created; its handle serves all later client mapping
		// and thread attachment.
		m_hWnd = BrixEngine::GetWindow()->getHandle();

		POINT cursor = {};
		::GetCursorPos(&cursor);
		// Current and previous positions start equal, so the first frame reports no movement.
		m_mouse.screenPos = m_mouse.previousScreenPos = Point(static_cast<int32>(cursor.x), static_cast<int32>(cursor.y));
		m_mouse.clientPos = m_mouse.previousClientPos = ToClient(m_hWnd, m_mouse.screenPos);
		m_mouse.ray = Ray{ Vec3(0.0, 4.0, -16.0), Vec3(0.0, 0.0, 1.0) };

		detail::InitPentablet(m_pentablet, m_hWnd);
		detail::InitGamepads(m_gamepads);
		detail::InitXInput(m_xInput);

		// Only a multi-input digitizer gets the window registered for touch messages; the log
		// message tells which case ran.
		if (::GetSystemMetrics(SM_DIGITIZER) & NID_MULTI_INPUT)
		{
			detail::LogMessageById(LogLevel::Info, 117);
			m_mouse.multiTouch = true;
			::RegisterTouchWindow(m_hWnd, TWF_WANTPALM);
		}
		else
		{
			detail::LogMessageById(LogLevel::Info, 118);
		}
		return true;
	}

	bool CInput::update()
	{
		// Done in update rather than in init because the attach is made for the calling thread,
		// which here is the game thread.
		if (!m_attached)
		{
			// The game thread reads the keyboard state of the window's thread.
			const DWORD windowThread = ::GetWindowThreadProcessId(m_hWnd, nullptr);
			if (windowThread != ::GetCurrentThreadId() && !::AttachThreadInput(windowThread, ::GetCurrentThreadId(), TRUE))
			{
				detail::LogMessageById(LogLevel::Fail, 121);
			}
			// Set even when the attach fails, so it is tried only once.
			m_attached = true;
		}
		// One exchange per frame, so all three device updates see the same answer, and notices
		// that arrive later count for the next frame.
		const bool deviceChanged = g_deviceChanges.exchange(0) != 0;

		updateKeyboard();
		{
			std::lock_guard lock(m_charMutex);
			// Characters typed since the last update become this frame's getChars result. The
			// clear is needed because a moved-from string's contents are unspecified.
			m_previousChars = std::move(m_chars);
			m_chars.clear();
		}
		detail::UpdatePentablet(m_pentablet, deviceChanged);
		detail::UpdateGamepads(m_gamepads, deviceChanged);
		detail::UpdateXInput(m_xInput, deviceChanged);
		updateMouse();

		bool touching = false;
		{
			std::lock_guard lock(m_mouse.touchMutex);
			touching = m_mouse.primaryTouchId.has_value();
		}
		if (touching)
		{
			// A held primary touch reads as the left button. This runs after updateKeyboard, so
			// the polled key state cannot overwrite it.
			m_keyboard.current[VK_LBUTTON] = 1;
		}
		if (!m_mouse.onClient)
		{
			// A press that starts outside the client area is not the application's.
			for (const uint8 code : MouseButtons)
			{
				// Only a press that is new this frame is cleared. A button already down stays
				// held, so a drag that leaves the client area keeps going.
				if (m_keyboard.current[code] && !m_keyboard.previous[code])
				{
					m_keyboard.current[code] = 0;
				}
			}
		}
		return true;
	}

	void CInput::updateKeyboard()
	{
		KeyboardState& k = m_keyboard;
		// The last frame's state becomes previous before current is cleared and refilled.
		std::memcpy(k.previous, k.current, sizeof(k.current));
		std::memset(k.current, 0, sizeof(k.current));

		// Without focus every key reads as up, and no stopwatch is touched.
		if (Window::IsFocused())
		{
			BYTE keys[256] = {};
			if (!::GetKeyboardState(keys))
			{
				Logger::WriteLiteral(LogLevel::Fail, L"Failed: GetKeyboardState()");
				// A failed read counts as every key up.
				std::memset(keys, 0, sizeof(keys));
			}
			for (int32 i = 0; i < 256; ++i)
			{
				// Only the high bit, GetKeyboardState's key-down bit, is kept.
				k.current[i] = (keys[i] & 0x80) ? 1 : 0;
				detail::TimeButton(k.current[i] != 0, k.previous[i] != 0, k.stopwatches[i], k.pressedDuration[i]);
			}
		}

		k.downKeys.clear();
		k.anyClicked = k.anyPressed = k.anyReleased = false;
		for (const uint8 code : AnyKeyList)
		{
			const bool now = k.current[code] != 0;
			const bool before = k.previous[code] != 0;
			// A key is listed in downKeys when it is down now or was down in the previous frame,
			// so a key just released is still listed that frame.
			if (!now && !before)
			{
				continue;
			}
			k.downKeys.push_back(code);
			k.anyClicked |= now && !before;
			k.anyPressed |= now;
			k.anyReleased |= before && !now;
		}
	}

	void CInput::updateMouse()
	{
		MouseState& m = m_mouse;
		// Taken and zeroed in one step, so no wheel step from the UI thread is lost or counted
		// twice.
		m.wheel = g_wheel.exchange(0);
		m.wheelH = g_wheelH.exchange(0);
		m.previousClientPos = m.clientPos;
		m.previousScreenPos = m.screenPos;

		// The last frame's touches only supply each current touch's previous positions, matched by
		// id; a new id gets none.
		Array<Touch> lastTouches = std::move(m.touches);
		m.touches.clear();

		bool touched = false;
		{
			std::lock_guard lock(m.touchMutex);
			if (m.primaryTouchId)
			{
				touched = true;
				for (const TouchPoint& point : m.touchPoints)
				{
					// The cursor follows the primary touch. If that id has no point in the latest
					// message, the positions keep last frame's values.
					if (point.id == *m.primaryTouchId)
					{
						m.screenPos = point.screenPos;
						m.clientPos = point.clientPos;
					}
					Touch touch{ point.clientPos, point.screenPos, none, none, point.id };
					for (const Touch& last : lastTouches)
					{
						if (last.id == point.id)
						{
							touch.previousClientPos = last.clientPos;
							touch.previousScreenPos = last.screenPos;
							break;
						}
					}
					m.touches.push_back(touch);
				}
			}
		}

		if (touched)
		{
			m.intermediateClientPos = Midpoint(m.clientPos, m.previousClientPos);
		}
		else
		{
			POINT cursor = {};
			::GetCursorPos(&cursor);
			m.screenPos = Point(static_cast<int32>(cursor.x), static_cast<int32>(cursor.y));
			m.clientPos = ToClient(m_hWnd, m.screenPos);

			MOUSEMOVEPOINT query = {};
			// GetMouseMovePointsEx takes coordinates in 16 bits.
			query.x = cursor.x & 0xFFFF;
			query.y = cursor.y & 0xFFFF;
			MOUSEMOVEPOINT points[2] = {};
			// The history comes newest first: points[0] matches the query, and points[1] is the
			// point recorded before it.
			const int found = ::GetMouseMovePointsEx(sizeof(MOUSEMOVEPOINT), &query, points, 2, GMMP_USE_DISPLAY_POINTS);
			if (found == 2)
			{
				// The int16 casts bring back the negative coordinates of screens left of or above
				// the primary one.
				const Point older = ToClient(m_hWnd, Point(static_cast<int32>(static_cast<int16>(points[1].x)), static_cast<int32>(static_cast<int16>(points[1].y))));
				// If that older point equals last frame's position, the intermediate position
				// keeps its earlier value.
				if (older != m.previousClientPos)
				{
					m.intermediateClientPos = older;
				}
			}
			else
			{
				// With fewer than two history points, the midpoint is used instead.
				m.intermediateClientPos = Midpoint(m.clientPos, m.previousClientPos);
			}
		}

		// Mapping comes before the on-client test and the ray, but the test itself uses the
		// unmapped client position.
		mapPositions();
		m.onClient = Window::ClientRect().contains(m.clientPos);
		m.ray = getMouseRay();
	}

	void CInput::mapPositions()
	{
		MouseState& m = m_mouse;
		m.posF = MapPoint(m.inverseTransform, m.clientPos);
		m.pos = Point(m.posF.x, m.posF.y);
		m.previousPosF = MapPoint(m.inverseTransform, m.previousClientPos);
		m.previousPos = Point(m.previousPosF.x, m.previousPosF.y);
		m.intermediatePosF = MapPoint(m.inverseTransform, m.intermediateClientPos);
		m.intermediatePos = Point(m.intermediatePosF.x, m.intermediatePosF.y);
	}

	void CInput::applyTransform(const Mat3x2& transform)
	{
		// The comparison is bytewise, so 0.0 and -0.0 count as different. An unchanged transform
		// skips the inverse and the remapping.
		if (std::memcmp(&transform, &m_mouse.transform, sizeof(Mat3x2)) == 0)
		{
			return;
		}
		m_mouse.transform = transform;
		m_mouse.inverseTransform = transform.inverse();
		mapPositions();
	}

	void CInput::pushTransform(const Mat3x2& transform)
	{
		m_transformStack.push_back(transform);
		// The new transform multiplies on the right of the accumulated product.
		m_transform = m_transform * transform;
		applyTransform(m_transform);
	}

	void CInput::popTransform()
	{
		detail::PopTransform(m_transformStack, m_transform);
		applyTransform(m_transform);
	}

	void CInput::setTransform(const Mat3x2& transform)
	{
		// The stack is emptied, so a popTransform right after this changes nothing.
		m_transformStack.clear();
		m_transform = transform;
		applyTransform(m_transform);
	}

	Ray CInput::getMouseRay()
	{
		// The picking ray needs the 3D renderer's camera; until it exists the ray keeps
		// its start value.
		return m_mouse.ray;
	}

	void CInput::onWheel(const int32 step)
	{
		// Only steps of exactly +1 or -1 count; any other value is ignored.
		if (step == 1)
		{
			++g_wheel;
		}
		else if (step == -1)
		{
			--g_wheel;
		}
	}

	void CInput::onWheelH(const int32 step)
	{
		if (step == 1)
		{
			++g_wheelH;
		}
		else if (step == -1)
		{
			--g_wheelH;
		}
	}

	void CInput::onTouch(const TOUCHINPUT* touches, const uint32 count)
	{
		std::lock_guard lock(m_mouse.touchMutex);
		// Each message replaces the whole point list, and the primary is settled before the points
		// are stored.
		m_mouse.touchPoints.clear();
		detail::ChoosePrimaryTouch(m_mouse.primaryTouchId, touches, count);
		for (uint32 i = 0; i < count; ++i)
		{
			// TOUCHINPUT coordinates are in hundredths of a screen pixel, so 12345 becomes 123.
			const Point screen(static_cast<int32>(touches[i].x / 100), static_cast<int32>(touches[i].y / 100));
			m_mouse.touchPoints.push_back(TouchPoint{ ToClient(m_hWnd, screen), screen, static_cast<uint32>(touches[i].dwID) });
		}
	}

	void CInput::onDeviceChange()
	{
		++g_deviceChanges;
	}

	void CInput::onChar(const uint32 codePoint)
	{
		std::lock_guard lock(m_charMutex);
		detail::AppendCodePoint(m_chars, codePoint);
	}

	String CInput::getChars()
	{
		// A copy of what the last update moved over.
		return m_previousChars;
	}

	void CInput::setXInputVibration(const int32 user, const int32 leftMotor, const int32 rightMotor)
	{
		// Does nothing before XInput is loaded or for a user outside 0 to 3.
		if (!m_xInput.loaded || user < 0 || user > 3)
		{
			return;
		}
		XINPUT_VIBRATION vibration = {};
		// Only the low 16 bits are kept: 70000 becomes 4464 and 65536 becomes 0.
		vibration.wLeftMotorSpeed = static_cast<WORD>(leftMotor & 0xFFFF);
		vibration.wRightMotorSpeed = static_cast<WORD>(rightMotor & 0xFFFF);
		m_xInput.setState(static_cast<DWORD>(user), &vibration);
	}

	bool CInput::setXInputDeadZone(const int32 user, const int32 index, const DeadZone& deadZone)
	{
		if (user < 0 || user > 3 || index < 0 || index > 3)
		{
			Logger::Write(LogLevel::Fail, L"setXInputDeadZone: user " + std::to_wstring(user) + L" or index " + std::to_wstring(index) + L" is outside 0 to 3");
			return false;
		}
		// Indices 0 and 1 are the left and right triggers, and 2 and 3 the left and right sticks,
		// as PollXInput reads them.
		m_xInput.users[user].deadZones[index] = deadZone;
		return true;
	}
}

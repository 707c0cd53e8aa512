/*
 * Drives the started engine's input path end to end. Keys and buttons go in through SendInput,
 * while wheel, character and touch data go in as posted messages or direct onTouch calls. Each
 * frame() pumps the messages and takes the snapshot that Key edges, keyboard and mouse state, and
 * the static Input and Mouse helpers then read. The device tests run with nothing connected and
 * check pen tablet, gamepad and XInput reads and the validation of dead zones. The remaining tests
 * cover the pure detail helpers for axes, POV, dead zones, UTF-16 and the transform stack.
 */
#include <gtest/gtest.h>
#include <windows.h>
#include "engine/core/engine/BrixEngine.h"
#include "engine/core/input/CInput.h"
#include "engine/core/input/Input.h"
#include "engine/core/input/InputDevices.h"
#include "engine/core/input/Key.h"
#include "engine/core/window/IBrixWindow.h"
#include "tests/core/engine/EngineFixture.h"
#include "tests/core/input/InputFixture.h"
#include "tests/support/LogCapture.h"

namespace brx
{
	namespace
	{
		using ShownWindow = test::ShownWindowTest;

		// The three edge flags of a Key, kept together so one comparison checks them all.
		struct Edges
		{
			bool clicked;

			bool pressed;

			bool released;

			bool operator==(const Edges&) const = default;
		};

		[[nodiscard]] Edges EdgesOf(const Key& key)
		{
			return { key.clicked(), key.pressed(), key.released() };
		}

		// gtest finds this by argument lookup to print an Edges value when a check fails.
		void PrintTo(const Edges& e, std::ostream* os)
		{
			*os << "{clicked " << e.clicked << ", pressed " << e.pressed << ", released " << e.released << "}";
		}
	}

	TEST_F(ShownWindow, KeyReachesTheSnapshotAFrameLaterAsClickedPressedReleased)
	{
		// SendInput reaches only the window in front, so the key checks below depend on it.
		ASSERT_TRUE(::GetForegroundWindow() == m_hWnd) << "the window must be in front to get keys";
		const Key keyA{ 'A' };
		EXPECT_EQ(EdgesOf(keyA), (Edges{ false, false, false }));

		sendKey('A', true);
		EXPECT_EQ(EdgesOf(keyA), (Edges{ false, false, false })) << "nothing changes between updates";
		frame();
		// The frame the key goes down, it is both clicked and pressed.
		EXPECT_EQ(EdgesOf(keyA), (Edges{ true, true, false }));
		const KeyboardState& keyboard = BrixEngine::GetInput()->getKeyboard();
		EXPECT_TRUE(keyboard.anyClicked);
		// The held duration starts at 0 on the frame the key goes down.
		EXPECT_EQ(keyboard.pressedDuration['A'], 0);
		ASSERT_EQ(keyboard.downKeys.size(), 1u);
		EXPECT_EQ(keyboard.downKeys[0], 'A');

		::Sleep(30);
		frame();
		EXPECT_EQ(EdgesOf(keyA), (Edges{ false, true, false }));
		// After 30 ms of sleep plus the frame's own pumping, the duration is at least 20.
		EXPECT_GE(keyboard.pressedDuration['A'], 20);
		EXPECT_FALSE(keyboard.anyClicked);
		EXPECT_TRUE(keyboard.anyPressed);

		sendKey('A', false);
		frame();
		EXPECT_EQ(EdgesOf(keyA), (Edges{ false, false, true }));
		EXPECT_TRUE(keyboard.anyReleased);
		const int32 held = keyboard.pressedDuration['A'];
		EXPECT_GE(held, 20) << "the duration stays after the release";

		frame();
		EXPECT_EQ(EdgesOf(keyA), (Edges{ false, false, false }));
		EXPECT_TRUE(keyboard.downKeys.empty());
		// After the release the duration stays frozen at the held value.
		EXPECT_EQ(keyboard.pressedDuration['A'], held);
	}

	TEST_F(ShownWindow, KeyPressedAndReleasedBetweenTwoFramesIsNeverSeen)
	{
		sendKey(VK_SPACE, true);
		sendKey(VK_SPACE, false);
		frame();
		// The snapshot samples the state at each frame, so a press and release that both land
		// before one frame leave no edge.
		EXPECT_EQ(EdgesOf(Key{ VK_SPACE }), (Edges{ false, false, false }));
	}

	TEST_F(ShownWindow, MouseButtonsAndPositionInsideAndOutsideTheClientArea)
	{
		moveTo(Point(100, 60));
		frame();
		const MouseState& mouse = BrixEngine::GetInput()->getMouse();
		EXPECT_EQ(mouse.clientPos, Point(100, 60));
		EXPECT_TRUE(mouse.onClient);
		EXPECT_EQ(Mouse::Pos(), Point(100, 60));

		sendMouse(MOUSEEVENTF_LEFTDOWN);
		frame();
		EXPECT_EQ(EdgesOf(MouseL), (Edges{ true, true, false }));

		// Dragging out of the window keeps the button pressed.
		moveTo(Point(-30, -30));
		frame();
		EXPECT_FALSE(mouse.onClient);
		// Outside the client area the button is still pressed, but it is no longer a new click.
		EXPECT_EQ(EdgesOf(MouseL), (Edges{ false, true, false }));
		sendMouse(MOUSEEVENTF_LEFTUP);
		frame();
		EXPECT_EQ(EdgesOf(MouseL), (Edges{ false, false, true }));

		// A press that starts outside is not seen at all. It lands on a window of this
		// thread beside the main window, so this thread's key state does see it.
		POINT origin = { 0, 0 };
		::ClientToScreen(m_hWnd, &origin);
		// This 50 by 50 popup spans client coordinates -60 to -10, so the point (-35, -35) lands
		// on it. Being no-activate and topmost, it takes clicks without taking the focus.
		const HWND beside = ::CreateWindowExW(WS_EX_NOACTIVATE | WS_EX_TOPMOST, L"STATIC", L"", WS_POPUP | WS_VISIBLE,
			origin.x - 60, origin.y - 60, 50, 50, nullptr, nullptr, nullptr, nullptr);
		ASSERT_NE(beside, nullptr);
		moveTo(Point(-35, -35));
		frame();
		sendMouse(MOUSEEVENTF_RIGHTDOWN);
		frame();
		EXPECT_TRUE(::GetKeyState(VK_RBUTTON) & 0x8000) << "the press reached this thread";
		EXPECT_FALSE(mouse.onClient);
		// The press began outside the client area, so the input snapshot ignores it.
		EXPECT_EQ(EdgesOf(MouseR), (Edges{ false, false, false }));
		sendMouse(MOUSEEVENTF_RIGHTUP);
		frame();
		::DestroyWindow(beside);
	}

	TEST_F(ShownWindow, WheelStepsCountPerMessageAndLastOneFrame)
	{
		const struct
		{
			UINT message;

			int32 delta;
		} notches[] = {
			{ WM_MOUSEWHEEL, -120 },
			{ WM_MOUSEWHEEL, -240 },
			{ WM_MOUSEWHEEL, 120 },
			{ WM_MOUSEWHEEL, -1 },
			{ WM_MOUSEHWHEEL, 120 },
			{ WM_MOUSEHWHEEL, 0 },
			{ WM_MOUSEHWHEEL, -120 },
			{ WM_MOUSEHWHEEL, -120 },
		};
		for (const auto& n : notches)
		{
			::PostMessageW(m_hWnd, n.message, MAKEWPARAM(0, static_cast<WORD>(static_cast<int16>(n.delta))), 0);
		}
		frame();
		const MouseState& mouse = BrixEngine::GetInput()->getMouse();
		// The four vertical messages net to 2, and the value lasts for one frame only.
		EXPECT_EQ(mouse.wheel, 2);
		EXPECT_EQ(Mouse::Wheel(), 2);
		EXPECT_EQ(mouse.wheelH, 0);
		frame();
		EXPECT_EQ(mouse.wheel, 0);
	}

	TEST_F(ShownWindow, TypedCharactersAreReadTheFrameAfterAndAstralOnesAsSurrogates)
	{
		::PostMessageW(m_hWnd, WM_CHAR, L'k', 0);
		::PostMessageW(m_hWnd, WM_CHAR, 0x3042, 0);
		::PostMessageW(m_hWnd, WM_UNICHAR, 0x1F600, 0);
		::PostMessageW(m_hWnd, WM_UNICHAR, UNICODE_NOCHAR, 0);
		EXPECT_EQ(Input::GetChars(), String());
		frame();
		// U+1F600 arrives in one WM_UNICHAR and is stored as the surrogate pair D83D DE00;
		// UNICODE_NOCHAR adds nothing.
		EXPECT_EQ(Input::GetChars(), String(L"k\x3042\xD83D\xDE00"));
		frame();
		EXPECT_EQ(Input::GetChars(), String());
	}

	TEST_F(ShownWindow, CursorTransformsMapTheClientPosition)
	{
		moveTo(Point(200, 100));
		frame();
		const MouseState& mouse = BrixEngine::GetInput()->getMouse();
		EXPECT_EQ(mouse.posF, Vec2(200, 100));

		Mouse::PushTransform(Mat3x2::Scale(2.0f));
		// The transform maps the cursor through its inverse: 200/2 = 100 and 100/2 = 50.
		EXPECT_EQ(Mouse::PosF(), Vec2(100, 50));
		Mouse::PushTransform(Mat3x2::Translate(10.0f, 20.0f));
		// The product is (2,0,0,2,10,20), so x = (200-10)/2 = 95 and y = (100-20)/2 = 40.
		EXPECT_EQ(Mouse::PosF(), Vec2(95, 40));
		EXPECT_EQ(Mouse::GetTransform(), Mat3x2(2, 0, 0, 2, 10, 20));
		Mouse::PopTransform();
		EXPECT_EQ(Mouse::PosF(), Vec2(100, 50));
		Mouse::PopTransform();
		EXPECT_EQ(Mouse::PosF(), Vec2(200, 100));
		Mouse::PopTransform();
		// Popping an empty stack leaves the identity in place.
		EXPECT_EQ(Mouse::PosF(), Vec2(200, 100));

		Mouse::PushTransform(Mat3x2::Scale(4.0f));
		Mouse::SetTransform(Mat3x2::Translate(-50.0f, 0.0f));
		// Set replaces the whole stack with the translate, so 200 + 50 = 250.
		EXPECT_EQ(Mouse::Pos(), Point(250, 100));
		Mouse::PopTransform();
		EXPECT_EQ(Mouse::Pos(), Point(250, 100)) << "set clears the stack, so nothing is left to pop";
	}

	TEST_F(ShownWindow, PrimaryTouchDrivesTheCursorAndTheLeftButton)
	{
		// Touch data is fed straight into CInput through onTouch rather than through real touch
		// messages.
		CInput* const input = static_cast<CInput*>(BrixEngine::GetInput());
		POINT origin = { 0, 0 };
		::ClientToScreen(m_hWnd, &origin);
		const auto touch = [&](const DWORD id, const LONG x, const LONG y, const DWORD flags) {
			TOUCHINPUT t = {};
			// Touch coordinates are in hundredths of a screen pixel; the extra 99 checks that
			// 40.99 still maps to pixel 40.
			t.x = (origin.x + x) * 100 + 99;
			t.y = (origin.y + y) * 100;
			t.dwID = id;
			t.dwFlags = flags;
			return t;
		};
		const TOUCHINPUT down[] = { touch(7, 40, 50, TOUCHEVENTF_DOWN) };
		input->onTouch(down, 1);
		frame();
		const MouseState& mouse = input->getMouse();
		EXPECT_EQ(mouse.clientPos, Point(40, 50));
		EXPECT_TRUE(MouseL.pressed());
		ASSERT_EQ(mouse.touches.size(), 1u);
		EXPECT_FALSE(mouse.touches[0].previousClientPos.has_value());

		// A second finger moves; the first stays primary and its touch remembers where it was.
		const TOUCHINPUT move[] = { touch(9, 300, 300, TOUCHEVENTF_DOWN), touch(7, 44, 52, TOUCHEVENTF_MOVE) };
		input->onTouch(move, 2);
		frame();
		EXPECT_EQ(mouse.clientPos, Point(44, 52));
		ASSERT_EQ(mouse.touches.size(), 2u);
		// Entries follow the order given in move, so index 1 is finger 7, which remembers its
		// earlier (40, 50).
		EXPECT_EQ(mouse.touches[1].previousClientPos, Point(40, 50));

		const TOUCHINPUT up[] = { touch(9, 300, 300, TOUCHEVENTF_MOVE), touch(7, 44, 52, TOUCHEVENTF_UP) };
		input->onTouch(up, 2);
		frame();
		EXPECT_FALSE(mouse.primaryTouchId.has_value());
		// Lifting the primary finger clears the primary id and releases the left button, though
		// finger 9 is still down.
		EXPECT_FALSE(MouseL.pressed());
	}

	TEST(InputDevices, NothingConnectedGivesAnEmptySetAndMissingDevicesReadReleased)
	{
		test::TestEngine engine(false);
		test::LogCapture log;
		PentabletState tablet;
		// The tablet is initialised with no window.
		detail::InitPentablet(tablet, nullptr);
		// Either no tablet library at all, or one without a tablet behind it.
		EXPECT_FALSE(tablet.opened);
		// Which message id is logged depends on whether a tablet library was loaded at all.
		EXPECT_TRUE(tablet.loaded ? log.contains(L"#97") : log.contains(L"#96"));
		detail::UpdatePentablet(tablet, true);
		EXPECT_EQ(tablet.pressure, 0.0);
		detail::ClosePentablet(tablet);

		// Every key here belongs to a device that is not connected, so it reads as released.
		// XInput(4) is beyond users 0 to 3 and gets index 255.
		for (const Key key : { Gamepad(0).button(0), Gamepad(0).povUp(), XInput(4).buttonA(), Key(1, 255, 3), Key(2, 255, 12) })
		{
			EXPECT_EQ(EdgesOf(key), (Edges{ false, false, false }));
		}
		EXPECT_EQ(XInput(4).index(), 255);
		EXPECT_EQ(XInput(3).buttonY(), Key(2, 3, 15));
	}

	TEST(InputDevices, DeadZoneUserAndIndexOutsideTheControllersAreRejected)
	{
		test::LogCapture log;
		CInput input;
		const DeadZone zone{ 0.2, 1.0, DeadZoneType::Independent };
		// User 3 and index 3 are the highest accepted; 4, negatives and large values are rejected.
		EXPECT_TRUE(input.setXInputDeadZone(3, 3, zone));
		EXPECT_EQ(input.getXInput().users[3].deadZones[3].lower, 0.2);
		for (const auto& [user, index] : { std::pair{ 4, 0 }, { -1, 0 }, { 0, 4 }, { 0, -1 }, { 100000, 100000 } })
		{
			EXPECT_FALSE(input.setXInputDeadZone(user, index, zone)) << user << ", " << index;
		}
		// Vibration before the library is loaded does nothing.
		input.setXInputVibration(0, 65535, 65535);
	}

	TEST(InputDevices, AxisPovAndDeadZoneMapping)
	{
		// The axis maps min..max onto -1..1: 2*32767/65535 - 1 = -1/65535, about -0.0000152590.
		EXPECT_NEAR(detail::AxisValue(32767, 0, 65535), -0.0000152590, 1e-9);
		EXPECT_EQ(detail::AxisValue(0, 0, 65535), -1.0);
		EXPECT_EQ(detail::AxisValue(65535, 0, 65535), 1.0);
		// When min equals max the result is 0, with no division.
		EXPECT_EQ(detail::AxisValue(5, 7, 7), 0.0);

		const struct
		{
			uint32 pov;

			bool up, right, down, left;
		} povs[] = {
			{ 0, true, false, false, false },
			{ 4500, true, true, false, false },
			{ 9000, false, true, false, false },
			{ 13500, false, true, true, false },
			{ 18000, false, false, true, false },
			{ 27000, false, false, false, true },
			{ 31500, true, false, false, true },
			{ 65535, false, false, false, false },
		};
		for (const auto& p : povs)
		{
			bool d[4] = {};
			// The POV value is in hundredths of a degree clockwise from up, so 4500 gives up and
			// right; 65535 means centred and gives no direction.
			detail::PovDirections(p.pov, d);
			EXPECT_EQ(d[0], p.up) << p.pov;
			EXPECT_EQ(d[1], p.right) << p.pov;
			EXPECT_EQ(d[2], p.down) << p.pov;
			EXPECT_EQ(d[3], p.left) << p.pov;
		}

		const DeadZone independent{ 0.2, 1.0, DeadZoneType::Independent };
		EXPECT_EQ(detail::ApplyDeadZone(0.1, independent), 0.0);
		// Independent: (0.6 - 0.2) / (1.0 - 0.2) = 0.5, with the sign kept and anything under 0.2
		// zeroed; a default DeadZone passes the value through.
		EXPECT_NEAR(detail::ApplyDeadZone(0.6, independent), 0.5, 1e-12);
		EXPECT_NEAR(detail::ApplyDeadZone(-0.6, independent), -0.5, 1e-12);
		EXPECT_EQ(detail::ApplyDeadZone(1.0, independent), 1.0);
		EXPECT_EQ(detail::ApplyDeadZone(0.37, DeadZone{}), 0.37);

		const DeadZone circular{ 0.04, 1.0, DeadZoneType::Circular };
		double x = 0.1, y = 0.0;
		detail::ApplyDeadZone(x, y, circular);
		EXPECT_EQ(x, 0.0);
		EXPECT_EQ(y, 0.0);
		x = 1.0;
		y = 0.0;
		// Full deflection along x comes through the circular zone unchanged.
		detail::ApplyDeadZone(x, y, circular);
		EXPECT_EQ(x, 1.0);
		EXPECT_EQ(y, 0.0);
	}

	TEST(InputHelpers, CodePointsBecomeUTF16)
	{
		String text;
		for (const uint32 c : { 0x41u, 0xFF21u, 0x1F600u, 0x10FFFFu, 0x110000u })
		{
			// 0x10FFFF becomes DBFF DFFF, and 0x110000 is past the last code point and adds
			// nothing.
			detail::AppendCodePoint(text, c);
		}
		EXPECT_EQ(text, String(L"A\xFF21\xD83D\xDE00\xDBFF\xDFFF"));
	}

	TEST(InputHelpers, PopTransformRecomputesTheProductAndLeavesAnEmptyStack)
	{
		Array<Mat3x2> stack = { Mat3x2::Scale(2.0f), Mat3x2::Translate(1.0f, 1.0f), Mat3x2::Scale(3.0f) };
		Mat3x2 product = stack[0] * stack[1] * stack[2];
		// The last matrix is removed and the product is rebuilt from those left: Scale(2) *
		// Translate(1, 1) gives (2,0,0,2,1,1).
		detail::PopTransform(stack, product);
		EXPECT_EQ(product, Mat3x2(2, 0, 0, 2, 1, 1));
		detail::PopTransform(stack, product);
		detail::PopTransform(stack, product);
		EXPECT_EQ(product, Mat3x2::Identity());
		product = Mat3x2::Scale(5.0f);
		// Popping an empty stack leaves the product as it was.
		detail::PopTransform(stack, product);
		EXPECT_EQ(product, Mat3x2::Scale(5.0f));
	}
}

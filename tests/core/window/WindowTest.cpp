/*
 * Tests the engine's window in two groups. StartedWindow builds a TestEngine for each test on a
 * machine with a display and keeps its window handle. Those tests cover the default size and
 * title, Resize, SetStyle, SetTitle and the base size. They also cover a style change made from a
 * second thread while a hook stalls the window's own thread, and a resize that takes effect only
 * on update. Further checks cover destruction during a resize, the event bits the window procedure
 * reports, the messages it answers itself, and the icon. The remaining tests call the pure detail
 * functions directly: class naming, taskbar edge, centring and style bits.
 */
#include <gtest/gtest.h>
#include <atomic>
#include <thread>
#include <windows.h>
#include "engine/core/engine/BrixEngine.h"
#include "engine/core/system/CSystem.h"
#include "engine/core/system/WindowEvent.h"
#include "engine/core/window/CWindow.h"
#include "engine/core/window/Window.h"
#include "engine/data/image/Image.h"
#include "tests/core/engine/EngineFixture.h"

namespace brx
{
	namespace
	{
		// The engine lives in an optional so it is built only after the display check, and it is
		// ended in TearDown before the next test builds another.
		class StartedWindow : public testing::Test
		{
		protected:
			void SetUp() override
			{
				if (!test::HasDisplay())
				{
					GTEST_SKIP() << "needs an X display";
				}
				m_engine.emplace();
				ASSERT_TRUE(m_engine->started());
				m_hWnd = BrixEngine::GetWindow()->getHandle();
			}

			void TearDown() override
			{
				m_engine.reset();
			}

			std::optional<test::TestEngine> m_engine;

			// The handle is read once at setup, so tests can still check it after the window is
			// destroyed.
			HWND m_hWnd = nullptr;
		};

		// The three flags are set on the window's thread by the hook and read on the game thread.
		// They move in order: style changed, then one stall, then moved.
		std::atomic<bool> g_styleChanged{ false };

		std::atomic<bool> g_stalled{ false };

		std::atomic<bool> g_moved{ false };

		// On the window's thread: once the style has changed, the move that follows is held
		// up for longer than a fixed wait would allow, as on a busy machine.
		LRESULT CALLBACK HoldUpTheMove(const int code, const WPARAM wParam, const LPARAM lParam)
		{
			const UINT message = reinterpret_cast<const CWPSTRUCT*>(lParam)->message;
			// Only messages with a non-negative code are acted on.
			if (code >= 0 && message == WM_STYLECHANGED)
			{
				g_styleChanged = true;
			}
			else if (code >= 0 && message == WM_WINDOWPOSCHANGING && g_styleChanged && !g_stalled)
			{
				// The flag is set before the sleep, so only the first position change after the
				// style change is held up.
				g_stalled = true;
				::Sleep(600);
			}
			else if (code >= 0 && message == WM_WINDOWPOSCHANGED && g_stalled)
			{
				g_moved = true;
			}
			// Every message is passed on, so the window still receives it after the hook.
			return ::CallNextHookEx(nullptr, code, wParam, lParam);
		}

		[[nodiscard]] Size ClientSizeOf(const HWND hWnd)
		{
			RECT rect = {};
			::GetClientRect(hWnd, &rect);
			// The client rectangle always starts at 0,0, so right and bottom are the width and
			// height.
			return Size(static_cast<int32>(rect.right), static_cast<int32>(rect.bottom));
		}
	}

	TEST_F(StartedWindow, StartsHiddenWithTheDefaultSizeAndTitle)
	{
		EXPECT_FALSE(::IsWindowVisible(m_hWnd));
		// The default client size is 640 by 480, and the base size matches it.
		EXPECT_EQ(Window::Size(), Size(640, 480));
		EXPECT_EQ(ClientSizeOf(m_hWnd), Size(640, 480));
		wchar_t title[64] = {};
		::GetWindowTextW(m_hWnd, title, 64);
		EXPECT_STREQ(title, L"Brix App");
		EXPECT_EQ(Window::BaseSize(), Size(640, 480));
	}

	TEST_F(StartedWindow, ResizeStyleAndTitleReachTheWindow)
	{
		Window::Resize(Size(960, 540), true);
		EXPECT_EQ(Window::Size(), Size(960, 540));
		EXPECT_EQ(ClientSizeOf(m_hWnd), Size(960, 540));
		// Centre is half the client size: 960/2 and 540/2.
		EXPECT_EQ(Window::Center(), Point(480, 270));
		EXPECT_EQ(Window::ClientRect(), Rect(0, 0, 960, 540));

		// The same size, or a side below 1, changes nothing.
		for (const Size ignored : { Size(960, 540), Size(0, 300), Size(300, -1) })
		{
			Window::Resize(ignored, true);
			EXPECT_EQ(Window::Size(), Size(960, 540));
			EXPECT_EQ(ClientSizeOf(m_hWnd), Size(960, 540));
		}

		// A framed type keeps the client size; the same type, or full screen, changes nothing.
		Window::SetStyle(WindowType::Sizeable);
		// Only the high 16 bits of the style are compared. The value matches what WindowStyleOf(7,
		// 0) gives in the last test.
		EXPECT_EQ(static_cast<uint32>(::GetWindowLongW(m_hWnd, GWL_STYLE)) & 0xFFFF0000u, 0x16CF0000u);
		EXPECT_TRUE(Window::IsSizeable());
		EXPECT_TRUE(Window::HasFrame());
		EXPECT_EQ(Window::Size(), Size(960, 540));
		Window::SetStyle(WindowType::Sizeable);
		// While the full-screen flag is set, SetStyle(Fixed) is ignored, so the window stays
		// sizeable; the flag is cleared afterwards.
		BrixEngine::GetWindow()->setFullscreenFlag(true);
		Window::SetStyle(WindowType::Fixed);
		EXPECT_TRUE(Window::IsSizeable());
		BrixEngine::GetWindow()->setFullscreenFlag(false);

		Window::SetTitle(L"Kestrova ver0.3");
		wchar_t title[64] = {};
		::GetWindowTextW(m_hWnd, title, 64);
		EXPECT_STREQ(title, L"Kestrova ver0.3");

		// The base size is kept apart from the window size, and BaseCenter is half of it.
		Window::SetBaseSize(Size(960, 540));
		EXPECT_EQ(Window::BaseHeight(), 540);
		EXPECT_EQ(Window::BaseCenter(), Point(480, 270));
	}

	// The game thread changes the style while the window's thread is slow to move the
	// window (a loaded machine): SetStyle still returns with the window moved.
	TEST_F(StartedWindow, AStyleChangeFromTheGameThreadReturnsWithTheWindowInItsNewFrame)
	{
		Window::Resize(Size(960, 540), true);
		g_styleChanged = false;
		g_stalled = false;
		g_moved = false;
		// A WH_CALLWNDPROC hook on this thread sees each message sent to the window before its
		// procedure does.
		const HHOOK hook = ::SetWindowsHookExW(WH_CALLWNDPROC, &HoldUpTheMove, nullptr, ::GetCurrentThreadId());
		ASSERT_NE(hook, nullptr);

		std::atomic<bool> done{ false };
		bool movedOnReturn = false;
		// From this thread the messages SetStyle sends to the window cross threads. They are
		// handled only while the main thread pumps. movedOnReturn records whether the move had
		// finished when SetStyle returned.
		std::thread game([&] {
			Window::SetStyle(WindowType::Sizeable);
			movedOnReturn = g_moved;
			done = true;
		});
		// This thread owns the window and answers its messages.
		while (!done)
		{
			MSG msg;
			while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
			{
				::TranslateMessage(&msg);
				::DispatchMessageW(&msg);
			}
			::Sleep(1);
		}
		game.join();
		::UnhookWindowsHookEx(hook);

		// Without the stall the test would prove nothing.
		ASSERT_TRUE(g_stalled);
		EXPECT_TRUE(movedOnReturn);
		RECT frame = {};
		::GetWindowRect(m_hWnd, &frame);
		// The expected frame is the 960 by 540 client grown by AdjustWindowRectEx for the current
		// style, with no menu.
		RECT expected = { 0, 0, 960, 540 };
		::AdjustWindowRectEx(&expected, static_cast<DWORD>(::GetWindowLongW(m_hWnd, GWL_STYLE)), FALSE, 0);
		EXPECT_EQ(frame.right - frame.left, expected.right - expected.left);
		EXPECT_EQ(frame.bottom - frame.top, expected.bottom - expected.top);
	}

	TEST_F(StartedWindow, ResizeNotificationIsAppliedByTheNextUpdate)
	{
		// The frame grows by 100 by 50. WM_SIZE is sent explicitly, but Window::Size keeps 640 by
		// 480 until update() gives 740 by 530.
		RECT frame = {};
		::GetWindowRect(m_hWnd, &frame);
		::SetWindowPos(m_hWnd, nullptr, 0, 0, (frame.right - frame.left) + 100, (frame.bottom - frame.top) + 50, SWP_NOMOVE | SWP_NOZORDER);
		::SendMessageW(m_hWnd, WM_SIZE, SIZE_RESTORED, 0);
		EXPECT_EQ(Window::Size(), Size(640, 480));
		ASSERT_TRUE(BrixEngine::GetWindow()->update());
		EXPECT_EQ(Window::Size(), Size(740, 530));
	}

	// At shutdown the UI thread destroys the window before the game thread has seen the
	// exit; a resize reported on the way is no failure of the game thread's next frame.
	TEST_F(StartedWindow, AResizeReportedAsTheWindowIsDestroyedIsIgnored)
	{
		// After the window is destroyed, a pending resize must still leave update() returning
		// true.
		BrixEngine::GetWindow()->destroy();
		ASSERT_FALSE(::IsWindow(m_hWnd));
		BrixEngine::GetWindow()->requestResize();
		EXPECT_TRUE(BrixEngine::GetWindow()->update());
	}

	TEST_F(StartedWindow, WindowProcReportsTheEventBits)
	{
		const struct
		{
			UINT message;

			WPARAM wParam;

			uint32 events;
		} cases[] = {
			{ WM_CLOSE, 0, WindowEvent::CloseButton },
			{ WM_KEYDOWN, VK_ESCAPE, WindowEvent::EscapeKey | WindowEvent::AnyKey },
			{ WM_KEYDOWN, VK_SHIFT, WindowEvent::AnyKey },
			{ WM_KEYDOWN, 8, WindowEvent::AnyKey },
			{ WM_KEYDOWN, 7, 0 },
			{ WM_LBUTTONDOWN, 0, WindowEvent::LeftClick },
			{ WM_RBUTTONDOWN, 0, WindowEvent::RightClick },
			{ WM_KILLFOCUS, 0, WindowEvent::Unfocus },
			{ WM_MBUTTONDOWN, 0, 0 },
		};
		// The exit event is zeroed first. After each message checkExitEvent stays true and
		// getPreviousEvent gives exactly the bits listed. Key code 8 counts as AnyKey, 7 gives
		// nothing, and a middle click raises no bit.
		CSystem* system = static_cast<CSystem*>(BrixEngine::GetSystem());
		system->setExitEvent(0);
		for (const auto& c : cases)
		{
			SCOPED_TRACE(testing::Message() << "message " << c.message << ", " << c.wParam);
			::SendMessageW(m_hWnd, c.message, c.wParam, 0);
			::ReleaseCapture();
			EXPECT_TRUE(system->checkExitEvent());
			EXPECT_EQ(system->getPreviousEvent(), c.events);
		}
		// The close button only reports: the window stays.
		EXPECT_TRUE(::IsWindow(m_hWnd));
	}

	TEST_F(StartedWindow, WindowProcAnswersSomeMessagesItself)
	{
		// The procedure returns 0 for Alt and F10 system keys and for the screen-saver and
		// monitor-power commands. It returns 1 for WM_UNICHAR with UNICODE_NOCHAR, which tells the
		// sender that WM_UNICHAR is accepted.
		EXPECT_EQ(::SendMessageW(m_hWnd, WM_SYSKEYDOWN, VK_MENU, 0), 0);
		EXPECT_EQ(::SendMessageW(m_hWnd, WM_SYSKEYUP, VK_F10, 0), 0);
		EXPECT_EQ(::SendMessageW(m_hWnd, WM_UNICHAR, UNICODE_NOCHAR, 0), 1);
		EXPECT_EQ(::SendMessageW(m_hWnd, WM_SYSCOMMAND, SC_SCREENSAVE, 0), 0);
		EXPECT_EQ(::SendMessageW(m_hWnd, WM_SYSCOMMAND, SC_MONITORPOWER | 2, 0), 0);

		// The procedure rewrites a 5 by 30 drag from its top-left corner, so the rectangle becomes
		// 20 by 80, ending at 120 and 180.
		RECT drag = { 100, 100, 105, 130 };
		::SendMessageW(m_hWnd, WM_SIZING, WMSZ_BOTTOMRIGHT, reinterpret_cast<LPARAM>(&drag));
		EXPECT_EQ(drag.right, 120);
		EXPECT_EQ(drag.bottom, 180);
	}

	TEST_F(StartedWindow, IconIsMadeFromAnImageWithPremultipliedColour)
	{
		IBrixWindow* const window = BrixEngine::GetWindow();
		// An empty image is refused and no small icon is set.
		EXPECT_FALSE(window->setIcon(Image()));
		EXPECT_EQ(::SendMessageW(m_hWnd, WM_GETICON, ICON_SMALL, 0), 0);

		// A flat colour survives any scaling, so every icon pixel is known.
		ASSERT_TRUE(window->setIcon(Image(64, 48, Color(200, 100, 50, 128))));
		const HICON icon = reinterpret_cast<HICON>(::SendMessageW(m_hWnd, WM_GETICON, ICON_SMALL, 0));
		ASSERT_NE(icon, nullptr);

		ICONINFO info = {};
		ASSERT_TRUE(::GetIconInfo(icon, &info));
		BITMAPINFO bmi = {};
		bmi.bmiHeader.biSize = sizeof(bmi.bmiHeader);
		bmi.bmiHeader.biWidth = 32;
		// A negative height reads the 32 by 32 icon top-down, so row 16, column 16 is the centre,
		// and its bytes are in BGRA order.
		bmi.bmiHeader.biHeight = -32;
		bmi.bmiHeader.biPlanes = 1;
		bmi.bmiHeader.biBitCount = 32;
		bmi.bmiHeader.biCompression = BI_RGB;
		uint8 pixels[32 * 32 * 4] = {};
		const HDC hdc = ::GetDC(nullptr);
		EXPECT_EQ(::GetDIBits(hdc, info.hbmColor, 0, 32, pixels, &bmi, DIB_RGB_COLORS), 32);
		::ReleaseDC(nullptr, hdc);
		::DeleteObject(info.hbmColor);
		::DeleteObject(info.hbmMask);
		const uint8* centre = pixels + (16 * 32 + 16) * 4;
		// The colour is premultiplied by 128/255. Blue 50 gives 25, green 100 gives 50 and red 200
		// gives 100, while alpha stays 128.
		EXPECT_EQ(centre[0], static_cast<uint8>(50 * (128 / 255.0)));
		EXPECT_EQ(centre[1], static_cast<uint8>(100 * (128 / 255.0)));
		EXPECT_EQ(centre[2], static_cast<uint8>(200 * (128 / 255.0)));
		EXPECT_EQ(centre[3], 128);

		// A second icon replaces the first, which goes only once the window shows the new one.
		EXPECT_TRUE(window->setIcon(Image(16, 16, Color(0, 0, 0, 255))));
		const HICON second = reinterpret_cast<HICON>(::SendMessageW(m_hWnd, WM_GETICON, ICON_SMALL, 0));
		EXPECT_NE(second, nullptr);
		// The new icon has its own handle.
		EXPECT_NE(second, icon);
		ICONINFO secondInfo = {};
		ASSERT_TRUE(::GetIconInfo(second, &secondInfo));
		::DeleteObject(secondInfo.hbmColor);
		::DeleteObject(secondInfo.hbmMask);
	}

	// The class name stands for the executable's path (a second start finds the first by
	// it) and fits the 255-character limit on class names at any path length.
	TEST(WindowClass, NameIsShortAndOnePerPath)
	{
		const String shortPath = L"C:/Games/Kestrova/Kestrova.exe";
		const String longPath = L"C:/" + String(300, L'd') + L"/Kestrova.exe";
		const String longerPath = L"C:/" + String(40000, L'e') + L"/Kestrova.exe";
		for (const String& path : { shortPath, longPath, longerPath, String() })
		{
			// Each name must be non-empty, at most 255 characters and the same on every call for a
			// given path, including the empty path.
			const String name = detail::WindowClassName(path);
			EXPECT_FALSE(name.empty());
			EXPECT_LE(name.size(), 255u);
			EXPECT_EQ(name, detail::WindowClassName(path));
		}
		// Paths that differ only in case give the same name, and a different folder gives a
		// different name.
		EXPECT_EQ(detail::WindowClassName(shortPath), detail::WindowClassName(L"c:/games/kestrova/KESTROVA.EXE"));
		EXPECT_NE(detail::WindowClassName(shortPath), detail::WindowClassName(L"C:/Games/Kestrova2/Kestrova.exe"));
		// Two long paths must still give different names.
		EXPECT_NE(detail::WindowClassName(longPath), detail::WindowClassName(longerPath));

		WNDCLASSEXW windowClass = {};
		windowClass.cbSize = sizeof(windowClass);
		windowClass.lpfnWndProc = ::DefWindowProcW;
		windowClass.hInstance = ::GetModuleHandleW(nullptr);
		const String name = detail::WindowClassName(longerPath);
		windowClass.lpszClassName = name.c_str();
		// Registering a class under the name shows that Windows accepts it.
		ASSERT_NE(::RegisterClassExW(&windowClass), 0) << "a long path gave a name no class can have";
		EXPECT_TRUE(::UnregisterClassW(name.c_str(), windowClass.hInstance));
	}

	TEST(WindowPlacement, TaskbarEdgeFromItsRectangle)
	{
		const Size screen(1920, 1080);
		// On a 1920 by 1080 screen, a bar along the bottom gives 0, the left 1, the top 2 and the
		// right 3.
		EXPECT_EQ(detail::TaskbarEdge(Rect(0, 1040, 1920, 40), screen), 0);
		EXPECT_EQ(detail::TaskbarEdge(Rect(0, 0, 60, 1080), screen), 1);
		EXPECT_EQ(detail::TaskbarEdge(Rect(0, 0, 1920, 40), screen), 2);
		EXPECT_EQ(detail::TaskbarEdge(Rect(1860, 0, 60, 1080), screen), 3);
	}

	TEST(WindowPlacement, CentresBesideTheTaskbarAndNeverBelowZero)
	{
		const Size screen(1920, 1080);
		const Size frame(646, 509);
		// Bottom: centred in the height above the taskbar.
		EXPECT_EQ(detail::CenteredWindowPos(screen, frame, Rect(0, 1040, 1920, 40), 0), Point(637, 265));
		// Left: the taskbar width is added to x and the rest of the width is centred.
		EXPECT_EQ(detail::CenteredWindowPos(screen, frame, Rect(0, 0, 60, 1080), 1), Point(60 + 607, 285));
		EXPECT_EQ(detail::CenteredWindowPos(screen, frame, Rect(0, 0, 1920, 40), 2), Point(637, 40 + 265));
		// A frame larger than the screen gives negative offsets, which are clamped to 0.
		EXPECT_EQ(detail::CenteredWindowPos(screen, Size(2000, 1200), Rect(0, 1040, 1920, 40), 0), Point(0, 0));
	}

	TEST(WindowPlacement, StylesOfTheWindowTypes)
	{
		// The second argument is 0 for types 1, 3 and 7. In the type 5 case, the result equals the
		// second argument.
		EXPECT_EQ(detail::WindowStyleOf(1, 0), 0x96020000u);
		EXPECT_EQ(detail::WindowStyleOf(3, 0), 0x16CA0000u);
		EXPECT_EQ(detail::WindowStyleOf(7, 0), 0x16CF0000u);
		EXPECT_EQ(detail::WindowStyleOf(5, 0x06CA0000), 0x06CA0000u);
	}
}

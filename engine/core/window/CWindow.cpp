/*
 * The engine's Win32 main window: class registration, creation, per-frame state, and the calls
 * that change size, style, icon and display mode. init runs setDefaults, registers a class named
 * from the module path and creates the window. update consumes the atomic flags that requestResize
 * and requestDisplayChange set, then refreshes m_state through updateState. m_state is the shared
 * record that setPos, setStyle, resize and the fullscreen calls read and write, and getState hands
 * it out by reference. The destructor undoes the display mode, the cursor clip, the class and the
 * icon.
 */
#include "engine/core/window/CWindow.h"
#include <shellapi.h>
#include "engine/core/engine/BrixEngine.h"
#include "engine/core/logger/Logger.h"
#include "engine/graphics3d/forward/IForwardRenderer.h"
#include "engine/graphics2d/d3d11/IBrixGraphics.h"
#include "engine/core/window/Window.h"
#include "engine/core/window/WindowProc.h"
#include "engine/data/filesystem/FileSystem.h"
#include "engine/data/image/Image.h"

namespace brx
{
	namespace
	{
		constexpr uint32 CreationStyle = 0x06CA0000;

		// How long setStyle waits for the window's thread to move the window.
		constexpr UINT MoveWaitLimitMs = 2000;

		// Win32 coordinates are LONG, 32 bits on Windows.
		[[nodiscard]] constexpr Point MakePoint(const LONG x, const LONG y) noexcept
		{
			return Point(static_cast<int32>(x), static_cast<int32>(y));
		}

		// Outer size for a client size under the given style, with no menu: AdjustWindowRect grows
		// the rectangle by the frame and caption.
		[[nodiscard]] Size FrameOf(const Size& client, const uint32 style)
		{
			RECT rect = { 0, 0, client.x, client.y };
			::AdjustWindowRect(&rect, style, FALSE);
			return MakePoint(rect.right - rect.left, rect.bottom - rect.top);
		}

		[[nodiscard]] Size ScreenSize()
		{
			return Size(::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN));
		}
	}

	namespace detail
	{
		Size FrameBorder(const bool sizeable)
		{
			// A nonzero padded border is added to the sizing frame whether or not the window is
			// sizeable; otherwise sizeable chooses between the sizing frame and the dialog frame.
			if (const int32 padded = ::GetSystemMetrics(SM_CXPADDEDBORDER))
			{
				return Size(padded + ::GetSystemMetrics(SM_CXFRAME), padded + ::GetSystemMetrics(SM_CYFRAME));
			}
			if (sizeable)
			{
				return Size(::GetSystemMetrics(SM_CXFRAME), ::GetSystemMetrics(SM_CYFRAME));
			}
			return Size(::GetSystemMetrics(SM_CXDLGFRAME), ::GetSystemMetrics(SM_CYDLGFRAME));
		}

		double ReadDPIScale()
		{
			HKEY key = nullptr;
			if (::RegOpenKeyExW(HKEY_CURRENT_USER, L"Control Panel\\Desktop\\WindowMetrics", 0, KEY_READ, &key) != ERROR_SUCCESS)
			{
				return 1.0;
			}
			DWORD value = 0;
			DWORD size = sizeof(value);
			DWORD type = 0;
			const LSTATUS status = ::RegQueryValueExW(key, L"AppliedDPI", nullptr, &type, reinterpret_cast<BYTE*>(&value), &size);
			::RegCloseKey(key);
			if (status != ERROR_SUCCESS || type != REG_DWORD)
			{
				return 1.0;
			}
			// AppliedDPI over 96: 144 gives 1.5. A missing key, a missing value or a non-DWORD
			// value gives 1.0.
			return value / 96.0;
		}

		int32 TaskbarEdge(const Rect& taskbar, const Size& screen) noexcept
		{
			// Returns 0 for bottom, 1 for left, 2 for top and 3 for right. A taskbar narrower than
			// the screen stands on a side, and one starting at or before the origin is on the left
			// or top.
			if (taskbar.w < screen.x)
			{
				return taskbar.x <= 0 ? 1 : 3;
			}
			return taskbar.y <= 0 ? 2 : 0;
		}

		Point CenteredWindowPos(const Size& screen, const Size& frame, const Rect& taskbar, const int32 edge) noexcept
		{
			const int32 tw = (edge == 1 || edge == 3) ? taskbar.w : 0;
			const int32 th = (edge == 0 || edge == 2) ? taskbar.h : 0;
			// Example: screen 1920x1080, frame 656x519, bottom taskbar 40 high (edge 0): x = (1920
			// - 656) / 2 = 632 and y = (1080 - 40 - 519) / 2 = 260.
			const int32 x = (edge == 1 ? tw : 0) + (screen.x - tw - frame.x) / 2;
			const int32 y = (edge == 2 ? th : 0) + (screen.y - th - frame.y) / 2;
			// Clamped, so a frame larger than the free area starts at the screen's top-left
			// corner.
			return Point(x < 0 ? 0 : x, y < 0 ? 0 : y);
		}

		String WindowClassName(const String& modulePath)
		{
			// FNV-1a over the upper-cased path: Windows paths and class names ignore case.
			uint64 hash = 14695981039346656037ull;
			for (const wchar_t ch : modulePath)
			{
				const wchar_t upper = (ch >= L'a' && ch <= L'z') ? static_cast<wchar_t>(ch - L'a' + L'A') : ch;
				hash = (hash ^ static_cast<uint16>(upper)) * 1099511628211ull;
			}
			wchar_t digits[17] = {};
			// Writes the 64-bit hash as 16 hex digits, lowest nibble last; digits[16] stays 0 as
			// the terminator.
			for (int32 i = 15; i >= 0; --i, hash >>= 4)
			{
				digits[i] = L"0123456789ABCDEF"[hash & 0xF];
			}
			return String(L"Brix App ") + digits;
		}

		uint32 WindowStyleOf(const int32 windowType, const uint32 current) noexcept
		{
			// Types other than 1, 3 and 7 keep the current style.
			switch (windowType)
			{
			case 1:
				return 0x96020000;
			case 3:
				return 0x16CA0000;
			case 7:
				return 0x16CF0000;
			default:
				return current;
			}
		}
	}

	CWindow::~CWindow()
	{
		// Returns the display to its registry mode if setFullscreenMode changed it.
		if (m_displayModeChanged)
		{
			::ChangeDisplaySettingsW(nullptr, 0);
		}
		::ClipCursor(nullptr);
		// Unregistering is tried only once a window was created; a failed attempt just skips the
		// log.
		if (m_hWnd)
		{
			// A class cannot go while a window of it exists.
			if (::UnregisterClassW(m_className.c_str(), ::GetModuleHandleW(nullptr)))
			{
				Logger::WriteLiteral(LogLevel::Info, L"ウィンドウクラスの登録を解除しました。");
			}
		}
		if (m_hIcon)
		{
			::DestroyIcon(m_hIcon);
		}
	}

	void CWindow::readFrameMetrics(const bool sizeable)
	{
		m_state.frameBorder = detail::FrameBorder(sizeable);
		m_state.titleBarHeight = ::GetSystemMetrics(SM_CYCAPTION) + m_state.frameBorder.y;
	}

	void CWindow::setDefaults()
	{
		// The class name must exist before the duplicate check and before init registers it. The
		// same executable path in any letter case gives the same name, so FindWindowW spots a
		// second instance.
		m_className = detail::WindowClassName(FileSystem::ModulePath());
		if (::FindWindowW(m_className.c_str(), nullptr))
		{
			Logger::WriteLiteral(LogLevel::Warning, L"アプリケーションを複数同時起動しています。");
		}
		m_state = WindowState{};
		m_state.clientSize = Size(640, 480);
		m_state.screenSize = ScreenSize();
		m_state.windowType = 3;
		m_title = L"Brix App";
		m_style = CreationStyle;
		m_state.frameSize = FrameOf(m_state.clientSize, m_style);
		// First placement centres on the whole screen and ignores the taskbar; init calls
		// Window::Centering once the window exists.
		m_state.pos = Point((m_state.screenSize.x - m_state.frameSize.x) / 2, (m_state.screenSize.y - m_state.frameSize.y) / 2);
		// Type 3 lacks bit 4, the bit that setStyle and maximize test for the sizeable type, so
		// the fixed-frame metrics are read.
		readFrameMetrics(false);
		m_state.dpiScale = detail::ReadDPIScale();
	}

	bool CWindow::init()
	{
		// Must run first, because the class name, title, style, position and frame size used below
		// all come from it.
		setDefaults();
		const HINSTANCE module = ::GetModuleHandleW(nullptr);

		WNDCLASSEXW windowClass = {};
		windowClass.cbSize = sizeof(windowClass);
		windowClass.style = CS_HREDRAW | CS_VREDRAW;
		windowClass.lpfnWndProc = WindowProc;
		windowClass.hInstance = module;
		windowClass.hIcon = ::LoadIconW(module, MAKEINTRESOURCEW(100));
		windowClass.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
		windowClass.hbrBackground = static_cast<HBRUSH>(::GetStockObject(DKGRAY_BRUSH));
		windowClass.lpszClassName = m_className.c_str();
		if (!::RegisterClassExW(&windowClass))
		{
			Logger::WriteLiteral(LogLevel::Error, L"ウィンドウクラスの登録に失敗しました。");
			return false;
		}
		Logger::WriteLiteral(LogLevel::Info, L"ウィンドウクラスを登録しました。");

		m_hWnd = ::CreateWindowExW(WS_EX_ACCEPTFILES, m_className.c_str(), m_title.c_str(), m_style,
			m_state.pos.x, m_state.pos.y, m_state.frameSize.x, m_state.frameSize.y, nullptr, nullptr, module, nullptr);
		if (!m_hWnd)
		{
			Logger::WriteLiteral(LogLevel::Error, L"ウィンドウの作成時にエラーが発生しました。");
			// The class stays registered only while a window holds it.
			::UnregisterClassW(m_className.c_str(), module);
			return false;
		}

		// Needs m_hWnd for APPBARDATA and the screen size that setDefaults set.
		updateTaskbar();
		Window::Centering();
		return true;
	}

	// ValidateRect empties the update region, so the UpdateWindow call right after it sends no
	// WM_PAINT.
	void CWindow::show()
	{
		::ShowWindow(m_hWnd, SW_SHOW);
		::ValidateRect(m_hWnd, nullptr);
		::UpdateWindow(m_hWnd);
		::SetForegroundWindow(m_hWnd);
	}

	bool CWindow::update()
	{
		// exchange reads and clears in one step, so a request made from another thread between the
		// two is not lost, and each request is seen by exactly one update.
		m_state.resized = m_resizeRequested.exchange(false);
		m_state.displayChanged = m_displayChangeRequested.exchange(false);
		if (m_state.fullScreen)
		{
			// The clip rectangle is in screen coordinates from the origin, which matches setPos
			// accepting only (0, 0) in full screen.
			const RECT clip = { 0, 0, m_state.clientSize.x, m_state.clientSize.y };
			::ClipCursor(&clip);
		}
		return updateState();
	}

	bool CWindow::updateState()
	{
		WINDOWPLACEMENT placement = {};
		placement.length = sizeof(placement);
		::GetWindowPlacement(m_hWnd, &placement);
		m_state.minimized = placement.showCmd == SW_SHOWMINIMIZED;
		m_state.maximized = placement.showCmd == SW_SHOWMAXIMIZED;

		m_state.screenSize = ScreenSize();
		m_state.focused = ::GetForegroundWindow() == m_hWnd;

		RECT rect = {};
		::GetWindowRect(m_hWnd, &rect);
		m_state.pos = MakePoint(rect.left, rect.top);

		POINT cursor = {};
		::GetCursorPos(&cursor);
		// The window rectangle is stored as position plus size. The cursor is tested here in
		// screen coordinates, and again below in client coordinates after ScreenToClient.
		m_state.mouseOverWindow = Rect(MakePoint(rect.left, rect.top), MakePoint(rect.right - rect.left, rect.bottom - rect.top)).contains(MakePoint(cursor.x, cursor.y));
		::ScreenToClient(m_hWnd, &cursor);
		m_state.mouseOverClient = Rect(0, 0, m_state.clientSize.x, m_state.clientSize.y).contains(MakePoint(cursor.x, cursor.y));

		// When called from setStyle, resized is already false, so only the refresh above runs.
		if (!m_state.resized)
		{
			return true;
		}
		m_state.resized = false;
		// At shutdown the UI thread destroys the window before the game thread sees the exit;
		// a resize reported on the way leaves nothing to resize, and is no failed frame.
		if (!::IsWindow(m_hWnd))
		{
			return true;
		}

		::GetWindowRect(m_hWnd, &rect);
		m_state.frameSize = MakePoint(rect.right - rect.left, rect.bottom - rect.top);
		m_state.clientSize = m_state.frameSize;
		if ((m_style & WS_POPUP) == 0)
		{
			// Example: frame 656x519, border 8x8 and caption 23 (title bar 31) give a client of
			// 656 - 16 = 640 by 519 - 31 - 8 = 480. A popup window has no frame, so its client
			// equals its frame.
			m_state.clientSize.x = m_state.frameSize.x - 2 * m_state.frameBorder.x;
			m_state.clientSize.y = m_state.frameSize.y - m_state.titleBarHeight - m_state.frameBorder.y;
		}
		// A failed buffer resize fails the frame and skips SetWindowPos.
		if (!BrixEngine::GetGraphics()->resizeBuffers(m_state.clientSize))
		{
			Logger::WriteLiteral(LogLevel::Error, L"BrixEngine::GetGraphics()->resizeBuffers");
			return false;
		}
		::SetWindowPos(m_hWnd, nullptr, rect.left, rect.top, m_state.frameSize.x, m_state.frameSize.y,
			SWP_NOZORDER | SWP_NOOWNERZORDER | SWP_DEFERERASE);
		return true;
	}

	int32 CWindow::updateTaskbar()
	{
		APPBARDATA data = {};
		data.cbSize = sizeof(data);
		data.hWnd = m_hWnd;
		::SHAppBarMessage(ABM_GETTASKBARPOS, &data);
		// The taskbar rectangle arrives in screen coordinates and is stored as position plus size.
		m_state.taskbarRect = Rect(MakePoint(data.rc.left, data.rc.top), MakePoint(data.rc.right - data.rc.left, data.rc.bottom - data.rc.top));
		// Reads m_state.screenSize, so it must be current first, as setStyle ensures through
		// updateState.
		m_state.taskbarEdge = detail::TaskbarEdge(m_state.taskbarRect, m_state.screenSize);
		return m_state.taskbarEdge;
	}

	// Returned by mutable reference, so callers can change the state directly.
	WindowState& CWindow::getState()
	{
		return m_state;
	}

	void CWindow::setTitle(const String& title)
	{
		if (title == m_title)
		{
			return;
		}
		m_title = title;
		::SetWindowTextW(m_hWnd, m_title.c_str());
	}

	bool CWindow::setIcon(const Image& image)
	{
		if (image.isEmpty())
		{
			return false;
		}

		constexpr int32 iconSize = 32;
		Image scaled;
		// The icon is always 32x32, whatever the source size.
		image.scaleTo(scaled, iconSize, iconSize, Interpolation::Auto);

		BITMAPV5HEADER header = {};
		header.bV5Size = sizeof(header);
		header.bV5Width = iconSize;
		header.bV5Height = -iconSize; // top-down
		header.bV5Planes = 1;
		header.bV5BitCount = 32;
		// BI_BITFIELDS with these masks lays each pixel out as B, G, R, A bytes in memory, the
		// order the loop below writes.
		header.bV5Compression = BI_BITFIELDS;
		header.bV5RedMask = 0x00FF0000;
		header.bV5GreenMask = 0x0000FF00;
		header.bV5BlueMask = 0x000000FF;
		header.bV5AlphaMask = 0xFF000000;

		void* bits = nullptr;
		const HDC hdc = ::GetDC(m_hWnd);
		const HBITMAP colour = ::CreateDIBSection(hdc, reinterpret_cast<const BITMAPINFO*>(&header), DIB_RGB_COLORS, &bits, nullptr, 0);
		::ReleaseDC(m_hWnd, hdc);
		if (!colour)
		{
			return false;
		}

		// Icons take premultiplied BGRA.
		uint8* out = static_cast<uint8*>(bits);
		for (int32 y = 0; y < iconSize; ++y)
		{
			for (int32 x = 0; x < iconSize; ++x, out += 4)
			{
				const Color& c = scaled(x, y);
				// Example: r 200, g 100, b 50, a 128 gives factor 0.502 and bytes 25, 50, 100,
				// 128.
				const double factor = c.a / 255.0;
				out[0] = static_cast<uint8>(c.b * factor);
				out[1] = static_cast<uint8>(c.g * factor);
				out[2] = static_cast<uint8>(c.r * factor);
				out[3] = c.a;
			}
		}

		const HBITMAP mask = ::CreateBitmap(iconSize, iconSize, 1, 1, nullptr);
		ICONINFO info = {};
		info.fIcon = TRUE;
		info.hbmMask = mask;
		info.hbmColor = colour;
		// CreateIconIndirect copies both bitmaps, so they are deleted right away whether it
		// succeeded or not.
		const HICON icon = mask ? ::CreateIconIndirect(&info) : nullptr;
		if (mask)
		{
			::DeleteObject(mask);
		}
		::DeleteObject(colour);

		if (!icon)
		{
			Logger::WriteLiteral(LogLevel::Error, L"アイコンの作成に失敗しました。");
			return false;
		}
		// The window shows the old icon until it has the new one.
		::SendMessageW(m_hWnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
		if (m_hIcon)
		{
			::DestroyIcon(m_hIcon);
		}
		m_hIcon = icon;
		return true;
	}

	void CWindow::setPos(const Point& pos)
	{
		// In full screen only the origin is accepted, which matches the cursor clip in update.
		if (m_state.fullScreen && pos != Point(0, 0))
		{
			return;
		}
		if (pos == m_state.pos)
		{
			return;
		}
		// The cached position is updated before the move; updateState later reads back the real
		// one.
		m_state.pos = pos;
		::SetWindowPos(m_hWnd, nullptr, pos.x, pos.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOOWNERZORDER | SWP_DEFERERASE);
	}

	HWND CWindow::getHandle()
	{
		return m_hWnd;
	}

	Point CWindow::screenToClient(const Point screenPos)
	{
		POINT point = { screenPos.x, screenPos.y };
		::ScreenToClient(m_hWnd, &point);
		return MakePoint(point.x, point.y);
	}

	void CWindow::minimize()
	{
		::SendMessageW(m_hWnd, WM_SYSCOMMAND, SC_MINIMIZE, 0);
	}

	void CWindow::restore()
	{
		::SendMessageW(m_hWnd, WM_SYSCOMMAND, SC_RESTORE, 0);
	}

	void CWindow::maximize()
	{
		// Sent as a system command, so the maximize takes the same path as the title-bar button.
		// Needs bit 4 of the window type, the bit set in the sizeable type.
		if (!m_state.fullScreen && (m_state.windowType & 4) != 0)
		{
			::SendMessageW(m_hWnd, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
			return;
		}
		Logger::WriteOnce(LogLevel::Fail, 0, L"ウィンドウを最大化するには、ウィドウタイプが WindowType::Sizeable でなければいけません。");
	}

	void CWindow::setStyle(const int32 windowType)
	{
		if (windowType == m_state.windowType || m_state.fullScreen)
		{
			return;
		}
		// Refreshes the position, the maximized state and the screen size, then the taskbar from
		// that screen size.
		updateState();
		updateTaskbar();
		// Taken before any restore, so the restyled window is placed where it stood while still
		// maximized.
		const Point pos = m_state.pos;
		if (m_state.maximized)
		{
			::SendMessageW(m_hWnd, WM_SYSCOMMAND, SC_RESTORE, 0);
			// Polls every 40 ms, at most 20 times (about 800 ms), until the window is no longer
			// maximized.
			for (int32 i = 0; i < 20; ++i)
			{
				::Sleep(40);
				WINDOWPLACEMENT placement = {};
				placement.length = sizeof(placement);
				::GetWindowPlacement(m_hWnd, &placement);
				if (placement.showCmd != SW_SHOWMAXIMIZED)
				{
					break;
				}
			}
		}
		// The new style is stored, shown and applied before the frame below is derived from it.
		m_style = detail::WindowStyleOf(windowType, m_style);
		::ShowWindow(m_hWnd, SW_SHOWNORMAL);
		::SetWindowLongW(m_hWnd, GWL_STYLE, static_cast<LONG>(m_style));
		m_state.windowType = windowType;
		// The client size is kept, and the frame grows or shrinks around it.
		m_state.frameSize = FrameOf(m_state.clientSize, m_style);
		readFrameMetrics((windowType & 4) != 0);
		::SetWindowPos(m_hWnd, nullptr, pos.x, pos.y, m_state.frameSize.x, m_state.frameSize.y,
			SWP_ASYNCWINDOWPOS | SWP_NOZORDER | SWP_NOOWNERZORDER | SWP_NOACTIVATE);
		// The window's thread applies the move in the order of its sent messages: once it
		// has answered this one, the move is done. No fixed wait, which a busy thread can
		// outlast and an idle one never needs.
		DWORD_PTR answer = 0;
		::SendMessageTimeoutW(m_hWnd, WM_NULL, 0, 0, SMTO_NORMAL, MoveWaitLimitMs, &answer);
		// Reads back the position and size the move produced.
		updateState();
	}

	void CWindow::resize(const Size& clientSize, const bool centering)
	{
		// Sizes below 1, and the current size, are ignored.
		if (clientSize == m_state.clientSize || clientSize.x < 1 || clientSize.y < 1)
		{
			return;
		}
		RECT rect = { 0, 0, clientSize.x, clientSize.y };
		::AdjustWindowRectEx(&rect, m_style, FALSE, 0);
		m_state.frameSize = MakePoint(rect.right - rect.left, rect.bottom - rect.top);
		m_state.clientSize = clientSize;
		::SetWindowPos(m_hWnd, nullptr, m_state.pos.x, m_state.pos.y, m_state.frameSize.x, m_state.frameSize.y,
			SWP_NOZORDER | SWP_NOOWNERZORDER | SWP_DEFERERASE);
		if (centering)
		{
			Window::Centering();
		}
		// Graphics buffers are not resized here; only the renderer's viewport follows the new
		// client size.
		BrixEngine::GetForwardRenderer()->setViewport(Rect(0, 0, clientSize.x, clientSize.y));
	}

	void CWindow::requestResize()
	{
		// Only sets the atomic flag; update consumes it on its next call.
		m_resizeRequested = true;
	}

	void CWindow::requestDisplayChange()
	{
		m_displayChangeRequested = true;
	}

	void CWindow::destroy()
	{
		if (!::DestroyWindow(m_hWnd))
		{
			Logger::WriteLiteral(LogLevel::Fail, L"ウィンドウの破棄に失敗しました。");
		}
	}

	bool CWindow::setFullscreenMode(const Optional<Size>& size)
	{
		// An empty size means back to the registry display mode, which is done only if this object
		// changed it.
		if (!size)
		{
			if (m_displayModeChanged)
			{
				::ChangeDisplaySettingsW(nullptr, 0);
			}
			return true;
		}
		DEVMODEW mode = {};
		mode.dmSize = sizeof(mode);
		mode.dmFields = DM_PELSWIDTH | DM_PELSHEIGHT;
		mode.dmPelsWidth = static_cast<DWORD>(size->x);
		mode.dmPelsHeight = static_cast<DWORD>(size->y);
		// Only width and height are set in dmFields, so the other display settings stay as they
		// are.
		if (::ChangeDisplaySettingsW(&mode, CDS_RESET) != DISP_CHANGE_SUCCESSFUL)
		{
			return false;
		}
		// Recorded so the destructor restores the mode.
		m_displayModeChanged = true;
		::SetActiveWindow(m_hWnd);
		return true;
	}

	void CWindow::setFullscreenFlag(const bool fullScreen)
	{
		// Only stored here; update, setPos, maximize and setStyle read it.
		m_state.fullScreen = fullScreen;
	}

	void CWindow::setBaseSize(const Size& size)
	{
		m_baseSize = size;
	}

	Size CWindow::getBaseSize()
	{
		return m_baseSize;
	}
}

/*
 * Shows the splash image on its own thread while start-up carries on. show starts threadMain and
 * blocks until that thread calls finishSetUp or SetUpLimit passes. threadMain loads the image and
 * builds a SplashWindow; registerClass, create and setImage must succeed in that order, and
 * setAlpha does nothing until setImage has. The thread then fades the window in until close sets
 * m_stop. close joins the thread, and the destructor calls close.
 */
#include "engine/core/splash/CSplash.h"
#include <chrono>
#include <windows.h>
#include "engine/core/logger/Logger.h"
#include "engine/core/splash/SplashImage.h"
#include "engine/data/image/Image.h"
#include "engine/data/filesystem/FileSystem.h"

namespace brx
{
	namespace detail
	{
		// Lives on the splash thread only.
		class SplashWindow
		{
		public:
			SplashWindow(const SplashWindow&) = delete;

			SplashWindow& operator=(const SplashWindow&) = delete;

			SplashWindow(const int32 width, const int32 height)
				: m_width(width), m_height(height) {}

			~SplashWindow()
			{
				release();
			}

			bool registerClass()
			{
				m_className = L"Brix App Splash Window";
				WNDCLASSEXW windowClass = {};
				windowClass.cbSize = sizeof(windowClass);
				windowClass.style = CS_HREDRAW | CS_VREDRAW;
				windowClass.lpfnWndProc = ::DefWindowProcW;
				windowClass.hInstance = ::GetModuleHandleW(nullptr);
				windowClass.hIcon = ::LoadIconW(windowClass.hInstance, MAKEINTRESOURCEW(100));
				windowClass.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
				windowClass.hbrBackground = static_cast<HBRUSH>(::GetStockObject(DKGRAY_BRUSH));
				windowClass.lpszClassName = m_className.c_str();
				// On failure the name is cleared so that release does not unregister a class this
				// object never registered.
				if (!::RegisterClassExW(&windowClass))
				{
					m_className.clear();
					Logger::WriteLiteral(LogLevel::Error, L"スプラッシュウィンドウクラスの登録に失敗しました。");
					return false;
				}
				return true;
			}

			bool create()
			{
				m_hWnd = ::CreateWindowExW(WS_EX_LAYERED, m_className.c_str(), L"", WS_POPUP | WS_VISIBLE,
					0, 0, m_width, m_height, nullptr, nullptr, ::GetModuleHandleW(nullptr), nullptr);
				return m_hWnd != nullptr;
			}

			bool setImage(const Image& image)
			{
				BITMAPV5HEADER header = {};
				header.bV5Size = sizeof(header);
				header.bV5Width = image.width();
				// A negative height makes the DIB top-down, so the image's first row is drawn at
				// the top of the window.
				header.bV5Height = -image.height();
				header.bV5Planes = 1;
				header.bV5BitCount = 32;
				header.bV5Compression = BI_BITFIELDS;
				header.bV5RedMask = 0x00FF0000;
				header.bV5GreenMask = 0x0000FF00;
				header.bV5BlueMask = 0x000000FF;
				header.bV5AlphaMask = 0xFF000000;

				m_screenDC = ::GetDC(m_hWnd);
				void* bits = nullptr;
				m_bitmap = ::CreateDIBSection(m_screenDC, reinterpret_cast<const BITMAPINFO*>(&header), DIB_RGB_COLORS, &bits, nullptr, 0);
				if (!m_bitmap || !bits)
				{
					return false;
				}
				// The image's RGBA pixels are written straight into the DIB memory, premultiplied
				// because UpdateLayeredWindow with AC_SRC_ALPHA expects premultiplied colour.
				PremultiplyToBGRA(image.dataAsUint8(), static_cast<uint8*>(bits), image.num_pixels());
				m_memoryDC = ::CreateCompatibleDC(m_screenDC);
				if (!m_memoryDC)
				{
					return false;
				}
				// The bitmap that was selected before is kept so that release can select it back
				// before deleting the memory DC.
				m_previousBitmap = static_cast<HBITMAP>(::SelectObject(m_memoryDC, m_bitmap));
				m_ready = true;
				return true;
			}

			void setAlpha(const int32 alpha)
			{
				if (!m_ready)
				{
					return;
				}
				const Point pos = SplashPosition(Size(::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)), Size(m_width, m_height));
				POINT destination = { pos.x, pos.y };
				SIZE size = { m_width, m_height };
				POINT source = { 0, 0 };
				// The constant alpha is applied on top of each pixel's own alpha, so the whole
				// image fades while keeping its transparent areas.
				BLENDFUNCTION blend = { AC_SRC_OVER, 0, static_cast<BYTE>(alpha), AC_SRC_ALPHA };
				::UpdateLayeredWindow(m_hWnd, m_screenDC, &destination, &size, m_memoryDC, &source, 0, &blend, ULW_ALPHA);
				MSG msg;
				// At most one pending message is handled per call, which keeps the new window
				// responsive during the fade.
				if (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
				{
					::TranslateMessage(&msg);
					::DispatchMessageW(&msg);
				}
			}

			[[nodiscard]] HWND handle() const noexcept { return m_hWnd; }

			// Resources are freed in the reverse order of their creation, and the window is
			// destroyed before its class is unregistered; each handle is nulled, so a second call
			// does nothing.
			void release()
			{
				if (m_memoryDC)
				{
					if (m_previousBitmap)
					{
						::SelectObject(m_memoryDC, m_previousBitmap);
					}
					::DeleteDC(m_memoryDC);
					m_memoryDC = nullptr;
				}
				if (m_bitmap)
				{
					::DeleteObject(m_bitmap);
					m_bitmap = nullptr;
				}
				if (m_screenDC)
				{
					::ReleaseDC(m_hWnd, m_screenDC);
					m_screenDC = nullptr;
				}
				if (m_hWnd)
				{
					::DestroyWindow(m_hWnd);
					m_hWnd = nullptr;
				}
				if (!m_className.empty())
				{
					::UnregisterClassW(m_className.c_str(), ::GetModuleHandleW(nullptr));
					m_className.clear();
				}
				m_ready = false;
			}

		private:
			String m_className;

			int32 m_width = 0;

			int32 m_height = 0;

			HWND m_hWnd = nullptr;

			HBITMAP m_bitmap = nullptr;

			HBITMAP m_previousBitmap = nullptr;

			HDC m_screenDC = nullptr;

			HDC m_memoryDC = nullptr;

			bool m_ready = false;
		};
	}

	namespace
	{
		// Longest the start-up waits for the splash window to appear.
		constexpr auto SetUpLimit = std::chrono::seconds(10);
	}

	CSplash::~CSplash()
	{
		close(0);
	}

	void CSplash::show()
	{
		std::unique_lock lock(m_mutex);
		// A second show while the thread still exists returns at once without waiting.
		if (m_thread.joinable())
		{
			return;
		}
		m_stop = false;
		m_settingUp = true;
		m_thread = std::thread(&CSplash::threadMain, this);
		// The splash thread's first window and drawing calls set up its display connection;
		// the caller goes on to create the main window and the graphics device, and the two
		// must not set up the display driver at the same time.
		if (!m_setUp.wait_for(lock, SetUpLimit, [this] { return !m_settingUp; }))
		{
			Logger::WriteLiteral(LogLevel::Warning, L"スプラッシュウィンドウの表示を待たずに起動を続けます。");
		}
	}

	void CSplash::close(int32)
	{
		std::thread thread;
		{
			// Only the first close that finds the thread running takes it and waits for it.
			const std::lock_guard lock(m_mutex);
			m_stop = true;
			thread = std::move(m_thread);
		}
		if (thread.joinable())
		{
			thread.join();
		}
	}

	void CSplash::finishSetUp()
	{
		{
			const std::lock_guard lock(m_mutex);
			m_settingUp = false;
		}
		m_setUp.notify_all();
	}

	void CSplash::threadMain()
	{
		// SetUpDone calls finishSetUp exactly once on every return path, so show is woken even
		// when loading fails, rather than waiting the full ten seconds.
		struct SetUpDone
		{
			CSplash& splash;

			bool done = false;

			void operator()()
			{
				if (!done)
				{
					done = true;
					splash.finishSetUp();
				}
			}

			~SetUpDone() { (*this)(); }
		} setUpDone{ *this };

		constexpr const wchar_t* ImagePath = L"/101";
		if (!FileSystem::Exists(ImagePath))
		{
			// With no image there is nothing to show; the guard still wakes show when this thread
			// returns.
			m_stop = true;
			return;
		}
		Image image(ImagePath);
		if (image.isEmpty())
		{
			Logger::WriteLiteral(LogLevel::Fail, L"スプラッシュ画像のロードに失敗しました。");
			return;
		}

		detail::SplashWindow window(image.width(), image.height());
		if (!window.registerClass() || !window.create() || !window.setImage(image))
		{
			return;
		}
		// The pixels now live in the DIB, so the image's own copy is freed for the lifetime of the
		// loop.
		image = {};

		int32 alpha = 15;
		window.setAlpha(alpha);
		::ShowWindow(window.handle(), SW_SHOW);
		::UpdateWindow(window.handle());
		// This signal comes only after the window is shown, so show returns once the first drawing
		// is done.
		setUpDone();

		while (!m_stop)
		{
			if (alpha < 255)
			{
				// Alpha goes 15, 35, … up to 15 + 12·20 = 255, so twelve passes of about 10 ms
				// each bring it to full opacity, and it is not raised again.
				alpha += 20;
				window.setAlpha(alpha);
			}
			MSG msg;
			if (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
			{
				if (msg.message == WM_QUIT)
				{
					break;
				}
				::TranslateMessage(&msg);
				::DispatchMessageW(&msg);
			}
			::Sleep(10);
		}
	}
}

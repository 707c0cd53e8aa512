#pragma once
#include <atomic>
#include "engine/core/window/IBrixWindow.h"

namespace brx
{
	class CWindow final : public IBrixWindow
	{
	public:
		CWindow() = default;

		~CWindow() override;

		bool init() override;

		void show() override;

		bool update() override;

		int32 updateTaskbar() override;

		[[nodiscard]] WindowState& getState() override;

		void setTitle(const String& title) override;

		bool setIcon(const Image& image) override;

		void setPos(const Point& pos) override;

		[[nodiscard]] HWND getHandle() override;

		[[nodiscard]] Point screenToClient(Point screenPos) override;

		void minimize() override;

		void restore() override;

		void maximize() override;

		void setStyle(int32 windowType) override;

		void resize(const Size& clientSize, bool centering) override;

		void requestResize() override;

		void requestDisplayChange() override;

		void destroy() override;

		bool setFullscreenMode(const Optional<Size>& size) override;

		void setFullscreenFlag(bool fullScreen) override;

		void setBaseSize(const Size& size) override;

		[[nodiscard]] Size getBaseSize() override;

		[[nodiscard]] const String& getTitle() const noexcept { return m_title; }

	private:
		HWND m_hWnd = nullptr;

		HICON m_hIcon = nullptr;

		String m_className;

		WindowState m_state;

		String m_title;

		Size m_baseSize{ 640, 480 };

		std::atomic<bool> m_resizeRequested{ false };

		std::atomic<bool> m_displayChangeRequested{ false };

		bool m_displayModeChanged = false;

		uint32 m_style = 0;

		void setDefaults();

		void readFrameMetrics(bool sizeable);

		bool updateState();
	};

	namespace detail
	{
		// The frame thickness when the system has no padded border: dialog frame, or sizing frame for a sizeable window.
		[[nodiscard]] Size FrameBorder(bool sizeable);

		// AppliedDPI / 96 from the user's registry; 1.0 when it cannot be read.
		[[nodiscard]] double ReadDPIScale();

		// The edge the taskbar stands on, judged from its rectangle: 0 bottom, 1 left, 2 top, 3 right.
		[[nodiscard]] int32 TaskbarEdge(const Rect& taskbar, const Size& screen) noexcept;

		// Top-left corner that centres a frame in the screen beside the taskbar, never negative.
		[[nodiscard]] Point CenteredWindowPos(const Size& screen, const Size& frame, const Rect& taskbar, int32 edge) noexcept;

		// The style value of a window type; the current style for any other value.
		[[nodiscard]] uint32 WindowStyleOf(int32 windowType, uint32 current) noexcept;

		// The main window's class name: one per executable path (so a second start of the
		// same program finds the first), short enough for any path length.
		[[nodiscard]] String WindowClassName(const String& modulePath);
	}
}

#pragma once
#include <windows.h>
#include "engine/core/geometry/Point.h"
#include "engine/core/geometry/Rect.h"
#include "engine/core/text/String.h"
#include "engine/core/types/Optional.h"

namespace brx
{
	class Image;

	// Bit 1: the window has a frame; bit 2: it can be resized.
	enum class WindowType : int32
	{
		NoFrame = 1,

		Fixed = 3,

		Sizeable = 7,
	};

	// The main window as the last frame saw it.
	struct WindowState
	{
		Size clientSize;

		Size frameSize;

		Size screenSize;

		double dpiScale = 1.0;

		Point pos;

		Size frameBorder;

		int32 titleBarHeight = 0;

		Rect taskbarRect;

		// 0 bottom, 1 left, 2 top, 3 right.
		int32 taskbarEdge = 0;

		int32 windowType = 3;

		bool fullScreen = false;

		bool displayChanged = false;

		bool mouseOverClient = false;

		bool mouseOverWindow = false;

		bool minimized = false;

		bool maximized = false;

		bool focused = false;

		// A resize is pending in this update.
		bool resized = false;
	};

	// The program's one main window. The UI thread owns it; the game thread drives it.
	class IBrixWindow
	{
	public:
		virtual ~IBrixWindow() = default;

		virtual bool init() = 0;

		virtual void show() = 0;

		// False when the program must end.
		virtual bool update() = 0;

		virtual int32 updateTaskbar() = 0;

		[[nodiscard]] virtual WindowState& getState() = 0;

		virtual void setTitle(const String& title) = 0;

		virtual bool setIcon(const Image& image) = 0;

		virtual void setPos(const Point& pos) = 0;

		[[nodiscard]] virtual HWND getHandle() = 0;

		[[nodiscard]] virtual Point screenToClient(Point screenPos) = 0;

		virtual void minimize() = 0;

		virtual void restore() = 0;

		virtual void maximize() = 0;

		virtual void setStyle(int32 windowType) = 0;

		virtual void resize(const Size& clientSize, bool centering) = 0;

		// UI thread (window procedure).
		virtual void requestResize() = 0;

		// UI thread (window procedure).
		virtual void requestDisplayChange() = 0;

		virtual void destroy() = 0;

		virtual bool setFullscreenMode(const Optional<Size>& size) = 0;

		virtual void setFullscreenFlag(bool fullScreen) = 0;

		virtual void setBaseSize(const Size& size) = 0;

		[[nodiscard]] virtual Size getBaseSize() = 0;
	};
}

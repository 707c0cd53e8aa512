/*
 * Reads and changes the main window for the game thread through the engine's window component.
 * Every query reads the WindowState that the component filled at its last update, so the answers
 * describe the last frame, not the live window. Every change is passed straight to the component.
 */
#include "engine/core/window/Window.h"
#include "engine/core/engine/BrixEngine.h"
#include "engine/core/window/CWindow.h"

namespace brx
{
	namespace Window
	{
		namespace
		{
			[[nodiscard]] IBrixWindow& Component()
			{
				return *BrixEngine::GetWindow();
			}
		}

		brx::Size Size()
		{
			return Component().getState().clientSize;
		}

		int32 Width()
		{
			return Size().x;
		}

		int32 Height()
		{
			return Size().y;
		}

		Rect ClientRect()
		{
			return Rect(0, 0, Width(), Height());
		}

		Point Center()
		{
			const brx::Size size = Size();
			// Integer halves round down, so a 641x481 client gives (320, 240).
			return Point(size.x / 2, size.y / 2);
		}

		double AspectRatio()
		{
			const brx::Size size = Size();
			return static_cast<double>(size.x) / size.y;
		}

		brx::Size BaseSize()
		{
			return Component().getBaseSize();
		}

		int32 BaseHeight()
		{
			return BaseSize().y;
		}

		Point BaseCenter()
		{
			const brx::Size size = BaseSize();
			return Point(size.x / 2, size.y / 2);
		}

		void SetBaseSize(const brx::Size& size)
		{
			Component().setBaseSize(size);
		}

		void Resize(const brx::Size& size, const bool centering)
		{
			Component().resize(size, centering);
		}

		void SetStyle(const WindowType type)
		{
			Component().setStyle(static_cast<int32>(type));
		}

		void SetTitle(const String& title)
		{
			Component().setTitle(title);
		}

		const WindowState& GetState()
		{
			return Component().getState();
		}

		bool IsFocused()
		{
			return GetState().focused;
		}

		bool IsMaximized()
		{
			return GetState().maximized;
		}

		bool IsWindowed()
		{
			return !GetState().fullScreen;
		}

		bool HasFrame()
		{
			// The type is a bit set: NoFrame 1 has no 2 bit, so it reports no frame, while Fixed 3
			// and Sizeable 7 do.
			return (GetState().windowType & 2) != 0;
		}

		bool IsSizeable()
		{
			// Only Sizeable 7 carries the 4 bit; Fixed 3 & 4 is 0.
			return (GetState().windowType & 4) != 0;
		}

		void Centering()
		{
			const WindowState& state = GetState();
			if (state.fullScreen)
			{
				return;
			}
			// The position comes from the sizes and taskbar seen at the last update, so a resize
			// made in this frame is not yet centred.
			Component().setPos(detail::CenteredWindowPos(state.screenSize, state.frameSize, state.taskbarRect, state.taskbarEdge));
		}
	}
}

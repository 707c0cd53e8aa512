#pragma once
#include "engine/core/geometry/Point.h"
#include "engine/core/geometry/Rect.h"
#include "engine/core/text/String.h"
#include "engine/core/window/IBrixWindow.h"

namespace brx
{
	// The main window, from the game thread.
	namespace Window
	{
		[[nodiscard]] Size Size();

		[[nodiscard]] int32 Width();

		[[nodiscard]] int32 Height();

		[[nodiscard]] Rect ClientRect();

		[[nodiscard]] Point Center();

		[[nodiscard]] double AspectRatio();

		[[nodiscard]] brx::Size BaseSize();

		[[nodiscard]] int32 BaseHeight();

		[[nodiscard]] Point BaseCenter();

		void SetBaseSize(const brx::Size& size);

		void Resize(const brx::Size& size, bool centering = true);

		void SetStyle(WindowType type);

		void SetTitle(const String& title);

		[[nodiscard]] const WindowState& GetState();

		[[nodiscard]] bool IsFocused();

		[[nodiscard]] bool IsMaximized();

		[[nodiscard]] bool IsWindowed();

		[[nodiscard]] bool HasFrame();

		[[nodiscard]] bool IsSizeable();

		// Centres the window in the screen beside the taskbar; nothing in full screen.
		void Centering();
	}
}

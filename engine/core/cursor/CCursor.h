/*
 * Declares the cursor component: the window and system cursor handles, the current style, and an
 * atomic copy of its style number for the UI thread.
 */
#pragma once
#include <atomic>
#include <windows.h>
#include "engine/core/cursor/IBrixCursor.h"

namespace brx
{
	class CCursor final : public IBrixCursor
	{
	public:
		CCursor() = default;

		bool init() override;

		void setPos(const Point& clientPos) override;

		[[nodiscard]] const CursorStyle& getStyle() override;

		void setStyle(const CursorStyle& style) override;

		void applySystemCursor() override;

		void drawCustom() override;

	private:
		// Set by init, and used to convert client coordinates.
		HWND m_hWnd = nullptr;

		CursorStyle m_style;

		// The UI thread reads only this copy of the style number.
		std::atomic<int32> m_systemStyle{ 0 };

		// Shared system cursors loaded by init.
		HCURSOR m_arrow = nullptr;

		HCURSOR m_hand = nullptr;
	};
}

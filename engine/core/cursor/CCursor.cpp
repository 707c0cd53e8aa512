/*
 * Drives the mouse cursor for the main window. init caches the window handle and the system arrow
 * and hand cursors, so it must run before setPos and applySystemCursor. setStyle, called from the
 * game side, stores the full style and mirrors its number atomically. The UI thread then picks a
 * system cursor from that number, and drawCustom draws the image styles at the mouse position.
 */
#include "engine/core/cursor/CCursor.h"
#include "engine/core/cursor/Cursor.h"
#include "engine/core/engine/BrixEngine.h"
#include "engine/core/input/Input.h"
#include "engine/core/window/IBrixWindow.h"

namespace brx
{
	bool CCursor::init()
	{
		m_hWnd = BrixEngine::GetWindow()->getHandle();
		m_arrow = ::LoadCursorW(nullptr, IDC_ARROW);
		m_hand = ::LoadCursorW(nullptr, IDC_HAND);
		return true;
	}

	void CCursor::setPos(const Point& clientPos)
	{
		// While the window lacks focus the move is ignored.
		if (!BrixEngine::GetWindow()->getState().focused)
		{
			return;
		}
		// The point is converted from client to screen coordinates before the cursor is moved.
		POINT point = { clientPos.x, clientPos.y };
		::ClientToScreen(m_hWnd, &point);
		::SetCursorPos(point.x, point.y);
	}

	const CursorStyle& CCursor::getStyle()
	{
		return m_style;
	}

	void CCursor::setStyle(const CursorStyle& style)
	{
		m_style = style;
		// This is the only value the UI thread reads.
		m_systemStyle = style.style;
	}

	void CCursor::applySystemCursor()
	{
		switch (m_systemStyle.load())
		{
		case 0:
			::SetCursor(m_arrow);
			break;
		case 1:
			::SetCursor(m_hand);
			break;
		// Style 2 also lands here, so the system cursor is hidden while the engine draws its
		// image. Any unknown number also hides it.
		default:
			::SetCursor(nullptr);
			break;
		}
	}

	void CCursor::drawCustom()
	{
		// Nothing is drawn for system styles or for an image style without a texture.
		if (m_style.style != 2 || m_style.region.texture.isEmpty())
		{
			return;
		}
		const Point point = Mouse::Pos();
		// The hot spot is subtracted so that pixel sits on the mouse. With the mouse at (100, 50)
		// and hot spot (4, 2), the image is drawn at (96, 48).
		m_style.region.draw(Vec2(point.x - m_style.hotSpot.x, point.y - m_style.hotSpot.y));
	}

	namespace Cursor
	{
		void SetStyle(const CursorStyle& style)
		{
			BrixEngine::GetCursor()->setStyle(style);
		}
	}
}

/*
 * Places the Windows input method's composition window at a position the game thread stores,
 * packing x and y into one atomic word that the UI thread unpacks.
 */
#include "engine/core/ime/CIME.h"
#include <cwchar>
#include <imm.h>
#include "engine/core/engine/BrixEngine.h"
#include "engine/core/window/IBrixWindow.h"

namespace brx
{
	bool CIME::init()
	{
		m_hWnd = BrixEngine::GetWindow()->getHandle();
		return true;
	}

	void CIME::updateCompositionWindow()
	{
		const HIMC context = ::ImmGetContext(m_hWnd);
		// A window without an input context gets nothing placed.
		if (!context)
		{
			return;
		}
		const Point pos = getCompositionPos();
		COMPOSITIONFORM form = {};
		form.dwStyle = CFS_POINT;
		form.ptCurrentPos = POINT{ pos.x, pos.y };
		// The font is set only when placing the window succeeded.
		if (::ImmSetCompositionWindow(context, &form))
		{
			// A readable Japanese face whatever the system default is.
			LOGFONTW font = {};
			font.lfHeight = 24;
			std::wcscpy(font.lfFaceName, L"Meiryo");
			::ImmSetCompositionFontW(context, &font);
		}
		::ImmReleaseContext(m_hWnd, context);
	}

	Point CIME::getCompositionPos()
	{
		const uint64 packed = m_compositionPos.load();
		// The low 32 bits are x and the high 32 bits y. Going through uint32 keeps signs, so x =
		// -5 is stored as 0xFFFFFFFB and read back as -5.
		return Point(static_cast<int32>(static_cast<uint32>(packed)), static_cast<int32>(static_cast<uint32>(packed >> 32)));
	}

	void CIME::setCompositionPos(const Point& pos)
	{
		m_compositionPos = static_cast<uint64>(static_cast<uint32>(pos.x)) | (static_cast<uint64>(static_cast<uint32>(pos.y)) << 32);
	}
}

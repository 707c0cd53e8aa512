/*
 * Chooses the font for new styles: the GUI component's default font when the component exists,
 * else an empty one.
 */
#include "engine/text_gui/gui/GUIStyle.h"
#include "engine/core/engine/BrixEngine.h"
#include "engine/text_gui/gui/IBrixGUI.h"

namespace brx
{
	Font DefaultGUIFont()
	{
		if (!BrixEngine::Exists() || !BrixEngine::GetGUI())
		{
			return Font();
		}
		return BrixEngine::GetGUI()->defaultFont();
	}

	GUIStyle::GUIStyle()
		: font(DefaultGUIFont()) {}
}

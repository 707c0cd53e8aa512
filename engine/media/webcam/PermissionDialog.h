// Stand-in until the GUI component is built: the question window's content and the button pushed in this frame.
#pragma once
#include <vector>
#include "engine/core/text/String.h"
#include "engine/core/types/Types.h"

namespace brx
{
	class PermissionDialog
	{
	public:
		struct Button
		{
			String name;

			String label;
		};

		String title;

		String text;

		std::vector<Button> buttons;

		// Stacking order among windows; the question is above all others.
		int32 order = 0;

		// Pushes the named button for the next frame's update.
		void push(const String& name) { m_pushed = name; }

		// True once for the button pushed since the last frame.
		[[nodiscard]] bool pushed(const String& name) const { return m_pushed == name; }

		void endFrame() { m_pushed.clear(); }

	private:
		String m_pushed;
	};
}

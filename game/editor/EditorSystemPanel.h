#pragma once
#include "engine/core/text/String.h"
#include "engine/core/types/Types.h"
#include "game/editor/EditorPanelBase.h"

// "System": the style test play uses, test play, back to the title.
class TbStageEditorMenuSystem : public TbStageEditorMenuBase
{
public:
	// Hidden at (0, 28).
	void build();

	// Every frame, shown or not: a hidden window's buttons are never pushed.
	void update();
};

// The style chooser the system and file-option panels share: a label, the style's name and
// "<" and ">" buttons, under the names "Lap", "StyleText", "LeftStyle" and "RightStyle".
void AddStyleChooser(const brx::GUI& window, const brx::String& label);

// A press of "LeftStyle" steps to the next of count styles, "RightStyle" to the previous,
// both wrapping; "StyleText" then names the result, which is returned.
[[nodiscard]] brx::int32 UpdateStyleChooser(const brx::GUI& window, brx::int32 style, brx::int32 count);

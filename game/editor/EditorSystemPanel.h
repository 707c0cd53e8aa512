#pragma once
#include "game/editor/EditorPanelBase.h"

// "System": style, test play, exit.
class TbStageEditorMenuSystem : public TbStageEditorMenuBase
{
public:
	void build();

	void update();
};

#pragma once
#include "game/editor/EditorPanelBase.h"

// "CheckPoint": the player, checkpoint list, guide list and checkpoint option panels.
class TbStageEditorMenuCheckPointManager : public TbStageEditorMenuBase
{
public:
	void build();

	// The group's panel updates; called while the group is shown.
	void update();

	void hideAll();

	void toggleAll();
};

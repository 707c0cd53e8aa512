#pragma once
#include "game/editor/EditorPanelBase.h"

// "MapObject": arms the Block and Slope tools.
class TbStageEditorMenuObject : public TbStageEditorMenuBase
{
public:
	void build();

	void update();
};

#pragma once
#include "engine/core/geometry/Point.h"
#include "game/editor/EditorPanelBase.h"

// The player's start position, with a button that frames it in the map view.
class TbStageEditorMenuPlayer : public TbStageEditorMenuBase
{
public:
	void build(const brx::Point& pos);

	void update();
};

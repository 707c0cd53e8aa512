#pragma once
#include "engine/core/geometry/Point.h"
#include "engine/core/types/Array.h"
#include "engine/core/types/Types.h"
#include "game/editor/EditorGuidePanels.h"
#include "game/editor/EditorListPanels.h"
#include "game/editor/EditorPanelBase.h"
#include "game/editor/EditorPlayerPanel.h"

// One checkpoint's entry under the checkpoint list.
class TbStageEditorMenuCheckPoint : public TbStageEditorMenuListEntry
{
public:
	brx::int32 index = 0;

	void build(brx::int32 checkPointIndex, brx::int32 order, const brx::Point& pos);

	void update();
};

// The checkpoints in race order: select, reorder, place and delete them.
class TbStageEditorMenuCheckPointList : public TbStageEditorMenuBase
{
public:
	brx::Array<TbStageEditorMenuCheckPoint> entries;

	// -1 once the list found the stage without checkpoints.
	brx::int32 currentIndex = 0;

	brx::int32 previousIndex = 0;

	brx::int32 order = EditorSubPanelOrder;

	void build(const brx::Point& pos);

	void rebuildEntries();

	void update();
};

// Lap count, and whether the map view shows only the selected checkpoint's guides.
class TbStageEditorMenuCheckPointOption : public TbStageEditorMenuBase
{
public:
	void build(const brx::Point& pos);

	void update();
};

// "CheckPoint": the player, checkpoint list, guide list and checkpoint option panels.
// Its own window stays null; its shown flag is the group's.
class TbStageEditorMenuCheckPointManager : public TbStageEditorMenuBase
{
public:
	TbStageEditorMenuPlayer player;

	TbStageEditorMenuCheckPointList checkPointList;

	TbStageEditorMenuGuideList guideList;

	TbStageEditorMenuCheckPointOption option;

	// Builds and places the group, hidden.
	void build();

	// The group's panel updates; nothing while the group is hidden.
	void update();

	void hideAll();

	void toggleAll();
};

#pragma once
#include "engine/core/geometry/Point.h"
#include "engine/core/types/Array.h"
#include "engine/core/types/Types.h"
#include "game/editor/EditorListPanels.h"

// One guide's entry under the guide list.
class TbStageEditorMenuGuide : public TbStageEditorMenuListEntry
{
public:
	brx::int32 checkPointIndex = 0;

	brx::int32 guideIndex = 0;

	void build(brx::int32 checkPoint, brx::int32 guide, brx::int32 order, const brx::Point& pos);

	void update();
};

// The guides of the selected checkpoint: select, reorder, place and delete them.
class TbStageEditorMenuGuideList : public TbStageEditorMenuBase
{
public:
	brx::Array<TbStageEditorMenuGuide> entries;

	// -1: none.
	brx::int32 currentIndex = -1;

	brx::int32 previousIndex = -2;

	// EditorState::selectedCheckPoint when the entries were last filled; -2 before that.
	brx::int32 lastCheckPoint = -2;

	brx::int32 order = EditorSubPanelOrder;

	void build(const brx::Point& pos);

	// Refills the entries from the checkpoint at EditorState::guideCheckPoint; none while that
	// index names no checkpoint.
	void rebuildEntries();

	void update();
};

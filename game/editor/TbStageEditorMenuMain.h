#pragma once
#include "game/editor/EditorCheckPointPanels.h"
#include "game/editor/EditorFilePanels.h"
#include "game/editor/EditorObjectPanel.h"
#include "game/editor/EditorPanelBase.h"
#include "game/editor/EditorSystemPanel.h"

// The button bar at the top left; opens one panel group at a time.
class TbStageEditorMenuMain : public TbStageEditorMenuBase
{
public:
	TbStageEditorMenuFile file;

	TbStageEditorMenuObject object;

	TbStageEditorMenuCheckPointManager checkPointManager;

	TbStageEditorMenuSystem system;

	void build();

	// The first panel code of every frame.
	void update();

	// Every group and the bar itself.
	void hideAll();

private:
	enum class Group { File, Object, CheckPoint, System };

	// Opens or closes the group and closes the other three, so at most one is open.
	void toggleOnly(Group group);
};

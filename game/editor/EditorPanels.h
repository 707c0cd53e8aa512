#pragma once
#include "game/editor/EditorPauseMenu.h"
#include "game/editor/EditorSelectPanels.h"
#include "game/editor/TbStageEditorMenuMain.h"

// The editor's windows, built, updated and hidden together.
class EditorPanels
{
public:
	TbStageEditorMenuMain menuMain;

	TbStageEditorSelectMenuGroup selectMenus;

	EditorPauseMenu pauseMenu;

	void build();

	void update();

	// When the editor is left.
	void hideAll();
};

#include "game/editor/EditorCheckPointPanels.h"

void TbStageEditorMenuCheckPointManager::build()
{
}

void TbStageEditorMenuCheckPointManager::update()
{
}

void TbStageEditorMenuCheckPointManager::hideAll()
{
	hide();
}

void TbStageEditorMenuCheckPointManager::toggleAll()
{
	toggle();
}

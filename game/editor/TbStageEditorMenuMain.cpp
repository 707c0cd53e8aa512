#include "game/editor/TbStageEditorMenuMain.h"

void TbStageEditorMenuMain::build()
{
}

void TbStageEditorMenuMain::update()
{
}

void TbStageEditorMenuMain::hideAll()
{
	object.hide();
	file.hide();
	checkPointManager.hideAll();
	system.hide();
	hide();
}

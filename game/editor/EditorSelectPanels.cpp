#include "game/editor/EditorSelectPanels.h"

void TbStageEditorSelectMenuGroup::build()
{
}

void TbStageEditorSelectMenuGroup::update()
{
}

void TbStageEditorSelectMenuGroup::hideAll()
{
}

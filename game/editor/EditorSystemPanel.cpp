#include "game/editor/EditorSystemPanel.h"

void TbStageEditorMenuSystem::build()
{
}

void TbStageEditorMenuSystem::update()
{
}

#include "game/editor/EditorObjectPanel.h"

void TbStageEditorMenuObject::build()
{
}

void TbStageEditorMenuObject::update()
{
}

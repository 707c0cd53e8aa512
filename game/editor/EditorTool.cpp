#include "game/editor/EditorTool.h"

void EditorTool::reset()
{
}

void EditorTool::update()
{
}

void EditorTool::draw() const
{
}

#include "game/editor/EditorGrid.h"

void EditorGrid::reset()
{
}

void EditorGrid::draw(double) const
{
}

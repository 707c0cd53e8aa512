#include "game/editor/EditorCursorSet.h"

void EditorCursorSet::build()
{
}

void EditorCursorSet::update()
{
}

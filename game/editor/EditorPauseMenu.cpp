#include "game/editor/EditorPauseMenu.h"

void EditorPauseMenu::build()
{
}

void EditorPauseMenu::update()
{
}

void EditorPauseMenu::draw() const
{
}

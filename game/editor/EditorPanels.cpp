/*
 * Forwards build, update and hide to the three window groups in a fixed order. The pause menu
 * updates last, after the panels whose mouse-over flags it may also set.
 */
#include "game/editor/EditorPanels.h"

void EditorPanels::build()
{
	menuMain.build();
	selectMenus.build();
	pauseMenu.build();
}

void EditorPanels::update()
{
	menuMain.update();
	selectMenus.update();
	pauseMenu.update();
}

void EditorPanels::hideAll()
{
	menuMain.hideAll();
	selectMenus.hideAll();
}

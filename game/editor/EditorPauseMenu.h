#pragma once
#include "game/frame/MyMenuManager.h"

// The editor's pause menu: test play, back to editing, back to the title. Editing goes on
// while it is open; it claims the mouse only over itself.
class EditorPauseMenu
{
public:
	MyMenu::MyMenuManager menu;

	bool open = false;

	// Loaded and centred, closed.
	void build();

	// Every frame after the other panels: opens on Escape, gamepad button 7 or XInput Start;
	// while open, runs the menu.
	void update();

	// Screen coordinates; nothing while closed.
	void draw();

private:
	void centre();
};

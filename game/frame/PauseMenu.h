#pragma once
#include "game/frame/MyMenuManager.h"
#include "game/play/TwitterDialog.h"

// The in-game pause window: resume, restart or leave the stage; after the goal also the post.
class PauseMenu
{
public:
	bool open = false;

	TwitterDialog twitterDialog;

	// Before the goal.
	MyMenu::MyMenuManager pauseMenu;

	// After the goal.
	MyMenu::MyMenuManager clearMenu;

	PauseMenu() = default;

	~PauseMenu() = default;

	// For a scene whose construction fails half-way: frees what the destructor frees (menus,
	// their fonts and pictures, the dialog's windows and client) and leaves a closed window
	// that init can build again.
	void destroy();

	// Every start of the stage: closed, both menus rebuilt.
	void init();

	// Every frame after the world has moved: freezes the runner while open, opens on
	// Escape, gamepad button 7 or XInput Start.
	void update();

	// Every frame after the stage is drawn, before the HUD.
	void draw();

	// One frame of the open window.
	void run();

private:
	[[nodiscard]] MyMenu::MyMenuManager& activeMenu();
};

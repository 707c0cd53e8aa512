#pragma once
#include "game/frame/MyMenuManager.h"

// The title's volume window: master, effect and music volumes in steps of 0.1, each saved at once.
class OptionMenu
{
public:
	MyMenu::MyMenuManager menu;

	bool open = false;

	// Closed after loading.
	void load();

	void update();

	void draw();
};

#pragma once
#include "engine/core/types/Array.h"
#include "game/frame/MyMenuManager.h"

// The title's credit pages, "CreditMenu_0.csv" onwards until the first missing number.
class CreditMenu
{
public:
	brx::Array<MyMenu::MyMenuManager> pages;

	brx::int32 page = 0;

	bool open = false;

	void load();

	void update();

	void draw();
};

#pragma once
#include "engine/text_gui/font/Font.h"
#include "game/frame/CreditMenu.h"
#include "game/frame/MyMenuManager.h"
#include "game/frame/OptionMenu.h"
#include "game/frame/SkinSelectMenu.h"

// The start screen, scene 0: the title menu and its option, skin and credit windows.
class TitleScene
{
public:
	brx::Font mediumFont;

	brx::Font smallFont;

	OptionMenu optionMenu;

	SkinSelectMenu skinSelectMenu;

	CreditMenu creditMenu;

	MyMenu::MyMenuManager titleMenu;

	// The scene protocol for id 0.
	void run();

	// On every entry: sound effects, textures, the scene's own state, the cursor.
	void setup();

	// Fonts, the three windows (closed) and the title menu.
	void init();

	// Only one of the windows, or else the title menu, takes the input.
	void update();

	void draw();
};

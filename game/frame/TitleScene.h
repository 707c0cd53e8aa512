#pragma once
#include "engine/text_gui/font/Font.h"

// The start screen, scene 0.
class TitleScene
{
public:
	brx::Font mediumFont;

	brx::Font smallFont;

	// The scene protocol for id 0.
	void run();

	// On every entry: sound effects, textures, the scene's own state, the cursor.
	void setup();

	void init();

	void update();

	void draw();
};

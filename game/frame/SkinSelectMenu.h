#pragma once
#include "game/frame/MyMenuManager.h"

// The title's skin chooser: arrows step through the skins while the chosen one runs in a preview.
class SkinSelectMenu
{
public:
	MyMenu::MyMenuManager menu;

	// Seconds of preview since the window opened.
	double previewTime = 0.0;

	// Index into the skin names.
	brx::int32 selectedSkin = 0;

	bool open = false;

	// Closed after loading.
	void load();

	void update();

	void draw();

private:
	// Without its menu file the window would have no button to close it.
	bool m_loaded = false;
};

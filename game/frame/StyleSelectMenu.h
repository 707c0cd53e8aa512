#pragma once
#include "engine/core/types/Array.h"
#include "game/frame/MyMenuManager.h"

// One play style's description: "name", "comment" and the "icon" image.
class StylePage
{
public:
	MyMenu::MyMenuManager menu;

	void load(const brx::String& path);

	void draw();
};

// The stage select's style chooser in the bottom-right corner: the current style's page and two arrows.
class StyleSelectMenu
{
public:
	// Indexed by EnumStyle.
	brx::Array<StylePage> pages;

	MyMenu::MyMenuManager buttons;

	void load();

	void update();

	void draw();

private:
	[[nodiscard]] StylePage* currentPage();
};

// Step the style setting and save it; both wrap.
void StyleNext();

void StylePrevious();

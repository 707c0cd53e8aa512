/*
 * Loads a menu window's layout and images from the archives, and centres a menu on the window's
 * base size.
 */
#include "game/frame/MenuWindow.h"
#include "engine/core/window/Window.h"
#include "game/frame/AssetArchives.h"

bool LoadMenuWindow(MyMenu::MyMenuManager& menu, const brx::String& path)
{
	const AssetArchives& archives = AssetArchives::Instance();
	brx::CSVReader csv;
	const bool opened = csv.open(archives.paramArchive.load(path));
	menu.loadFromReader(csv, archives.textureArchive);
	csv.close();
	menu.color = brx::Color(255, 255, 255, 255);
	return opened;
}

void CentreOnBase(MyMenu::MyMenuManager& menu)
{
	const brx::Size base = brx::Window::BaseSize();
	// With a 1280-wide base and a 301-wide menu, x is 640 - 150 = 490.
	menu.setRect(base.x / 2 - menu.rect.w / 2, base.y / 2 - menu.rect.h / 2, menu.rect.w, menu.rect.h);
}

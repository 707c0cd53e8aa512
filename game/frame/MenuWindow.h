#pragma once
#include "game/frame/MyMenuManager.h"

// The windows over the title (option, skin, credit) share these steps.

// The menu file from the parameter archive, its images from the texture archive, on a white
// background whatever the file says. False when the file is not in the archive.
bool LoadMenuWindow(MyMenu::MyMenuManager& menu, const brx::String& path);

// Centres the menu on the window's base size.
void CentreOnBase(MyMenu::MyMenuManager& menu);

/*
 * Drives the in-game pause window. Update hands Player the open flag first, then either runs one
 * frame of the open window or opens it on the pause keys. The race state chooses which of the two
 * loaded menus is shown. Once the post dialog is active it takes over the frame, so the menu is
 * neither updated nor drawn. Menu buttons close the window, start the dialog, or set the next
 * scene in GameSystem.
 */
#include "game/frame/PauseMenu.h"
#include <memory>
#include "engine/core/input/Input.h"
#include "engine/core/window/Window.h"
#include "game/frame/AssetArchives.h"
#include "game/frame/GameSystem.h"
#include "game/frame/SoundManager.h"
#include "game/play/Player.h"

namespace
{
	[[nodiscard]] bool OpenKeyClicked()
	{
		const brx::Key escape{ 0, 0, 27 };
		return escape.clicked() || brx::Gamepad(0).button(7).clicked() || brx::XInput(0).buttonStart().clicked();
	}
}

MyMenu::MyMenuManager& PauseMenu::activeMenu()
{
	const brx::int32 race = Player::Instance().raceState;
	// Race states 3 and 4 pick the clear menu, whose extra item is the post button; any other
	// state picks the pause menu.
	return (race == 3 || race == 4) ? clearMenu : pauseMenu;
}

void PauseMenu::destroy()
{
	// The dialog goes with the window, so it no longer holds the input.
	GameSystem::Instance().twitterDialogActive = 0;
	std::destroy_at(this);
	std::construct_at(this);
}

void PauseMenu::init()
{
	open = false;
	const AssetArchives& archives = AssetArchives::Instance();
	pauseMenu.load(archives.paramArchive, archives.textureArchive, L"Param/MenuParam/IngamePauseMenu.csv");
	clearMenu.load(archives.paramArchive, archives.textureArchive, L"Param/MenuParam/IngameClearPauseMenu.csv");
}

void PauseMenu::update()
{
	// The value before this frame's input: the world stops, and starts again, a frame later.
	Player::Instance().paused = open;
	if (open)
	{
		run();
	}
	else if (OpenKeyClicked())
	{
		open = true;
	}
}

void PauseMenu::run()
{
	twitterDialog.update();
	GameSystem& system = GameSystem::Instance();
	if (system.twitterDialogActive != 0)
	{
		return;
	}
	MyMenu::MyMenuManager& menu = activeMenu();
	const brx::Size base = brx::Window::BaseSize();
	menu.setCenter(base.x / 2, base.y / 2);
	SoundManager& sounds = SoundManager::Instance();
	menu.update(sounds.menuSE);

	if (menu.getButtonState(L"ReturnGame") == MenuItemState::Clicked)
	{
		open = false;
	}
	// Compared by address so the post button is read only from the clear menu.
	if (&menu == &clearMenu && menu.getButtonState(L"PostTwitter") == MenuItemState::Clicked)
	{
		system.twitterDialogActive = 1;
		twitterDialog.build();
	}
	if (menu.getButtonState(L"ResetGame") == MenuItemState::Clicked)
	{
		system.sceneId = 4;
	}
	if (menu.getButtonState(L"ReturnStageSelect") == MenuItemState::Clicked)
	{
		sounds.ingameBGM.stopAll();
		// Leaves to the stored return scene, then resets returnScene to 3 for later exits.
		system.sceneId = system.returnScene;
		system.returnScene = 3;
	}
}

void PauseMenu::draw()
{
	if (!open || GameSystem::Instance().twitterDialogActive != 0)
	{
		return;
	}
	MyMenu::MyMenuManager& menu = activeMenu();
	menu.drawBackground();
	menu.draw(L"ReturnGame");
	if (&menu == &clearMenu)
	{
		menu.draw(L"PostTwitter");
	}
	menu.draw(L"ResetGame");
	menu.draw(L"ReturnStageSelect");
}

/*
 * Runs the pause menu. While closed, it only watches for the open input. While open, it re-centres
 * itself, runs the menu and turns clicks into scene changes on GameSystem. The editor scene's loop
 * acts on those changes in its next iteration.
 */
#include "game/editor/EditorPauseMenu.h"
#include "engine/core/input/Input.h"
#include "engine/core/window/Window.h"
#include "game/editor/EditorMessages.h"
#include "game/editor/EditorState.h"
#include "game/frame/AssetArchives.h"
#include "game/frame/GameSystem.h"
#include "game/frame/InputPredicates.h"
#include "game/frame/SoundManager.h"

namespace
{
	[[nodiscard]] bool OpenClicked()
	{
		const brx::Key escape{ 0, 0, 27 };
		// Any one of the three inputs is enough to open the menu.
		return escape.clicked() || brx::Gamepad(0).button(7).clicked() || brx::XInput(0).buttonStart().clicked();
	}
}

void EditorPauseMenu::build()
{
	const AssetArchives& archives = AssetArchives::Instance();
	menu.load(archives.paramArchive, archives.textureArchive, L"Param/MenuParam/StageEditorPauseMenu.csv");
	open = false;
	centre();
}

void EditorPauseMenu::centre()
{
	const brx::Size base = brx::Window::BaseSize();
	// Centred in base coordinates: a 1280×720 base and a 400×300 menu give the position (440,
	// 210).
	menu.setRect(base.x / 2 - menu.rect.w / 2, base.y / 2 - menu.rect.h / 2, menu.rect.w, menu.rect.h);
}

void EditorPauseMenu::update()
{
	if (!open)
	{
		// The opening press does nothing else in its frame.
		open = OpenClicked();
		return;
	}
	// The menu is re-centred on every open frame, not only at build.
	centre();
	menu.update(SoundManager::Instance().menuSE);
	if (menu.rect.mouseOver())
	{
		EditorState::Instance().mouseOverPanel = true;
	}

	GameSystem& system = GameSystem::Instance();
	if (menu.getButtonState(L"PlayGame") == MenuItemState::Clicked)
	{
		// returnScene is set to the editor's own scene id.
		system.sceneId = 3;
		system.returnScene = 5;
	}
	// CancelClicked closes the menu as well, just like the ReturnEdit button.
	if (menu.getButtonState(L"ReturnEdit") == MenuItemState::Clicked || CancelClicked())
	{
		open = false;
	}
	// Because of the &&, the confirmation box appears only when the button was clicked. Cancel
	// leaves the scene id as it is.
	if (menu.getButtonState(L"ReturnTitle") == MenuItemState::Clicked && EditorConfirm(ReturnToTitleQuestion))
	{
		system.sceneId = 0;
	}
}

void EditorPauseMenu::draw()
{
	if (!open)
	{
		return;
	}
	menu.drawBackground();
	menu.draw(L"PlayGame");
	menu.draw(L"ReturnEdit");
	menu.draw(L"ReturnTitle");
}

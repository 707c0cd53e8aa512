/*
 * A window that lets the player pick a skin. load reads the menu file and leaves the window
 * closed. While open is set, update steps selectedSkin through TextureManager's skin names and
 * handles Ok and Cancel, and draw shows the chosen skin's run animation. Ok saves the choice
 * through GameSystem, and Cancel only closes the window. draw advances previewTime, so the preview
 * moves only on frames the open window is drawn.
 */
#include "game/frame/SkinSelectMenu.h"
#include <cmath>
#include "engine/core/format/Format.h"
#include "game/frame/AnimeFrame.h"
#include "game/frame/GameSystem.h"
#include "game/frame/InputPredicates.h"
#include "game/frame/MenuWindow.h"
#include "game/frame/SoundManager.h"
#include "game/frame/TextureManager.h"

void SkinSelectMenu::load()
{
	m_loaded = LoadMenuWindow(menu, L"Param/MenuParam/SkinSelectMenu.csv");
	open = false;
}

void SkinSelectMenu::update()
{
	if (!open)
	{
		return;
	}
	// The menu failed to load, so the window shuts itself on its first update and the caller sees
	// open as false.
	if (!m_loaded)
	{
		open = false;
		return;
	}
	// The window is centred before menu.update, so its items are hit-tested where they will be
	// drawn this frame.
	CentreOnBase(menu);
	SoundManager& sounds = SoundManager::Instance();
	menu.update(sounds.menuSE);
	const brx::int32 count = static_cast<brx::int32>(TextureManager::Instance().skins.skinNames.size());
	// With no skin known there is nothing to step through.
	if (count > 0)
	{
		if (menu.getSelectorRightState(L"Selector") == MenuItemState::Clicked)
		{
			// Wraps forward: with 3 skins, 2 steps to 0.
			selectedSkin = (selectedSkin + 1) % count;
		}
		if (menu.getSelectorLeftState(L"Selector") == MenuItemState::Clicked)
		{
			// Wraps back: with 3 skins, 0 steps to 2.
			selectedSkin = selectedSkin >= 1 ? selectedSkin - 1 : count - 1;
		}
	}
	if (menu.getButtonState(L"Ok") == MenuItemState::Clicked)
	{
		open = false;
		GameSystem& system = GameSystem::Instance();
		// Only Ok writes the skin to the settings and saves them. Cancel leaves system.skin
		// unchanged, though selectedSkin keeps the value last browsed.
		system.skin = selectedSkin;
		system.saveConfig();
	}
	if (menu.getButtonState(L"Cancel") == MenuItemState::Clicked)
	{
		open = false;
	}
	if (UpClicked() || DownClicked())
	{
		sounds.menuSE.play(L"select");
	}
	if (OkClicked())
	{
		sounds.menuSE.play(L"ok");
	}
}

void SkinSelectMenu::draw()
{
	if (!open)
	{
		return;
	}
	TextureManager& textures = TextureManager::Instance();
	const brx::Array<brx::String>& names = textures.skins.skinNames;
	// selectedSkin can lie outside the names, for example when no skin is known, so every lookup
	// below is guarded.
	const bool known = selectedSkin >= 0 && selectedSkin < static_cast<brx::int32>(names.size());
	const brx::String skin = known ? names[selectedSkin] : brx::String();

	menu.drawBackground();
	menu.draw(L"Selector");
	if (known)
	{
		AnimeMap animes = textures.skins.getAnimeMap(skin);
		const AnimeParam run = GetAnimeParam(animes, L"GroundRun");
		const brx::int32 frame = AnimeFrameAt(run, previewTime);
		// The texture id joins skin, animation, direction and frame number; skin "A" at frame 2
		// gives "AGroundRunRight2".
		menu.drawImage(L"Image", textures.playerAtlas.getTexture(skin + L"GroundRun" + L"Right" + brx::Format(frame)));
	}
	// Advances one 60 Hz frame per draw; this is never reached while the window is closed.
	previewTime += 1.0 / 60.0;
	menu.draw(L"Ok");
	menu.draw(L"Cancel");
	menu.drawText(L"SkinName", skin);
}

// The game's start-up: settings, archives, sounds and pictures are loaded before the first frame.
#include "engine/core/system/System.h"
#include "engine/core/window/Window.h"
#include "game/frame/AssetArchives.h"
#include "game/frame/GameSystem.h"
#include "game/frame/SoundManager.h"
#include "game/frame/TextureManager.h"
#include "game/play/LapRecords.h"
#include "game/play/StageData.h"

void Main()
{
	// Only the close button ends the program; Escape, clicks and focus changes do not.
	brx::System::SetExitEvent(brx::WindowEvent::CloseButton);

	GameSystem& system = GameSystem::Instance();
	// Sane values for the loaders that read the settings before they are read from the file.
	system.setDefaults();
	AssetArchives& archives = AssetArchives::Instance();
	(void)StageData::Instance();
	SoundManager& sounds = SoundManager::Instance();
	TextureManager& textures = TextureManager::Instance();
	(void)LapRecords::Instance();

	archives.open();
	sounds.loadBGM();
	sounds.loadSE();
	textures.loadAll();
	// After the skins, which bound the skin setting.
	system.init(static_cast<brx::int32>(textures.skins.skinNames.size()));

	const brx::Size windowSize{ system.windowWidth, system.windowHeight };
	brx::Window::Resize(windowSize, true);
	brx::Window::SetStyle(brx::WindowType::Sizeable);
	brx::Window::SetBaseSize(windowSize);
	brx::Window::SetTitle(system.title + L" ver" + system.version);

	// Frames until the engine says to stop; the scenes take this place once they exist.
	while (brx::System::Update())
	{
	}

	archives.release();
}

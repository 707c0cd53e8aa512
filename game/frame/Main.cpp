// The game's start-up: everything it shows and plays is loaded before the first frame,
// then the scenes run until the player quits or closes the window.
#include "engine/core/system/System.h"
#include "engine/core/window/Window.h"
#include "game/frame/AssetArchives.h"
#include "game/frame/GameFont.h"
#include "game/frame/GameSystem.h"
#include "game/frame/PlayerParams.h"
#include "game/frame/SceneLoop.h"
#include "game/frame/SceneStandIns.h"
#include "game/frame/SoundManager.h"
#include "game/frame/StageSelectScene.h"
#include "game/frame/TextureManager.h"
#include "game/frame/TitleScene.h"
#include "game/play/GameScene.h"
#include "game/play/LapRecords.h"
#include "game/play/Player.h"
#include "game/play/StageData.h"

namespace
{
	void CreateSingletons()
	{
		GameSystem& system = GameSystem::Instance();
		// The loaders before init read the settings; they see the defaults, not zeros.
		system.setDefaults();
		(void)AssetArchives::Instance();
		(void)StageData::Instance();
		(void)SoundManager::Instance();
		(void)TextureManager::Instance();
		(void)Player::Instance();
		(void)PlayerParams::Instance();
		(void)GameFont::Instance();
		(void)EditorState::Instance();
		(void)LapRecords::Instance();
	}

	void LoadEverything()
	{
		AssetArchives::Instance().open();
		SoundManager& sounds = SoundManager::Instance();
		sounds.loadBGM();
		sounds.loadSE();
		TextureManager& textures = TextureManager::Instance();
		textures.loadAll();
		GameFont::Instance().load();
		// After the skins, which bound the skin setting.
		GameSystem::Instance().init(static_cast<brx::int32>(textures.skins.skinNames.size()));
		PlayerParams::Instance().load();
	}

	void SetUpWindow()
	{
		const GameSystem& system = GameSystem::Instance();
		const brx::Size size{ system.windowWidth, system.windowHeight };
		brx::Window::Resize(size, true);
		brx::Window::SetStyle(brx::WindowType::Sizeable);
		brx::Window::SetBaseSize(size);
		brx::Window::SetTitle(system.getTitle() + L" ver" + system.getVersion());
	}
}

void Main()
{
	// Only the close button ends the program; Escape, clicks and focus changes belong to the game.
	brx::System::SetExitEvent(brx::WindowEvent::CloseButton);
	CreateSingletons();
	LoadEverything();
	SetUpWindow();

	// Declared in construction order, so they are destroyed in reverse.
	GameScene gameScene;
	TitleScene titleScene;
	StageSelectScene stageSelectScene;
	EditorScene editorScene;

	RunSceneLoop([&] {
		titleScene.run();
		stageSelectScene.run();
		editorScene.run();
		gameScene.run();
	});

	// Before the scenes go, as nothing they hold may outlive the archives' last users.
	AssetArchives::Instance().release();
}

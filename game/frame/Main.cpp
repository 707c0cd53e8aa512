// The game's start-up: everything it shows and plays is loaded before the first frame,
// then the scenes run until the player quits or closes the window.
#include "engine/core/engine/Application.h"
#include "engine/core/system/System.h"
#include "engine/core/system/TestMode.h"
#include "engine/core/window/Window.h"
#include "game/editor/EditorScene.h"
#include "game/editor/EditorState.h"
#include "game/frame/AssetArchives.h"
#include "game/frame/GameFont.h"
#include "game/frame/GameSystem.h"
#include "game/frame/LoadingAhead.h"
#include "game/frame/PlayerParams.h"
#include "game/frame/SceneLoop.h"
#include "game/frame/SoundManager.h"
#include "game/frame/StageSelectScene.h"
#include "game/frame/TextureManager.h"
#include "game/frame/TitleScene.h"
#include "game/play/GameScene.h"
#include "game/play/LapRecords.h"
#include "game/play/Player.h"
#include "game/play/StageData.h"
#include <windows.h>

namespace
{
	// The assets start decoding at program entry, while the engine starts up.
	const bool EntryWorkSet = brx::detail::SetEntryWork({ &LoadingAhead::Start, &LoadingAhead::DecodersReady, &LoadingAhead::Stop });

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
		using brx::detail::MarkStartupStep;
		MarkStartupStep(L"Main");
		LoadingAhead::Instance().wait();
		MarkStartupStep(L"loading ahead joined");
		AssetArchives::Instance().open();
		MarkStartupStep(L"archives");
		SoundManager& sounds = SoundManager::Instance();
		TextureManager& textures = TextureManager::Instance();
		// Decoding runs ahead on worker threads; each load below still takes its asset,
		// and logs, in its turn.
		sounds.prefetch();
		textures.prefetch();
		MarkStartupStep(L"decoding started");
		sounds.loadBGM();
		MarkStartupStep(L"music");
		sounds.loadSE();
		MarkStartupStep(L"effects");
		textures.loadAll();
		MarkStartupStep(L"textures and skins");
		GameFont::Instance().load();
		MarkStartupStep(L"font");
		// After the skins, which bound the skin setting.
		GameSystem::Instance().init(static_cast<brx::int32>(textures.skins.skinNames.size()));
		MarkStartupStep(L"settings");
		PlayerParams::Instance().load();
		MarkStartupStep(L"player parameters");
	}

	// Test hook for the end-to-end runs, until stage select can be driven to a race:
	//   BRX_TEST_STAGE=<folder>/  the game opens on the race of the stage in that folder,
	//                             as if stage select had started it; Exit returns there.
	// Without the variable the game starts on its title as always.
	void EnterTestStage()
	{
		const DWORD length = ::GetEnvironmentVariableW(L"BRX_TEST_STAGE", nullptr, 0);
		if (length == 0)
		{
			return;
		}
		std::wstring folder(length, L'\0');
		folder.resize(::GetEnvironmentVariableW(L"BRX_TEST_STAGE", folder.data(), length));
		if (folder.empty())
		{
			return;
		}
		for (wchar_t& c : folder)
		{
			if (c == L'\\')
			{
				c = L'/';
			}
		}
		if (folder.back() != L'/')
		{
			folder += L'/';
		}
		if (!StageData::Instance().setStage(1, brx::String(folder)))
		{
			return;
		}
		GameSystem& system = GameSystem::Instance();
		system.sceneId = 3;
		system.returnScene = 1;
	}

	void SetUpWindow()
	{
		const GameSystem& system = GameSystem::Instance();
		const brx::Size size{ system.windowWidth, system.windowHeight };
		brx::Window::Resize(size, true);
		brx::detail::MarkStartupStep(L"window resized");
		brx::Window::SetStyle(brx::WindowType::Sizeable);
		brx::detail::MarkStartupStep(L"window style");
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
	brx::detail::MarkStartupStep(L"window set up");
	EnterTestStage();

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

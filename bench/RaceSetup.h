#pragma once
// What the race benchmarks share: the engine started and a stage loaded as the game does
// before its race scene.
#include <cstdio>
#include <string>
#include "engine/core/engine/BrixEngine.h"
#include "engine/core/system/IBrixSystem.h"
#include "game/frame/AssetArchives.h"
#include "game/frame/GameFont.h"
#include "game/frame/GameSystem.h"
#include "game/frame/TextureManager.h"
#include "game/play/StageData.h"

namespace bench
{
	// Call with a BrixEngine alive (made after BRX_TEST_MODE is set); false when the engine
	// cannot start, which this says.
	[[nodiscard]] inline bool PrepareRace(const std::string& folder)
	{
		using namespace brx;
		if (!BrixEngine::GetSystem()->init())
		{
			std::printf("engine start-up failed (no X display?)\n");
			return false;
		}
		GameSystem& system = GameSystem::Instance();
		system.setDefaults();
		AssetArchives::Instance().open();
		TextureManager::Instance().loadAll();
		GameFont::Instance().load();
		StageData::Instance().setStage(1, String(std::wstring(folder.begin(), folder.end())));
		system.sceneId = 3;
		return true;
	}
}

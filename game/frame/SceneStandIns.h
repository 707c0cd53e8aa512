#pragma once
// Stand-in for the editor scene until it is built: the scene
// follows the scene protocol, shows its name, and goes back to the title on Cancel
// (Escape, gamepad button 1 or XInput B).
#include "engine/core/system/System.h"
#include "engine/core/types/Types.h"
#include "engine/text_gui/console/Print.h"
#include "game/frame/GameSystem.h"
#include "game/frame/InputPredicates.h"
#include "game/frame/SceneLoop.h"

namespace detail
{
	inline void RunStandInScene(const brx::int32 ownId, const brx::int32 reenterId, const wchar_t* name)
	{
		GameSystem& system = GameSystem::Instance();
		if (system.sceneId == reenterId)
		{
			system.sceneId = ownId;
		}
		if (system.sceneId != ownId)
		{
			return;
		}
		while (SceneUpdate() && system.sceneId == ownId)
		{
			brx::ClearPrint();
			brx::PrintAt(brx::String(name) + L" (not built yet): Escape returns to the title", brx::Vec2(20, 20));
			if (CancelClicked())
			{
				system.sceneId = 0;
			}
		}
	}
}

class EditorScene
{
public:
	void run() { detail::RunStandInScene(5, 6, L"Stage editor"); }
};

/*
 * Runs the frame loop through swappable update and event hooks. SceneUpdate records whether the
 * last system update failed. RunSceneLoop calls the pass repeatedly until a close or exit event,
 * the quit scene, or a recorded failure.
 */
#include "game/frame/SceneLoop.h"
#include "engine/core/system/System.h"
#include "engine/core/system/WindowEvent.h"
#include "game/frame/Console.h"
#include "game/frame/GameSystem.h"

namespace
{
	bool (*g_update)() = &brx::System::Update;

	brx::uint32 (*g_previousEvent)() = &brx::System::PreviousEvent;

	bool g_lastFailed = false;

	constexpr brx::int32 QuitScene = 7;
}

bool SceneUpdate()
{
	const bool ok = g_update();
	g_lastFailed = !ok;
	return ok;
}

bool SceneUpdateFailed()
{
	return g_lastFailed;
}

void RunSceneLoop(const std::function<void()>& pass)
{
	// Cleared so a failure from an earlier loop cannot end this one after its first pass.
	g_lastFailed = false;
	for (;;)
	{
		pass();
		if (g_previousEvent() & (brx::WindowEvent::CloseButton | brx::WindowEvent::ExitRequest))
		{
			return;
		}
		if (GameSystem::Instance().sceneId == QuitScene)
		{
			return;
		}
		if (g_lastFailed)
		{
			PrintError(L"FrameUpdateFailed");
			return;
		}
	}
}

namespace detail
{
	void SetSceneFrameFunctions(bool (*update)(), brx::uint32 (*previousEvent)())
	{
		g_update = update ? update : &brx::System::Update;
		g_previousEvent = previousEvent ? previousEvent : &brx::System::PreviousEvent;
	}
}

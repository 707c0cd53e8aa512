#pragma once
#include <functional>
#include "engine/core/types/Types.h"

// The frame call of every scene's run loop: brx::System::Update, with its result kept for
// the scene loop. A scene returns when it fails; the loop then needs to know why.
bool SceneUpdate();

// The last SceneUpdate failed.
[[nodiscard]] bool SceneUpdateFailed();

// Runs passes until the close button or the exit request ended a frame, the scene id is 7
// (quit), or a frame failed for another reason: a failing engine component fails every
// later frame too, so running the scenes' set-ups again would only repeat for ever.
// The first pass always runs.
void RunSceneLoop(const std::function<void()>& pass);

namespace detail
{
	// Tests put a scripted engine in the place of brx::System::Update and PreviousEvent.
	void SetSceneFrameFunctions(bool (*update)(), brx::uint32 (*previousEvent)());
}

#pragma once
#include <functional>
#include "engine/graphics2d/camera/Camera2D.h"
#include "game/frame/GameFont.h"
#include "game/frame/PauseMenu.h"
#include "game/play/CutIns.h"
#include "game/play/GameHud.h"
#include "game/play/GameInput.h"
#include "game/play/Player.h"
#include "game/play/StageObjects.h"
#include "game/play/StageView.h"

// What the hands do in one frame: the runner's controls and the race's own.
struct RaceControls
{
	RunControls run;

	GameControls game;
};

// The scene in which a stage is raced, in fixed steps of 1/60 s.
class GameScene
{
public:
	PlayerView playerView;

	StageView stageView;

	StageObjects stageObjects;

	CutInManager cutIns;

	PauseMenu pauseMenu;

	GameHud hud;

	double hookProbeLength = 30.0;

	// Where the controls come from; the devices when empty. Tests play scripts through it.
	std::function<RaceControls()> controls;

	// Owns the frame loop while the scene id is 3 (4 restarts the stage first).
	void run();

	// False, doing nothing, unless the scene id asks for a race; otherwise a new race with
	// its camera, window and music.
	bool enter();

	// One frame: input, the world unless paused (every third frame while the goal flash fades),
	// the pause menu, the timer, then the drawing. frameCount is the engine's frame number.
	void frame(brx::uint32 frameCount);

	void startRace();

	void anchorHooks();

	[[nodiscard]] bool goalFading() const noexcept { return m_goalFading; }

private:
	void updateWorld(brx::uint32 frameCount, const RunControls* run);

	void drawWorld(brx::uint32 frameCount);

	pym::Camera2D m_camera;

	bool m_goalFading = false;

	brx::uint32 m_goalFrame = 0;
};

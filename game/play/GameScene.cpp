/*
 * Runs a race scene. enter prepares a new race through startRace, and run then calls frame once
 * per engine frame. Each frame reads input from the controls function or the devices and steps the
 * world under the camera and letterbox transforms. It then updates the pause menu and the timer,
 * draws the world, and draws the menu and HUD under the letterbox alone. Reaching raceState 3
 * starts the goal cut-in and the slowed fade, and after GoalFadeFrames the scene sets raceState 4.
 */
#include "game/play/GameScene.h"
#include <algorithm>
#include "engine/core/engine/BrixEngine.h"
#include "engine/core/geometry/Circle.h"
#include "engine/core/system/System.h"
#include "engine/core/window/Window.h"
#include "game/frame/GameSystem.h"
#include "game/frame/PlayerParams.h"
#include "game/frame/SceneLoop.h"
#include "game/frame/SoundManager.h"
#include "game/frame/TextureManager.h"
#include "game/play/LapRecords.h"
#include "game/play/StageData.h"

namespace
{
	// Frames the world runs slowed and the goal flash fades.
	constexpr brx::uint32 GoalFadeFrames = 90;

	[[nodiscard]] brx::Size BaseSize()
	{
		const GameSystem& system = GameSystem::Instance();
		return { system.windowWidth, system.windowHeight };
	}
}

void GameScene::run()
{
	if (!enter())
	{
		return;
	}
	// The loop also ends as soon as anything changes the scene id away from 3.
	while (SceneUpdate() && GameSystem::Instance().sceneId == 3)
	{
		frame(brx::System::FrameCount());
	}
}

bool GameScene::enter()
{
	GameSystem& system = GameSystem::Instance();
	if (system.sceneId == 4)
	{
		system.sceneId = 3;
	}
	if (system.sceneId != 3)
	{
		return false;
	}
	startRace();
	// This is set after startRace, so every step of this race uses the fixed 1/60 s.
	Player::Instance().frameTime = 1.0 / 60.0;
	m_camera = pym::Camera2D();
	brx::Window::SetStyle(brx::WindowType::Sizeable);
	brx::Window::SetBaseSize(BaseSize());
	m_goalFading = false;
	m_goalFrame = 0;
	SoundManager& sounds = SoundManager::Instance();
	sounds.stopAllBGM();
	sounds.ingameBGM.playExclusive(L"ingame");
	return true;
}

void GameScene::frame(const brx::uint32 frameCount)
{
	Player& player = Player::Instance();
	brx::ClearPrint();
	m_camera.update(0.2, false, 10.0, 1.1, 0.01);

	RaceControls scripted;
	if (controls)
	{
		// Scripted controls feed both the input record and the runner, and the runner gets them
		// through updateWorld.
		scripted = controls();
		GameInput::Instance().update(scripted.game);
	}
	else
	{
		GameInput::Instance().update();
	}

	// While the goal fades, the world steps only on frames whose number is a multiple of 3.
	const bool slowed = m_goalFading && frameCount % 3 != 0;
	if (!player.paused && !slowed)
	{
		updateWorld(frameCount, controls ? &scripted.run : nullptr);
	}

	// The pause menu is updated before paused is read, so a pause taken this frame already stops
	// the timer.
	pauseMenu.update();
	if (!player.paused)
	{
		// A respawn on the first lap while heading for checkpoint 1 restarts that lap's timing.
		if (GameInput::Instance().respawn && player.targetCheckPoint == 1 && player.lapsDone == 0)
		{
			hud.timer.restartLap();
		}
		hud.timer.update();
	}

	drawWorld(frameCount);
	{
		const brx::Transformer2D letterbox = pym::Letterbox::CreateTransformer(brx::Window::BaseSize());
		pauseMenu.draw();
		hud.draw();
	}
	pym::Letterbox::DrawBars(brx::Window::BaseSize(), brx::Color(0, 0, 0, 255));
}

void GameScene::updateWorld(const brx::uint32 frameCount, const RunControls* run)
{
	Player& player = Player::Instance();
	const brx::Transformer2D camera = m_camera.createTransformer();
	const brx::Transformer2D letterbox = pym::Letterbox::CreateTransformer(brx::Window::BaseSize());
	if (run)
	{
		playerView.update(*run);
	}
	else
	{
		playerView.update();
	}
	stageObjects.update();
	if (stageObjects.lastRaceState == 0 && player.raceState == 1)
	{
		cutIns.startCutIn(stageObjects.start.touchCircle.center());
	}
	if (!m_goalFading && player.raceState == 3)
	{
		cutIns.goalCutIn(stageObjects.current.touchCircle.center());
		m_goalFading = true;
		m_goalFrame = frameCount;
	}
	// This check runs only on stepped frames. For a goal at frame 300, frames 391 and 392 are
	// skipped, so the fade ends at frame 393. It cannot end while the game is paused.
	if (m_goalFading && frameCount > m_goalFrame + GoalFadeFrames)
	{
		m_goalFading = false;
		player.raceState = 4;
	}
	player.collide();
	anchorHooks();
	stageObjects.checkTouches();
	playerView.follow();
}

void GameScene::drawWorld(const brx::uint32 frameCount)
{
	const Player& player = Player::Instance();
	const brx::Transformer2D camera = m_camera.createTransformer();
	const brx::Transformer2D letterbox = pym::Letterbox::CreateTransformer(brx::Window::BaseSize());
	m_camera.setTargetCenter(player.position);
	stageView.draw();
	playerView.draw();
	stageObjects.draw();
	cutIns.update();
	if (m_goalFading)
	{
		// The flash fades from almost opaque to clear over the slowed frames.
		const double elapsed = static_cast<double>(frameCount + 1) - static_cast<double>(m_goalFrame);
		// On the goal's own frame elapsed is 1, so v is 2 and the flash's alpha is 253. At elapsed
		// 90, alpha reaches 0.
		const brx::int32 v = std::clamp(static_cast<brx::int32>(elapsed / GoalFadeFrames * 255.0), 1, 255);
		brx::Circle(player.position, 3000.0).draw(brx::Color(255, 255, 255, static_cast<brx::uint8>(255 - v)));
	}
}

void GameScene::startRace()
{
	GameSystem& system = GameSystem::Instance();
	StageData& stage = StageData::Instance();
	Player& player = Player::Instance();
	// A test play keeps the stage data already in memory instead of loading it.
	if (!system.testPlay())
	{
		stage.load();
	}
	// The player is reset before hud.timer.start, because the timer sizes its lists from the
	// player's checkpoint count.
	player.resetRace(static_cast<brx::int32>(stage.checkPoints.size()));
	player.lapCount = stage.lapCount;
	PlayerParams::Instance().load();
	LapRecords::Instance().reset();
	playerView.place();
	stageView.rebuild();
	stageObjects.setup();
	cutIns.effects.clear();
	TextureManager::Instance().cutInRequested = false;
	pauseMenu.init();
	// This runs after stageObjects.setup, which fills in the problem text shown as a warning.
	hud.overlay.init(stageObjects.problem);
	hud.timer.start();
	(void)GameInput::Instance();
	hookProbeLength = 30.0;

	brx::int32 guides = 0;
	for (const CheckPointData& point : stage.checkPoints)
	{
		guides += static_cast<brx::int32>(point.guides.size());
	}
	// The first checkpoint's guides are counted once less than the rest. For example, checkpoints
	// with 2, 3 and 4 guides over 2 laps give 9 × 2 − 2 = 16.
	player.guidesToTake = stage.checkPoints.empty() ? 0 : guides * player.lapCount - static_cast<brx::int32>(stage.checkPoints[0].guides.size());
}

void GameScene::anchorHooks()
{
	AnchorHooks(hookProbeLength);
}

/*
 * Runs the editor scene. enter checks the scene id, starts the music, sets the window and rebuilds
 * the state, map view, grid, tool, cursors and panels. run then calls frame until the scene id
 * changes or the loop ends. Each frame consumes a focus request, moves the camera and updates the
 * panels. Under the camera and letterbox transforms, the map view then applies its requests and
 * hover before the tool acts. Screen-space drawing and the thumbnail save come after those
 * transforms are gone.
 */
#include "game/editor/EditorScene.h"
#include "engine/core/window/Window.h"
#include "engine/core/system/System.h"
#include "game/editor/EditorFilePanels.h"
#include "game/editor/EditorHistory.h"
#include "game/editor/EditorState.h"
#include "game/frame/GameSystem.h"
#include "game/frame/SceneLoop.h"
#include "game/frame/SoundManager.h"

namespace
{
	constexpr brx::int32 OwnScene = 5;

	constexpr brx::int32 ReenterScene = 6;

	constexpr double MinZoom = 0.5;

	constexpr double MaxZoom = 2.0;
}

void EditorScene::run()
{
	if (!enter())
	{
		return;
	}
	while (SceneUpdate())
	{
		if (GameSystem::Instance().sceneId != OwnScene)
		{
			// Hiding the windows on the way out keeps them from showing over the next scene.
			panels.hideAll();
			return;
		}
		frame();
	}
}

bool EditorScene::enter()
{
	GameSystem& system = GameSystem::Instance();
	if (system.sceneId == ReenterScene)
	{
		// Scene 6 becomes 5 here, so the loop in run sees the editor's own id.
		system.sceneId = OwnScene;
	}
	if (system.sceneId != OwnScene)
	{
		return false;
	}
	EditorState& state = EditorState::Instance();
	(void)EditorHistory::Instance();
	// A title track already playing (coming from the title) goes on.
	SoundTable& music = SoundManager::Instance().titleBGM;
	if (!music.anyPlaying())
	{
		music.playExclusive(L"title");
	}
	m_camera = pym::Camera2D();
	brx::Window::SetStyle(brx::WindowType::Sizeable);
	brx::Window::SetBaseSize(brx::Size(system.windowWidth, system.windowHeight));

	// The state is reset before the map view loads, so every part built after it sees the reset
	// values.
	state.reset();
	mapView.load();
	grid.reset();
	tool.reset();
	cursors.build();
	panels.build();

	m_camera.setTargetCenter(brx::Vec2(0.0, 0.0));
	return true;
}

void EditorScene::frame()
{
	EditorState& state = EditorState::Instance();
	brx::ClearPrint();
	if (state.focusRequested)
	{
		m_camera.setTargetCenter(brx::Vec2(static_cast<double>(state.focusPoint.x), static_cast<double>(state.focusPoint.y)));
		state.focusRequested = false;
	}
	m_camera.update(0.2, true, 10.0, 1.1, 0.01);
	// Stored before the panels update, so they read this frame's view.
	state.visibleRegion = m_camera.getRegion();
	panels.update();
	// Zoomed past a limit, the view springs back to it.
	if (m_camera.getScale() < MinZoom)
	{
		// The clamp acts on the target, not on the scale itself: a scale of 0.4 sets the target to
		// 0.5.
		m_camera.setTargetScale(MinZoom);
	}
	if (m_camera.getScale() > MaxZoom)
	{
		m_camera.setTargetScale(MaxZoom);
	}
	{
		// Both transforms also apply to the mouse: the map and the tool see it in world coordinates.
		const brx::Transformer2D camera = m_camera.createTransformer();
		const brx::Transformer2D letterbox = pym::Letterbox::CreateTransformer(brx::Window::BaseSize());
		// The map view goes first, so the requests and hover it settles this frame are in place
		// when the tool runs.
		mapView.update();
		tool.update();
		mapView.draw();
		// The thumbnail frame shows the stage alone.
		if (!state.captureFrame)
		{
			grid.draw(m_camera.getScale());
			tool.draw();
		}
	}
	// These calls come after the transforms are destroyed, so they draw in screen coordinates.
	cursors.update();
	panels.pauseMenu.draw();
	m_camera.draw();
	if (state.captureFrame)
	{
		// Called only after all of the frame's drawing.
		saveEditorThumbnail();
	}
}

#pragma once
#include "engine/graphics2d/camera/Camera2D.h"
#include "game/editor/EditorCursorSet.h"
#include "game/editor/EditorGrid.h"
#include "game/editor/EditorMapView.h"
#include "game/editor/EditorPanels.h"
#include "game/editor/EditorTool.h"

// Scenes 5 and 6: the stage editor. The stage edited is StageData itself; nothing reaches the
// disk until a save, and test play races the stage as it is in memory.
class EditorScene
{
public:
	// In construction order; each entry fills them anew.
	EditorMapView mapView;

	EditorGrid grid;

	EditorTool tool;

	EditorCursorSet cursors;

	EditorPanels panels;

	// Owns the frame loop while the scene id is 5 (6 re-enters first).
	void run();

	// False, doing nothing, unless the scene id asks for the editor; otherwise the editor's
	// content is built anew and the camera starts gliding to the world's origin.
	bool enter();

	// One frame: camera, panels, the map's requests and hover, the tool, then the drawing.
	void frame();

	[[nodiscard]] const pym::Camera2D& camera() const noexcept { return m_camera; }

	[[nodiscard]] pym::Camera2D& camera() noexcept { return m_camera; }

private:
	pym::Camera2D m_camera;
};

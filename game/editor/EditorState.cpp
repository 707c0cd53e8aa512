/*
 * Gives access to the one shared EditorState through SingletonInstance and sets its entry values
 * on reset.
 */
#include "game/editor/EditorState.h"
#include "game/frame/Singleton.h"

EditorState& EditorState::Instance()
{
	return SingletonInstance<EditorState>();
}

void EditorState::reset()
{
	// The grid starts at 20×20 cells.
	gridSize = brx::Size{ 20, 20 };
	refreshKind = 0;
	placingKind = 0;
	deleteKind = 0;
	checkPointMove = 0;
	focusRequested = false;
	gridEnabled = true;
	showAllGuides = true;
	captureFrame = false;
	hoverGuideCheckPoint = 0;
	hoverGuide = 0;
	hoverKind = 0;
	hoverWall = 0;
	hoverSlope = 0;
	hoverCheckPoint = 0;
	guideCheckPoint = 0;
	// The guide index starts at 0, the first guide, not -1.
	selectedGuide = 0;
	// None, so no selection panel shows after entry.
	selectedKind = 0;
	selectedWall = 0;
	selectedSlope = 0;
	selectedCheckPoint = 0;
}

/*
 * Builds the object palette window and, each frame, turns its two buttons into a placement request
 * on EditorState. The map view and the tool act on placingKind and toolMode later in the frame.
 */
#include "game/editor/EditorObjectPanel.h"
#include "game/editor/EditorState.h"

void TbStageEditorMenuObject::build()
{
	window = brx::GUI(EditorWindowStyle(EditorSubPanelOrder));
	AddEditorWidgets(window, 80, { { EditorWidget::Text, L"Object" }, { EditorWidget::Button, L"Block" }, { EditorWidget::Button, L"Slope" } });
	// Under the main bar.
	window.setPos(0, 28);
	hide();
}

void TbStageEditorMenuObject::update()
{
	EditorState& state = EditorState::Instance();
	// Only a shown panel claims the mouse, so a hidden one cannot block clicks on the map.
	if (shown == 1 && getRect().mouseOver())
	{
		state.mouseOverPanel = true;
	}
	if (window.button(L"Block").pushed())
	{
		state.placingKind = EditorObjectKind::Wall;
		state.toolMode = EditorToolMode::Place;
	}
	// If both buttons are pushed in one frame, Slope wins because it is checked last.
	if (window.button(L"Slope").pushed())
	{
		state.placingKind = EditorObjectKind::Slope;
		state.toolMode = EditorToolMode::Place;
	}
}

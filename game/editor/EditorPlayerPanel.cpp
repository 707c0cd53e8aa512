/*
 * Builds the player info panel at a given position. While shown, it displays the stage's player
 * position and can frame it on request. The Forcus button selects the player start area and posts
 * a camera focus through EditorState flags, which the scene and the selection panels read.
 */
#include "game/editor/EditorPlayerPanel.h"
#include "engine/core/format/Format.h"
#include "engine/text_gui/gui/Widgets.h"
#include "game/editor/EditorListPanels.h"
#include "game/editor/EditorState.h"
#include "game/play/StageData.h"

void TbStageEditorMenuPlayer::build(const brx::Point& pos)
{
	window = brx::GUI{ EditorWindowStyle(EditorSubPanelOrder) };
	window.add(L"Number", brx::GUIText::Create(L"Player", EditorWidgetStyle(50)));
	window.add(L"Pos", brx::GUIText::Create(L"", EditorWidgetStyle(120)));
	window.add(L"ForcusButton", brx::GUIButton::Create(L"Forcus", EditorWidgetStyle(60)));
	window.setPos(pos);
	hide();
}

void TbStageEditorMenuPlayer::update()
{
	// A hidden panel neither claims the mouse nor refreshes its text.
	if (shown == 0)
	{
		return;
	}
	MarkMouseOverPanel(*this);
	const StageData& stage = StageData::Instance();
	const brx::Point p(stage.playerPosition.x, stage.playerPosition.y);
	window.text(L"Pos").text = L" Pos:" + brx::Format(p);
	if (window.button(L"ForcusButton").pushed())
	{
		EditorState& state = EditorState::Instance();
		state.selectionRectChanged = true;
		state.selectionRect = stage.playerRespawnRect;
		state.selectedKind = EditorObjectKind::Player;
		// For a player at (100, 40) and a 20×20 grid, the focus point set below is (110, 50).
		state.focusRequested = true;
		// The player point, not the start area's centre: the area may be larger than a cell.
		state.focusPoint = brx::Point(p.x + state.gridSize.x / 2, p.y + state.gridSize.y / 2);
	}
}

/*
 * Shared helpers for the checkpoint and guide lists. They build the list row and the entry
 * windows, and enable Up, Down and Delete from the current index. They turn Up and Down pushes
 * into move codes for the map view, and write selection and focus requests into EditorState. The
 * helpers keep no state of their own: every effect goes through the window passed in or the
 * EditorState singleton.
 */
#include "game/editor/EditorListPanels.h"
#include "engine/core/format/Format.h"
#include "engine/text_gui/gui/Widgets.h"
#include "game/editor/EditorState.h"
#include "game/play/StageData.h"

CheckPointData* StageCheckPointAt(const brx::int32 index)
{
	brx::Array<CheckPointData>& checkPoints = StageData::Instance().checkPoints;
	// Both bounds are checked, so the -1 "none" index gives null.
	if (index < 0 || static_cast<size_t>(index) >= checkPoints.size())
	{
		return nullptr;
	}
	return &checkPoints[static_cast<size_t>(index)];
}

bool TbStageEditorMenuListEntry::isSelectPushed() const
{
	return window.button(L"Button").pushed();
}

void TbStageEditorMenuListEntry::buildWindow(const brx::int32 order, const brx::Point& pos)
{
	window = brx::GUI{ EditorWindowStyle(order) };
	window.add(L"Number", brx::GUIText::Create(L"No.", EditorWidgetStyle(50)));
	// write() replaces both texts on every frame while the entry is shown.
	window.add(L"Pos", brx::GUIText::Create(L"No.", EditorWidgetStyle(120)));
	// Two ideographic spaces keep the button's height while it reads nothing.
	window.add(L"Button", brx::GUIButton::Create(L"\u3000\u3000", EditorWidgetStyle(60)));
	window.setPos(pos);
	// Entries are built hidden and unselected; the list shows them after building.
	hide();
	selected = false;
}

void TbStageEditorMenuListEntry::write(const brx::int32 number, const brx::Point& pos)
{
	if (shown == 0)
	{
		return;
	}
	MarkMouseOverPanel(*this);
	window.text(L"Number").text = L" No." + brx::ToString(number);
	window.text(L"Pos").text = L" Pos:" + brx::Format(pos);
	// Unselected entries get an empty label, so only the current entry reads "Select".
	window.button(L"Button").label = selected ? brx::String(L"Select") : brx::String();
}

void BuildEditorListWindow(brx::GUI& window, const brx::String& title, const brx::Point& pos)
{
	window = brx::GUI{ EditorWindowStyle(EditorSubPanelOrder) };
	window.add(title, brx::GUIText::Create(title, EditorWidgetStyle(80)));
	window.add(L"Up", brx::GUIButton::Create(L"\u2191", EditorWidgetStyle(30)));
	window.add(L"Down", brx::GUIButton::Create(L"\u2193", EditorWidgetStyle(30)));
	window.add(L"New", brx::GUIButton::Create(L"New", EditorWidgetStyle(40)));
	window.add(L"Delete", brx::GUIButton::Create(L"Delete", EditorWidgetStyle(50)));
	window.setPos(pos);
}

void EnableEditorListButtons(const brx::GUI& window, const brx::int32 current, const brx::int32 n, const brx::int32 deleteMinimum)
{
	const bool valid = (current >= 0 && current < n);
	// For current 0 among 1 entry with deleteMinimum 1, Delete is on and Up and Down are off. For
	// current 2 of 3, Down is off and Up is on.
	window.button(L"Delete").enabled = valid && n >= deleteMinimum;
	window.button(L"Down").enabled = valid && current < n - 1;
	window.button(L"Up").enabled = valid && current > 0;
}

brx::int32 TakeEditorListMove(const brx::GUI& window, brx::int32& current)
{
	brx::int32 move = 0;
	// Both buttons can count in one frame: Up then Down leaves current unchanged and returns 2.
	if (window.button(L"Up").pushed())
	{
		move = 1;
		--current;
	}
	if (window.button(L"Down").pushed())
	{
		move = 2;
		++current;
	}
	return move;
}

void SelectAndFocus(const brx::int32 kind, const brx::Rect& rect)
{
	EditorState& state = EditorState::Instance();
	state.selectedKind = kind;
	state.selectionRectChanged = true;
	state.selectionRect = rect;
	state.focusRequested = true;
	// Halves are integer: a 31-wide rectangle at x 0 focuses at x 15.
	state.focusPoint = brx::Point(rect.x + rect.w / 2, rect.y + rect.h / 2);
}

void MarkMouseOverPanel(const TbStageEditorMenuBase& panel)
{
	// This only ever sets the flag and never clears it, so several panels can mark the same frame.
	if (panel.shown == 1 && panel.window.getRect().mouseOver())
	{
		EditorState::Instance().mouseOverPanel = true;
	}
}

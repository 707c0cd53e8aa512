#pragma once
#include "engine/core/geometry/Point.h"
#include "engine/core/geometry/Rect.h"
#include "engine/core/text/String.h"
#include "engine/core/types/Array.h"
#include "engine/core/types/Types.h"
#include "game/editor/EditorPanelBase.h"

// What the checkpoint list and the guide list have in common: a title row of
// Up, Down, New and Delete, and a column of entry windows below it.

struct CheckPointData;

// Null while the index names no checkpoint of the stage, as on a stage without any.
[[nodiscard]] CheckPointData* StageCheckPointAt(brx::int32 index);

// One entry window: its number, its object's position and a button that selects it.
class TbStageEditorMenuListEntry : public TbStageEditorMenuBase
{
public:
	// The entry of its list's current index.
	bool selected = false;

	// The entry's "Button" was pushed this frame.
	[[nodiscard]] bool isSelectPushed() const;

protected:
	void buildWindow(brx::int32 order, const brx::Point& pos);

	// Only while shown: marks the mouse over it and writes " No.<number>", " Pos:<pos>" and the
	// button's label.
	void write(brx::int32 number, const brx::Point& pos);
};

// Entries hang 28 pixels apart, indented by 10 under their list.
inline constexpr brx::int32 EditorListEntryPitch = 28;
inline constexpr brx::int32 EditorListEntryIndent = 10;

// The list's row: the title text (named as it reads), then "Up", "Down", "New" and "Delete".
void BuildEditorListWindow(brx::GUI& window, const brx::String& title, const brx::Point& pos);

// Up, Down and Delete by the current index among n entries; Delete wants at least
// deleteMinimum entries. An index that names no entry disables all three.
void EnableEditorListButtons(const brx::GUI& window, brx::int32 current, brx::int32 n, brx::int32 deleteMinimum);

// Up asks for move 1 and takes the index one toward the front, Down asks for 2 and one toward
// the back; 0 when neither was pushed.
[[nodiscard]] brx::int32 TakeEditorListMove(const brx::GUI& window, brx::int32& current);

// Hands the map view a selection of the kind and moves the camera to the rectangle's centre.
void SelectAndFocus(brx::int32 kind, const brx::Rect& rect);

// EditorState::mouseOverPanel when the shown panel holds the mouse.
void MarkMouseOverPanel(const TbStageEditorMenuBase& panel);

template <class Entry>
void SelectOnlyEntry(brx::Array<Entry>& entries, const brx::int32 index)
{
	for (size_t i = 0; i < entries.size(); ++i)
	{
		entries[i].selected = (static_cast<brx::int32>(i) == index);
	}
}

template <class Entry>
void HideEntries(brx::Array<Entry>& entries)
{
	for (Entry& entry : entries)
	{
		entry.hide();
	}
}

template <class Entry>
void ShowEntries(brx::Array<Entry>& entries)
{
	for (Entry& entry : entries)
	{
		entry.show();
	}
}

/*
 * Checkpoint panels of the stage editor: the option panel edits the lap count and a guide-display
 * switch, the list panel shows one entry per stage checkpoint, and the manager builds, updates,
 * shows and hides them as a group. The list keeps EditorState in step every update:
 * checkPointsChanged makes it rebuild its entries, selectedCheckPoint carries the selection both
 * ways, and New, Delete and moves are recorded in state fields rather than carried out here. The
 * manager stacks the option, player and list panels downward from GroupTop and puts the guide list
 * to the right of the checkpoint list, reading each panel's rect after building it.
 */
#include "game/editor/EditorCheckPointPanels.h"
#include <algorithm>
#include "engine/text_gui/gui/Widgets.h"
#include "engine/core/format/Format.h"
#include "game/editor/EditorState.h"
#include "game/frame/GameSystem.h"
#include "game/play/StageData.h"

namespace
{
	// A stage keeps at least two checkpoints: a race needs a start and one more.
	constexpr brx::int32 DeletableCheckPointCount = 3;

	// Below the main bar.
	constexpr brx::int32 GroupTop = 28;
}

void TbStageEditorMenuCheckPoint::build(const brx::int32 checkPointIndex, const brx::int32 order, const brx::Point& pos)
{
	buildWindow(order, pos);
	// The index is kept after the window is built; update reads the stage's checkpoint at this
	// index every frame.
	index = checkPointIndex;
}

void TbStageEditorMenuCheckPoint::update()
{
	// When the stage has no checkpoint at this index, nothing is written and the entry stays as it
	// was.
	if (const CheckPointData* checkPoint = StageCheckPointAt(index))
	{
		write(index, brx::Point(checkPoint->x, checkPoint->y));
	}
}

void TbStageEditorMenuCheckPointList::build(const brx::Point& pos)
{
	BuildEditorListWindow(window, L"CheckPoint", pos);
	hide();
	currentIndex = 0;
	previousIndex = 0;
	order = EditorSubPanelOrder;
	// Entries are placed from the window's position, so the list window must already be placed;
	// each entry is shown as it is built, then all are hidden with the list.
	rebuildEntries();
	HideEntries(entries);
	hide();
}

void TbStageEditorMenuCheckPointList::rebuildEntries()
{
	entries.clear();
	const brx::Point pos = window.getPos();
	const brx::int32 count = static_cast<brx::int32>(StageData::Instance().checkPoints.size());
	for (brx::int32 i = 0; i < count; ++i)
	{
		TbStageEditorMenuCheckPoint entry;
		// Entry i sits i + 1 pitches below the window's top: entry 0 one pitch down, entry 2 three
		// pitches down.
		entry.build(i, order, brx::Point(pos.x + EditorListEntryIndent, pos.y + EditorListEntryPitch * (i + 1)));
		entry.show();
		entries.push_back(entry);
	}
}

void TbStageEditorMenuCheckPointList::update()
{
	if (shown == 0)
	{
		return;
	}
	MarkMouseOverPanel(*this);
	EditorState& state = EditorState::Instance();
	if (state.checkPointsChanged)
	{
		state.checkPointsChanged = false;
		state.guidesChanged = true;
		rebuildEntries();
		// After the stage's checkpoints change, the index clamps to the last entry; with no
		// checkpoints it becomes -1, which the range check below skips.
		currentIndex = std::min(currentIndex, static_cast<brx::int32>(entries.size()) - 1);
		// Marks the entry again below.
		previousIndex = currentIndex - 1;
		// The clamped index goes back into the state, so other readers of selectedCheckPoint see
		// the same selection.
		state.selectedCheckPoint = currentIndex;
	}
	// A selection changed through the state outside this panel is taken over here and marked by
	// the check below.
	if (state.selectedCheckPoint != currentIndex)
	{
		currentIndex = state.selectedCheckPoint;
		state.guidesChanged = true;
	}

	const brx::int32 count = static_cast<brx::int32>(entries.size());
	// The list buttons' enabled state follows the current index, the entry count and
	// DeletableCheckPointCount.
	EnableEditorListButtons(window, currentIndex, count, DeletableCheckPointCount);
	// Entries are re-marked only when the selection moved, and only for an index inside the list.
	if (currentIndex != previousIndex && currentIndex >= 0 && currentIndex < count)
	{
		SelectOnlyEntry(entries, currentIndex);
		state.guidesChanged = true;
	}
	previousIndex = currentIndex;

	for (size_t i = 0; i < entries.size(); ++i)
	{
		const brx::int32 index = static_cast<brx::int32>(i);
		const CheckPointData* checkPoint = StageCheckPointAt(index);
		// Only an entry whose select button was pushed and whose checkpoint still exists changes
		// the selection.
		if (!entries[i].isSelectPushed() || !checkPoint)
		{
			continue;
		}
		SelectOnlyEntry(entries, index);
		currentIndex = index;
		// The map selection gets the checkpoint's rectangle, and the same index becomes the
		// selected and the guide checkpoint.
		SelectAndFocus(EditorObjectKind::CheckPoint, brx::Rect(checkPoint->x, checkPoint->y, checkPoint->w, checkPoint->h));
		state.selectedCheckPoint = index;
		state.guidesChanged = true;
		state.guideCheckPoint = index;
	}
	// Entries refresh from the stage after the selection handling above.
	for (TbStageEditorMenuCheckPoint& entry : entries)
	{
		entry.update();
	}

	if (window.button(L"New").pushed())
	{
		// New only arms place mode for checkpoints.
		state.placingKind = EditorObjectKind::CheckPoint;
		state.toolMode = EditorToolMode::Place;
	}
	if (window.button(L"Delete").pushed())
	{
		state.deleteKind = EditorObjectKind::CheckPoint;
		// Delete records the current index as the checkpoint to remove.
		state.selectedCheckPoint = currentIndex;
	}
	// A nonzero move from the list's buttons is recorded together with the index it applies to.
	if (const brx::int32 move = TakeEditorListMove(window, currentIndex))
	{
		state.checkPointMove = move;
		state.selectedCheckPoint = currentIndex;
	}
}

void TbStageEditorMenuCheckPointOption::build(const brx::Point& pos)
{
	window = brx::GUI{ EditorWindowStyle(EditorSubPanelOrder) };
	window.add(L"Lap", brx::GUIText::Create(L"周回数", EditorWidgetStyle(60)));
	window.add(L"LapNum", brx::GUIText::Create(L"0", EditorWidgetStyle(40)));
	window.add(L"LapPlus", brx::GUIButton::Create(L"+", EditorWidgetStyle(30)));
	window.addln(L"LapMinus", brx::GUIButton::Create(L"-", EditorWidgetStyle(30)));
	brx::WidgetStyle switchStyle = EditorWidgetStyle(0);
	// Clearing the width lets the switch take its size from its labels.
	switchStyle.width = brx::none;
	const brx::String label = L"選択中CPのGuideのみ表示する";
	// Both labels are the same, so the text stays put; on means only the selected checkpoint's
	// guides are shown.
	window.add(L"ts1", brx::GUIToggleSwitch::Create(label, label, switchStyle));
	window.setPos(pos);
	hide();
}

void TbStageEditorMenuCheckPointOption::update()
{
	if (shown == 0)
	{
		return;
	}
	MarkMouseOverPanel(*this);
	StageData& stage = StageData::Instance();
	const brx::GUIButtonRef plus = window.button(L"LapPlus");
	const brx::GUIButtonRef minus = window.button(L"LapMinus");
	// Plus is enabled only below GameSystem's lapLimit and minus only above 1, so a count that
	// starts inside [1, lapLimit] stays there.
	plus.enabled = stage.lapCount < GameSystem::Instance().lapLimit;
	minus.enabled = stage.lapCount > 1;
	if (plus.pushed())
	{
		++stage.lapCount;
	}
	if (minus.pushed())
	{
		--stage.lapCount;
	}
	window.text(L"LapNum").text = brx::ToString(stage.lapCount);
	// With the switch off, all guides are shown.
	EditorState::Instance().showAllGuides = window.toggleSwitch(L"ts1").isOff();
}

void TbStageEditorMenuCheckPointManager::build()
{
	option.build(brx::Point(0, GroupTop));
	const brx::Rect optionRect = option.getRect();
	// Each panel sits one pixel below the one above it, so the option and player panels must be
	// built before their rects are read.
	player.build(brx::Point(0, GroupTop + optionRect.h + 1));
	const brx::Rect playerRect = player.getRect();
	checkPointList.build(brx::Point(0, playerRect.y + playerRect.h + 1));
	const brx::Rect listRect = checkPointList.getRect();
	// The guide list sits right of the checkpoint list, top-aligned with it.
	guideList.build(brx::Point(listRect.x + listRect.w, listRect.y));
	// Only the manager's own window is hidden here; the sub-panels were hidden by their own
	// builds.
	window.hide();
}

void TbStageEditorMenuCheckPointManager::update()
{
	// shown is the group's flag: toggleAll sets it and hideAll clears it.
	if (shown == 0)
	{
		return;
	}
	option.update();
	player.update();
	checkPointList.update();
	guideList.update();
}

void TbStageEditorMenuCheckPointManager::hideAll()
{
	player.hide();
	option.hide();
	// Entries have their own show and hide, so they are hidden along with their lists.
	HideEntries(checkPointList.entries);
	checkPointList.hide();
	HideEntries(guideList.entries);
	guideList.hide();
	shown = 0;
}

void TbStageEditorMenuCheckPointManager::toggleAll()
{
	if (shown != 0)
	{
		hideAll();
		return;
	}
	// shown becomes 1 only after every panel is shown, so the next update runs them all.
	player.show();
	option.show();
	ShowEntries(checkPointList.entries);
	checkPointList.show();
	ShowEntries(guideList.entries);
	guideList.show();
	shown = 1;
}

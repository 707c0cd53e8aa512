/*
 * Lists the guides of one checkpoint as entry windows under a list row. Its buttons and the
 * entries' select buttons become requests in EditorState, which the map view carries out. The list
 * follows EditorState::selectedCheckPoint: it copies that into guideCheckPoint and refills its
 * entries when the selection changes or when guidesChanged is set. Each entry looks up its guide
 * by index every frame, so an entry whose guide is gone skips its write.
 */
#include "game/editor/EditorGuidePanels.h"
#include <algorithm>
#include "game/editor/EditorState.h"
#include "game/play/StageData.h"

namespace
{
	// Null for a checkpoint or guide index out of range, so callers can keep indices across edits
	// and check them here.
	[[nodiscard]] const GuideData* GuideAt(const brx::int32 checkPoint, const brx::int32 guide)
	{
		const CheckPointData* owner = StageCheckPointAt(checkPoint);
		if (!owner || guide < 0 || static_cast<size_t>(guide) >= owner->guides.size())
		{
			return nullptr;
		}
		return &owner->guides[static_cast<size_t>(guide)];
	}

	[[nodiscard]] brx::int32 GuideCount(const brx::int32 checkPoint)
	{
		const CheckPointData* owner = StageCheckPointAt(checkPoint);
		return owner ? static_cast<brx::int32>(owner->guides.size()) : 0;
	}
}

void TbStageEditorMenuGuide::build(const brx::int32 checkPoint, const brx::int32 guide, const brx::int32 order, const brx::Point& pos)
{
	buildWindow(order, pos);
	checkPointIndex = checkPoint;
	guideIndex = guide;
}

void TbStageEditorMenuGuide::update()
{
	if (const GuideData* guide = GuideAt(checkPointIndex, guideIndex))
	{
		write(guideIndex, brx::Point(guide->x, guide->y));
	}
}

void TbStageEditorMenuGuideList::build(const brx::Point& pos)
{
	BuildEditorListWindow(window, L"Guide", pos);
	hide();
	currentIndex = -1;
	// previousIndex -2 differs from the starting currentIndex of -1, so the first shown update
	// sets the buttons. lastCheckPoint -2 forces a first refill unless selectedCheckPoint is also
	// -2.
	previousIndex = -2;
	lastCheckPoint = -2;
	order = EditorSubPanelOrder;
}

void TbStageEditorMenuGuideList::rebuildEntries()
{
	entries.clear();
	const brx::int32 checkPoint = EditorState::Instance().guideCheckPoint;
	const brx::int32 count = GuideCount(checkPoint);
	const brx::Point pos = window.getPos();
	const brx::int32 height = window.getRect().h;
	for (brx::int32 i = 0; i < count; ++i)
	{
		TbStageEditorMenuGuide entry;
		// Entry i sits EditorListEntryPitch * i below the list window's bottom edge. With the
		// window at y 100 and 30 high, entry 2 is at y 186, indented 10 pixels.
		entry.build(checkPoint, i, order, brx::Point(pos.x + EditorListEntryIndent, pos.y + height + EditorListEntryPitch * i));
		entry.show();
		entries.push_back(entry);
	}
	// Clamps the current index to the new count, so with no guides it becomes -1. previousIndex is
	// set one below it so the next update rewrites the buttons and the highlight.
	currentIndex = std::min(currentIndex, count - 1);
	previousIndex = currentIndex - 1;
}

void TbStageEditorMenuGuideList::update()
{
	if (shown == 0)
	{
		return;
	}
	MarkMouseOverPanel(*this);
	EditorState& state = EditorState::Instance();
	// The map view sets guidesChanged after a guide delete or move, so the entries are refilled in
	// the new order.
	if (state.guidesChanged)
	{
		state.guidesChanged = false;
		rebuildEntries();
	}
	if (state.selectedKind == EditorObjectKind::Guide)
	{
		currentIndex = state.selectedGuide;
	}
	// A new checkpoint selection moves the list to that checkpoint and clamps the guide selection
	// to its guide count.
	if (state.selectedCheckPoint != lastCheckPoint)
	{
		state.guideCheckPoint = state.selectedCheckPoint;
		currentIndex = std::min(currentIndex, GuideCount(state.guideCheckPoint) - 1);
		state.selectedGuide = currentIndex;
		rebuildEntries();
		lastCheckPoint = state.selectedCheckPoint;
	}

	const CheckPointData* listed = StageCheckPointAt(state.guideCheckPoint);
	window.button(L"New").enabled = (listed != nullptr);
	// Buttons and highlights are rewritten only when the index changes.
	if (currentIndex != previousIndex)
	{
		EnableEditorListButtons(window, currentIndex, static_cast<brx::int32>(entries.size()), 1);
		if (currentIndex >= 0)
		{
			SelectOnlyEntry(entries, currentIndex);
		}
	}
	previousIndex = currentIndex;
	// Without a listed checkpoint nothing below runs: no selection, place, delete or move request
	// is made.
	if (!listed)
	{
		return;
	}

	for (size_t i = 0; i < entries.size(); ++i)
	{
		if (!entries[i].isSelectPushed())
		{
			continue;
		}
		const brx::int32 index = static_cast<brx::int32>(i);
		const GuideData* guide = GuideAt(state.guideCheckPoint, index);
		if (!guide)
		{
			continue;
		}
		SelectOnlyEntry(entries, index);
		currentIndex = index;
		// Selecting an entry also asks the map view to outline the guide and centre the camera on
		// it.
		SelectAndFocus(EditorObjectKind::Guide, brx::Rect(guide->x, guide->y, guide->w, guide->h));
		state.selectedGuide = index;
	}
	for (TbStageEditorMenuGuide& entry : entries)
	{
		entry.update();
	}

	if (window.button(L"New").pushed())
	{
		state.placingKind = EditorObjectKind::Guide;
		state.toolMode = EditorToolMode::Place;
	}
	if (window.button(L"Delete").pushed())
	{
		state.deleteKind = EditorObjectKind::Guide;
		// The map view deletes selectedGuide of guideCheckPoint on its next applyRequests and then
		// raises guidesChanged, which refills this list.
		state.selectedGuide = currentIndex;
	}
	// TakeEditorListMove has already stepped currentIndex. The map view swaps selectedGuide with
	// its neighbour, so the moved guide lands on the new index. Up from 3 gives current 2 and move
	// 1, which swaps 2 and 3.
	if (const brx::int32 move = TakeEditorListMove(window, currentIndex))
	{
		state.guideMove = move;
		state.selectedGuide = currentIndex;
	}
}

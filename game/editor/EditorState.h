#pragma once
#include <future>
#include "engine/core/geometry/Point.h"
#include "engine/core/geometry/Rect.h"
#include "engine/core/geometry/RectF.h"
#include "engine/core/types/Types.h"

// Kinds of editable objects; int32 values because panels and requests store them as such.
namespace EditorObjectKind
{
	inline constexpr brx::int32 None = 0;
	inline constexpr brx::int32 Wall = 1;
	inline constexpr brx::int32 Slope = 2;
	inline constexpr brx::int32 Player = 3;
	inline constexpr brx::int32 CheckPoint = 4;
	// Reserved: nothing in the editor produces it.
	inline constexpr brx::int32 Start = 5;
	inline constexpr brx::int32 Guide = 6;
}

namespace EditorToolMode
{
	inline constexpr brx::int32 Cursor = 0;
	inline constexpr brx::int32 Move = 1;
	inline constexpr brx::int32 Scale = 2;
	inline constexpr brx::int32 Place = 3;
	inline constexpr brx::int32 PlaceDrag = 4;
}

// The editor's blackboard: the tool, the map view, the scene and the panels never call one
// another for edits; they raise requests and flags here and the map view carries them out
// once per frame.
class EditorState
{
public:
	[[nodiscard]] static EditorState& Instance();

	brx::RectF visibleRegion{ 0, 0, 0, 0 };
	brx::Size gridSize{ 0, 0 };
	// Kept when nothing is under the mouse.
	brx::Rect hoverRect{ 0, 0, 0, 0 };
	brx::Rect selectionRect{ 0, 0, 0, 0 };

	// Requests: the map view carries them out and sets them back to 0.
	brx::int32 refreshKind = 0;
	brx::int32 placingKind = 0;
	brx::int32 deleteKind = 0;
	bool checkPointsChanged = false;
	// 1 swaps with the next, 2 with the previous.
	brx::int32 checkPointMove = 0;
	bool guidesChanged = false;
	brx::int32 guideMove = 0;
	bool selectionRectChanged = false;

	bool gridEnabled = false;
	bool showAllGuides = false;
	brx::int32 toolMode = EditorToolMode::Cursor;
	bool mouseOverPanel = false;
	bool mouseOverSelectPanel = false;
	bool focusRequested = false;
	brx::Point focusPoint{ 0, 0 };
	// The frame of a save: drawn without panels, grid, selection or cursor for the thumbnail.
	bool captureFrame = false;
	bool updateThumbnail = false;
	// The last save's thumbnail, written apart from the frame; answered when it is on disk or failed.
	std::shared_future<bool> thumbnailWritten;

	brx::int32 hoverGuideCheckPoint = 0;
	brx::int32 hoverGuide = 0;
	brx::int32 hoverKind = 0;
	brx::int32 hoverWall = 0;
	brx::int32 hoverSlope = 0;
	brx::int32 hoverCheckPoint = 0;

	// The checkpoint whose guides are listed, edited and appended to.
	brx::int32 guideCheckPoint = 0;
	// -1: none.
	brx::int32 selectedGuide = 0;
	brx::int32 selectedKind = 0;
	brx::int32 selectedWall = 0;
	brx::int32 selectedSlope = 0;
	brx::int32 selectedCheckPoint = 0;

	// Start values of an editor entry; the tool mode, the rectangles, the focus point, the
	// thumbnail switch and the change flags are kept.
	void reset();
};

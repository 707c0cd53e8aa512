/*
 * Turns the left mouse button into selecting, placing, moving and resizing stage objects, working
 * on one rectangle, selection. update first settles what is selected from the hover and panel
 * state in EditorState, then starts an action on a press or finishes it on a release, then carries
 * a running drag on by the tool mode, snapped or free depending on gridEnabled. publish copies
 * selection into EditorState::selectionRect and moves the scale handle onto its bottom-right
 * corner. On release finishPlace appends a new object and finishEdit writes the rectangle into the
 * selected one; both set refreshKind.
 */
#include "game/editor/EditorTool.h"
#include <algorithm>
#include <cmath>
#include "engine/core/color/Color.h"
#include "engine/core/geometry/Geometry2D.h"
#include "engine/core/geometry/RectF.h"
#include "engine/core/input/Input.h"
#include "engine/core/input/Key.h"
#include "game/editor/EditorGrid.h"
#include "game/editor/EditorState.h"
#include "game/frame/TextureManager.h"
#include "game/play/StageData.h"

namespace
{
	// Scaling aims at the cell line nearest the mouse.
	constexpr brx::int32 ScaleReach = 10;

	// The drawn scale icon against the handle's radius.
	constexpr double HandleIconFactor = 1.6;

	// A negative index, such as an unset selection, is rejected before the size comparison.
	template <class List>
	[[nodiscard]] bool HasIndex(const List& list, const brx::int32 index) noexcept
	{
		return index >= 0 && static_cast<size_t>(index) < list.size();
	}

	void WriteRect(brx::int32& x, brx::int32& y, brx::int32& w, brx::int32& h, const brx::Rect& rect) noexcept
	{
		x = rect.x;
		y = rect.y;
		w = rect.w;
		h = rect.h;
	}

	// Circle checkpoints and guides stay square.
	[[nodiscard]] bool SelectionIsCircle(const EditorState& state, const StageData& stage) noexcept
	{
		if (state.selectedKind == EditorObjectKind::CheckPoint)
		{
			return HasIndex(stage.checkPoints, state.selectedCheckPoint)
				&& stage.checkPoints[state.selectedCheckPoint].shape == EnumShape::Circle;
		}
		if (state.selectedKind == EditorObjectKind::Guide && HasIndex(stage.checkPoints, state.guideCheckPoint))
		{
			const brx::Array<GuideData>& guides = stage.checkPoints[state.guideCheckPoint].guides;
			return HasIndex(guides, state.selectedGuide) && guides[state.selectedGuide].shape == EnumShape::Circle;
		}
		return false;
	}

	// One axis of a snapped move: along half-cell lines, at most half a cell per frame. An
	// unaligned position first lands on the nearest line in the direction of the drag.
	[[nodiscard]] brx::int32 HalfCellStep(const brx::int32 position, const brx::int32 offset, const brx::int32 half) noexcept
	{
		// With half 16 and r 8, an offset of -8 or less steps back 8 onto the line behind and one
		// of 8 or more steps 8 onto the line ahead; offsets between give 0. On a line (r 0) the
		// offset must reach a whole 16.
		const brx::int32 r = EditorGrid::Remainder(position, half);
		if (r == 0)
		{
			if (offset >= half)
			{
				return half;
			}
			return (offset <= -half) ? -half : 0;
		}
		if (offset <= -r)
		{
			return -r;
		}
		return (offset >= half - r) ? half - r : 0;
	}
}

EditorMouse EditorMouse::Read()
{
	EditorMouse mouse;
	mouse.pos = brx::Mouse::PosF();
	mouse.pressed = brx::MouseL.clicked();
	mouse.released = brx::MouseL.released();
	return mouse;
}

brx::Point EditorMouse::pixel() const noexcept
{
	return { static_cast<brx::int32>(std::floor(pos.x)), static_cast<brx::int32>(std::floor(pos.y)) };
}

bool EditorMouse::isIn(const brx::Rect& rect) const noexcept
{
	return brx::RectF(rect).contains(pos);
}

bool EditorMouse::isIn(const brx::Circle& circle) const noexcept
{
	return brx::Geometry2D::Intersect(circle, pos);
}

void EditorTool::reset()
{
	reset(EditorState::Instance());
}

void EditorTool::reset(const EditorState& state)
{
	// The handle is one grid cell; its circle's radius is half the cell width in integer division,
	// so 31 gives 15.
	handleRect.w = state.gridSize.x;
	handleRect.h = state.gridSize.y;
	handleCircle.r = static_cast<double>(state.gridSize.x / 2);
	selectionActive = false;
}

void EditorTool::update()
{
	update(EditorMouse::Read(), EditorState::Instance(), StageData::Instance());
}

void EditorTool::update(const EditorMouse& mouse, EditorState& state, StageData& stage)
{
	hoverRect = state.hoverRect;
	// The hover rectangle outlives the hover (it names the last object under the mouse), so it
	// counts only while something is hovered.
	const bool overHovered = (state.hoverKind != EditorObjectKind::None) && mouse.isIn(hoverRect);
	// A press on the selection or its handle must move or scale it, not select whatever lies under
	// it.
	const bool overSelection = selectionActive && (mouse.isIn(selection) || mouse.isIn(handleCircle));

	// The panel test comes first, so a click on an editor window never selects or places on the
	// map.
	if (state.mouseOverPanel)
	{
		// A click on any editor window but a selection panel drops the selection.
		if (!state.mouseOverSelectPanel && mouse.pressed)
		{
			selectionActive = false;
			state.selectedKind = EditorObjectKind::None;
		}
	}
	else if (mouse.pressed && overHovered && !overSelection)
	{
		select(state);
	}
	else if (mouse.pressed && state.hoverKind == EditorObjectKind::None && state.placingKind == EditorObjectKind::None && !overSelection)
	{
		selectionActive = false;
		state.selectedKind = EditorObjectKind::None;
	}

	// PlaceDrag forces the selection on, because placing has no selected object yet.
	if (state.selectedKind == EditorObjectKind::None && state.placingKind == EditorObjectKind::None)
	{
		selectionActive = false;
	}
	else if (state.toolMode == EditorToolMode::PlaceDrag)
	{
		selectionActive = true;
	}

	// A panel can set selectionRect directly; the tool adopts it once and clears the flag so later
	// frames keep its own edits.
	if (state.selectionRectChanged)
	{
		state.selectionRectChanged = false;
		selectionActive = true;
		selection = state.selectionRect;
		publish(state);
	}

	// Outside Place mode, nothing can be started or dragged without an active selection.
	if (state.toolMode != EditorToolMode::Place && !selectionActive)
	{
		return;
	}

	const bool onMap = !state.mouseOverPanel;
	// Placing wins over the handle and move tests, but a press on a hovered object is left to
	// them.
	if (state.toolMode == EditorToolMode::Place && !overHovered && mouse.pressed && onMap)
	{
		beginPlace(mouse, state);
	}
	else if (mouse.pressed && mouse.isIn(handleCircle) && onMap && state.selectedKind != EditorObjectKind::Guide)
	{
		state.toolMode = EditorToolMode::Scale;
	}
	else if (mouse.pressed && mouse.isIn(selection) && onMap)
	{
		beginMove(mouse, state);
	}
	else if (mouse.released)
	{
		if (state.toolMode == EditorToolMode::PlaceDrag)
		{
			finishPlace(state, stage);
		}
		else if (state.toolMode == EditorToolMode::Move || state.toolMode == EditorToolMode::Scale)
		{
			finishEdit(state, stage);
		}
	}

	// Scale and PlaceDrag share the sizing code: the top-left corner stays fixed and the mouse
	// sets the bottom-right one.
	if (state.toolMode == EditorToolMode::Scale || state.toolMode == EditorToolMode::PlaceDrag)
	{
		if (state.placingKind == EditorObjectKind::Guide)
		{
			// A guide is always one cell.
			selection.w = state.gridSize.x;
			selection.h = state.gridSize.y;
			publish(state);
		}
		else if (state.gridEnabled)
		{
			scaleSnapped(mouse, state, stage);
		}
		else
		{
			scaleFree(mouse, state, stage);
		}
	}
	else if (state.toolMode == EditorToolMode::Move)
	{
		if (state.gridEnabled)
		{
			moveSnapped(mouse, state);
		}
		else
		{
			moveFree(mouse, state);
		}
	}
}

// Cancels any placing and copies the hovered indices into the selected ones; a guide also needs
// its checkpoint's index. Other kinds, such as Player, only set selectedKind.
void EditorTool::select(EditorState& state)
{
	selectionActive = true;
	state.toolMode = EditorToolMode::Cursor;
	state.placingKind = EditorObjectKind::None;
	selection = hoverRect;
	publish(state);
	state.selectedKind = state.hoverKind;
	switch (state.hoverKind)
	{
	case EditorObjectKind::Wall:
		state.selectedWall = state.hoverWall;
		break;
	case EditorObjectKind::Slope:
		state.selectedSlope = state.hoverSlope;
		break;
	case EditorObjectKind::CheckPoint:
		state.selectedCheckPoint = state.hoverCheckPoint;
		break;
	case EditorObjectKind::Guide:
		state.selectedCheckPoint = state.hoverGuideCheckPoint;
		state.guideCheckPoint = state.hoverGuideCheckPoint;
		state.selectedGuide = state.hoverGuide;
		break;
	default:
		break;
	}
}

// Starts at one grid cell around the cursor's snapped position, which the drag then grows.
void EditorTool::beginPlace(const EditorMouse& mouse, EditorState& state)
{
	state.toolMode = EditorToolMode::PlaceDrag;
	const brx::Point m = mouse.pixel();
	selection = brx::Rect(EditorGrid::SnapDown(m.x, state.gridSize.x), EditorGrid::SnapDown(m.y, state.gridSize.y),
		state.gridSize.x, state.gridSize.y);
	publish(state);
	selectionActive = true;
}

// Record where the press was so each frame's offset is measured from it.
void EditorTool::beginMove(const EditorMouse& mouse, EditorState& state)
{
	// From the selection's own rectangle: the hovered one may belong to another object lying
	// over the selection, and the release writes the rectangle into the selected object.
	publish(state);
	state.toolMode = EditorToolMode::Move;
	moveAnchor = mouse.pixel();
}

void EditorTool::finishPlace(EditorState& state, StageData& stage)
{
	bool placed = false;
	// A rectangle without area adds nothing, but the code below still ends the drag.
	if (selection.w > 0 && selection.h > 0)
	{
		switch (state.placingKind)
		{
		case EditorObjectKind::Wall:
			stage.mapObjects.walls.push_back(MapWall(EnumMaterialType::Stone, selection.x, selection.y, selection.w, selection.h));
			// The new object's index goes into the selected index, though selectionActive is
			// cleared below.
			state.selectedWall = static_cast<brx::int32>(stage.mapObjects.walls.size()) - 1;
			placed = true;
			break;
		case EditorObjectKind::Slope:
			stage.mapObjects.slopes.push_back(MapSlope(EnumMaterialType::Stone, EnumDirec::UpRight, EnumDrawType::Nomal,
				selection.x, selection.y, selection.w, selection.h));
			state.selectedSlope = static_cast<brx::int32>(stage.mapObjects.slopes.size()) - 1;
			placed = true;
			break;
		case EditorObjectKind::CheckPoint:
		{
			CheckPointData checkPoint;
			checkPoint.set(EnumShape::Rect, selection.x, selection.y, selection.w, selection.h);
			stage.checkPoints.push_back(std::move(checkPoint));
			state.selectedCheckPoint = static_cast<brx::int32>(stage.checkPoints.size()) - 1;
			state.checkPointsChanged = true;
			placed = true;
			break;
		}
		case EditorObjectKind::Guide:
			// A guide belongs to a checkpoint; without one there is nothing to add it to.
			if (HasIndex(stage.checkPoints, state.guideCheckPoint))
			{
				GuideData guide;
				guide.set(EnumShape::Rect, selection.x, selection.y, selection.w, selection.h);
				brx::Array<GuideData>& guides = stage.checkPoints[state.guideCheckPoint].guides;
				guides.push_back(guide);
				state.selectedGuide = static_cast<brx::int32>(guides.size()) - 1;
				state.guidesChanged = true;
				placed = true;
			}
			break;
		default:
			break;
		}
	}
	// The map view builds the new drawable next frame; an unplaced object has none.
	if (placed)
	{
		state.refreshKind = state.placingKind;
	}
	// Armed for the next object of the same kind; the new one is not selected.
	state.toolMode = EditorToolMode::Place;
	selectionActive = false;
}

// Writes the rectangle into the object at the selected index; an index out of range writes
// nothing, yet the mode still returns to Cursor and refreshKind is still set.
void EditorTool::finishEdit(EditorState& state, StageData& stage)
{
	state.toolMode = EditorToolMode::Cursor;
	switch (state.selectedKind)
	{
	case EditorObjectKind::Wall:
		if (HasIndex(stage.mapObjects.walls, state.selectedWall))
		{
			MapWall& wall = stage.mapObjects.walls[state.selectedWall];
			WriteRect(wall.x, wall.y, wall.w, wall.h, selection);
		}
		break;
	case EditorObjectKind::Slope:
		if (HasIndex(stage.mapObjects.slopes, state.selectedSlope))
		{
			MapSlope& slope = stage.mapObjects.slopes[state.selectedSlope];
			WriteRect(slope.x, slope.y, slope.w, slope.h, selection);
		}
		break;
	case EditorObjectKind::Player:
		// The player's position is the rectangle's top-left corner, and the whole rectangle
		// becomes the respawn area.
		stage.playerPosition = brx::Vec2(selection.x, selection.y);
		stage.playerRespawnRect = selection;
		break;
	case EditorObjectKind::CheckPoint:
		if (HasIndex(stage.checkPoints, state.selectedCheckPoint))
		{
			CheckPointData& checkPoint = stage.checkPoints[state.selectedCheckPoint];
			WriteRect(checkPoint.x, checkPoint.y, checkPoint.w, checkPoint.h, selection);
		}
		break;
	case EditorObjectKind::Guide:
		if (HasIndex(stage.checkPoints, state.guideCheckPoint)
			&& HasIndex(stage.checkPoints[state.guideCheckPoint].guides, state.selectedGuide))
		{
			GuideData& guide = stage.checkPoints[state.guideCheckPoint].guides[state.selectedGuide];
			WriteRect(guide.x, guide.y, guide.w, guide.h, selection);
		}
		break;
	default:
		break;
	}
	state.refreshKind = state.selectedKind;
}

void EditorTool::scaleSnapped(const EditorMouse& mouse, EditorState& state, const StageData& stage)
{
	const brx::Point m = mouse.pixel();
	// Width and height are measured from the fixed top-left corner, pushed ScaleReach pixels ahead
	// before snapping to the grid.
	setSize(EditorGrid::SnapDown(m.x + ScaleReach - selection.x, state.gridSize.x),
		EditorGrid::SnapDown(m.y + ScaleReach - selection.y, state.gridSize.y), state, stage);
}

void EditorTool::scaleFree(const EditorMouse& mouse, EditorState& state, const StageData& stage)
{
	const brx::Point m = mouse.pixel();
	setSize(m.x - selection.x, m.y - selection.y, state, stage);
}

void EditorTool::setSize(brx::int32 w, brx::int32 h, EditorState& state, const StageData& stage)
{
	// A drag left of or above the corner gives a size below one cell, which is raised to one cell.
	// A circle takes the smaller side, so 96 by 64 becomes 64 by 64.
	w = std::max(w, state.gridSize.x);
	h = std::max(h, state.gridSize.y);
	if (SelectionIsCircle(state, stage))
	{
		w = h = std::min(w, h);
	}
	selection.w = w;
	selection.h = h;
	publish(state);
}

void EditorTool::moveSnapped(const EditorMouse& mouse, EditorState& state)
{
	const brx::Point m = mouse.pixel();
	// With a grid 32 wide the half cell is 16; if selection.x is on a line and the mouse is 20
	// right of the anchor, the step is 16 and the anchor moves 16, leaving 4 for the next frame.
	const brx::Point step(HalfCellStep(selection.x, m.x - moveAnchor.x, state.gridSize.x / 2),
		HalfCellStep(selection.y, m.y - moveAnchor.y, state.gridSize.y / 2));
	// The anchor follows only by the steps taken, so the rest of the offset carries over.
	moveAnchor += step;
	selection.x += step.x;
	selection.y += step.y;
	publish(state);
}

void EditorTool::moveFree(const EditorMouse& mouse, EditorState& state)
{
	const brx::Point m = mouse.pixel();
	// The anchor jumps to the mouse every frame, so each frame moves by that frame's motion only.
	const brx::Point d = m - moveAnchor;
	moveAnchor = m;
	selection.x += d.x;
	selection.y += d.y;
	publish(state);
}

void EditorTool::publish(EditorState& state)
{
	// Centres the handle rectangle, sized by reset, on the selection's bottom-right corner, where
	// the handle circle is also placed.
	handleRect.x = selection.x + selection.w - handleRect.w / 2;
	handleRect.y = selection.y + selection.h - handleRect.h / 2;
	handleCircle.x = selection.x + selection.w;
	handleCircle.y = selection.y + selection.h;
	state.selectionRect = selection;
}

bool EditorTool::showsHandle(const EditorState& state) const noexcept
{
	const brx::int32 mode = state.toolMode;
	return selectionActive && mode != EditorToolMode::Move && mode != EditorToolMode::Place && mode != EditorToolMode::PlaceDrag
		&& state.selectedKind != EditorObjectKind::Guide;
}

brx::Rect EditorTool::handleDrawRect() const noexcept
{
	// The side is truncated: a radius of 16 gives 25.6, so 25.
	const brx::int32 side = static_cast<brx::int32>(handleCircle.r * HandleIconFactor);
	brx::Rect rect(0, 0, side, side);
	rect.setCenter(brx::Point(handleCircle.x, handleCircle.y));
	return rect;
}

void EditorTool::draw() const
{
	draw(EditorState::Instance());
}

void EditorTool::draw(const EditorState& state) const
{
	// The hover highlight is drawn even when nothing is selected.
	if (state.hoverKind != EditorObjectKind::None)
	{
		hoverRect.draw(brx::Color(255, 255, 255, 100));
	}
	if (!selectionActive)
	{
		return;
	}
	selection.draw(brx::Color(255, 255, 0, 100));
	selection.drawFrame(1.0, 2.0, brx::Color(255, 255, 255, 255));
	selection.drawFrame(0.0, 1.0, brx::Color(11, 22, 33, 255));
	if (showsHandle(state))
	{
		TextureManager::Instance().uiAtlas.draw(handleDrawRect(), 255, L"scale");
	}
}

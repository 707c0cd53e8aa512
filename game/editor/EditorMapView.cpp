/*
 * Keeps drawable copies of the stage's walls, slopes, checkpoints and respawn area in step with
 * StageData, and applies the edit requests the panels leave in EditorState. Each update first
 * applies refresh, delete and move requests, changing StageData and the drawable array at the same
 * index so the two stay parallel. It then finds what the mouse hovers. Requests are cleared once
 * applied, and deletes and moves raise checkPointsChanged or guidesChanged so the lists refill.
 */
#include "game/editor/EditorMapView.h"
#include <utility>
#include "engine/core/geometry/Geometry2D.h"
#include "engine/core/geometry/RectF.h"
#include "engine/core/input/Input.h"
#include "engine/data/filesystem/FileSystem.h"
#include "game/editor/EditorHistory.h"
#include "game/editor/EditorState.h"
#include "game/frame/Console.h"
#include "game/frame/GameSystem.h"
#include "game/play/Player.h"
#include "game/play/StageData.h"

namespace
{
	// Back from test play or from Open: the stage in memory is the one to edit.
	constexpr brx::int32 KeepStageReturnScene = 3;

	void PrintEditorNotFound()
	{
		ConsoleOut(L"EditorNotFoundError!\n");
	}

	[[nodiscard]] bool ValidIndex(const brx::int32 i, const size_t count)
	{
		return i >= 0 && static_cast<size_t>(i) < count;
	}

	void SetUpBlock(StageBlock& block, const MapWall& wall)
	{
		block.setup(wall.x, wall.y, wall.w, wall.h);
	}

	void SetUpSlope(StageSlope& view, const MapSlope& slope)
	{
		view.setup(slope.x, slope.y, slope.w, slope.h, slope.direction, slope.drawType);
	}

	// Rect: the rectangle; Circle: the circle, hovered as its bounding square.
	[[nodiscard]] bool HitShape(const TouchShape& shape, const brx::Vec2& mouse, brx::Rect& hit)
	{
		switch (shape.shape)
		{
		case EnumShape::Rect:
			hit = shape.rect;
			return brx::RectF(shape.rect).contains(mouse);
		case EnumShape::Circle:
		{
			const brx::Circle& c = shape.touchCircle;
			// The circle's bounding square, truncated to integers: centre (10.5, 10) with r 5
			// gives (5, 5, 10, 10).
			hit = brx::Rect(static_cast<brx::int32>(c.x - c.r), static_cast<brx::int32>(c.y - c.r), static_cast<brx::int32>(2 * c.r), static_cast<brx::int32>(2 * c.r));
			return brx::Geometry2D::Intersect(c, mouse);
		}
		default:
			return false;
		}
	}

	// Swaps element i with its neighbour (1 the next, 2 the previous) in both lists.
	template <class Data, class View>
	bool SwapWithNeighbour(brx::Array<Data>& data, brx::Array<View>& views, const brx::int32 i, const brx::int32 move)
	{
		// Move 1 pairs i with i + 1 and move 2 pairs it with i - 1. Any other move leaves j equal
		// to i, and nothing is swapped.
		const brx::int32 j = (move == 1) ? i + 1 : (move == 2 ? i - 1 : i);
		// Arrays of unequal length are refused, so the data and the drawables keep the same order.
		if (j == i || !ValidIndex(i, data.size()) || !ValidIndex(j, data.size()) || data.size() != views.size())
		{
			return false;
		}
		std::swap(data[i], data[j]);
		std::swap(views[i], views[j]);
		return true;
	}

	template <class Data, class View>
	void EraseBoth(brx::Array<Data>& data, brx::Array<View>& views, const brx::int32 i)
	{
		if (ValidIndex(i, data.size()))
		{
			// Each array is bounds-checked on its own, so an out-of-range index leaves that array
			// as it is.
			data.erase(data.begin() + i);
		}
		if (ValidIndex(i, views.size()))
		{
			views.erase(views.begin() + i);
		}
	}
}

EditorMapView::~EditorMapView()
{
	walls.clear();
	slopes.clear();
	checkPoints.clear();
}

void EditorMapView::load()
{
	// Other return scenes reload the stage from the editor folder and restart the history. A
	// missing folder prints the error and returns before rebuild, leaving the drawables as they
	// were.
	if (GameSystem::Instance().returnScene != KeepStageReturnScene)
	{
		const brx::String folder = GameSystem::Instance().getEditorFolder();
		if (!brx::FileSystem::Exists(folder))
		{
			PrintEditorNotFound();
			return;
		}
		StageData::Instance().setStage(3, folder + L"/");
		EditorHistory::Instance().resetHidden();
	}
	// Slope surfaces are offset by half the runner's hit box.
	Player::Instance().hitSize = brx::Size(32, 32);
	rebuild();
}

void EditorMapView::rebuild()
{
	// Everything is rebuilt from scratch, so drawable i matches stage element i afterwards.
	walls.clear();
	slopes.clear();
	checkPoints.clear();
	const StageData& stage = StageData::Instance();
	for (const MapWall& wall : stage.mapObjects.walls)
	{
		SetUpBlock(walls.emplace_back(), wall);
	}
	for (const MapSlope& slope : stage.mapObjects.slopes)
	{
		SetUpSlope(slopes.emplace_back(), slope);
	}
	for (const CheckPointData& point : stage.checkPoints)
	{
		checkPoints.emplace_back().setup(point);
	}
	playerArea = stage.playerRespawnRect;
}

void EditorMapView::update()
{
	applyRequests();
	// Requests go first, so the hover indices refer to the arrays as they stand after this frame's
	// edits.
	findHover(brx::Mouse::PosF());
}

void EditorMapView::applyRequests()
{
	EditorState& state = EditorState::Instance();
	// The order is refresh, then delete, then the two moves, all in one frame. Each request is
	// cleared after it runs, so it applies once.
	if (state.refreshKind != EditorObjectKind::None)
	{
		applyRefresh();
		state.refreshKind = EditorObjectKind::None;
	}
	if (state.deleteKind != EditorObjectKind::None)
	{
		applyDelete();
		state.deleteKind = EditorObjectKind::None;
		// A delete also drops the selection, since its index may now name another object or none.
		state.selectedKind = EditorObjectKind::None;
	}
	applyCheckPointMove();
	applyGuideMove();
}

void EditorMapView::findHover(const brx::Vec2& mouse)
{
	EditorState& state = EditorState::Instance();
	// Over a panel nothing counts as hovered, and the hover indices are left unchanged.
	if (state.mouseOverPanel)
	{
		state.hoverKind = EditorObjectKind::None;
		return;
	}
	// Later hits win: slopes, then walls, then checkpoints and their guides, with the respawn area
	// above all. Within a kind the last index wins. hoverRect and each hit kind's index are
	// written even when a later kind wins, so only hoverKind says which one counts.
	brx::int32 kind = EditorObjectKind::None;
	for (size_t i = 0; i < slopes.size(); ++i)
	{
		const StageSlope& s = slopes[i];
		const brx::Rect rect(s.x, s.y, s.w, s.h);
		if (brx::RectF(rect).contains(mouse))
		{
			state.hoverRect = rect;
			state.hoverSlope = static_cast<brx::int32>(i);
			kind = EditorObjectKind::Slope;
		}
	}
	for (size_t i = 0; i < walls.size(); ++i)
	{
		if (brx::RectF(walls[i].rect).contains(mouse))
		{
			state.hoverRect = walls[i].rect;
			state.hoverWall = static_cast<brx::int32>(i);
			kind = EditorObjectKind::Wall;
		}
	}
	for (size_t k = 0; k < checkPoints.size(); ++k)
	{
		const CheckPointObject& point = checkPoints[k];
		brx::Rect hit;
		if (HitShape(point, mouse, hit))
		{
			state.hoverRect = hit;
			state.hoverCheckPoint = static_cast<brx::int32>(k);
			kind = EditorObjectKind::CheckPoint;
		}
		for (size_t g = 0; g < point.guides.size(); ++g)
		{
			if (HitShape(point.guides[g], mouse, hit))
			{
				state.hoverRect = hit;
				state.hoverGuideCheckPoint = static_cast<brx::int32>(k);
				state.hoverGuide = static_cast<brx::int32>(g);
				kind = EditorObjectKind::Guide;
			}
		}
	}
	if (brx::RectF(playerArea).contains(mouse))
	{
		state.hoverRect = playerArea;
		state.hoverKind = EditorObjectKind::Player;
		return;
	}
	state.hoverKind = kind;
}

void EditorMapView::applyRefresh()
{
	EditorState& state = EditorState::Instance();
	StageData& stage = StageData::Instance();
	switch (state.refreshKind)
	{
	case EditorObjectKind::Wall:
	{
		const brx::int32 i = state.selectedWall;
		if (!ValidIndex(i, stage.mapObjects.walls.size()))
		{
			break;
		}
		// An index the drawables don't reach yet gets a new drawable appended. For example, 5
		// stage walls with 4 drawables and selectedWall 4 appends one.
		SetUpBlock(ValidIndex(i, walls.size()) ? walls[i] : walls.emplace_back(), stage.mapObjects.walls[i]);
		break;
	}
	case EditorObjectKind::Slope:
	{
		const brx::int32 i = state.selectedSlope;
		if (!ValidIndex(i, stage.mapObjects.slopes.size()))
		{
			break;
		}
		SetUpSlope(ValidIndex(i, slopes.size()) ? slopes[i] : slopes.emplace_back(), stage.mapObjects.slopes[i]);
		break;
	}
	case EditorObjectKind::Player:
		playerArea = stage.playerRespawnRect;
		break;
	case EditorObjectKind::CheckPoint:
	{
		const brx::int32 i = state.selectedCheckPoint;
		const size_t n = stage.checkPoints.size();
		const size_t m = checkPoints.size();
		// With n no larger than m no checkpoint was added, and the selected one is set up again in
		// place. With n > m the stage grew, and its last checkpoint is the new one.
		if (ValidIndex(i, m) && n <= m)
		{
			checkPoints[i].setup(stage.checkPoints[i]);
		}
		else if (n > 0)
		{
			// A checkpoint appended to the stage: it gets its drawable and becomes the selection.
			checkPoints.emplace_back().setup(stage.checkPoints[n - 1]);
			state.selectedCheckPoint = static_cast<brx::int32>(n - 1);
		}
		break;
	}
	case EditorObjectKind::Guide:
	{
		const brx::int32 k = state.guideCheckPoint;
		if (ValidIndex(k, stage.checkPoints.size()) && ValidIndex(k, checkPoints.size()))
		{
			// Guides are drawn through their checkpoint, so the whole checkpoint is set up again.
			checkPoints[k].setup(stage.checkPoints[k]);
		}
		state.checkPointsChanged = true;
		break;
	}
	default:
		break;
	}
}

void EditorMapView::applyDelete()
{
	EditorState& state = EditorState::Instance();
	StageData& stage = StageData::Instance();
	switch (state.deleteKind)
	{
	case EditorObjectKind::Wall:
		EraseBoth(stage.mapObjects.walls, walls, state.selectedWall);
		break;
	case EditorObjectKind::Slope:
		EraseBoth(stage.mapObjects.slopes, slopes, state.selectedSlope);
		break;
	case EditorObjectKind::CheckPoint:
		EraseBoth(stage.checkPoints, checkPoints, state.selectedCheckPoint);
		state.checkPointsChanged = true;
		// A deleted checkpoint can leave guideCheckPoint past the end. It then falls back to 0
		// with no guide selected.
		if (!ValidIndex(state.guideCheckPoint, stage.checkPoints.size()))
		{
			state.guideCheckPoint = 0;
			state.selectedGuide = -1;
		}
		break;
	case EditorObjectKind::Guide:
	{
		const brx::int32 k = state.guideCheckPoint;
		if (ValidIndex(k, stage.checkPoints.size()) && ValidIndex(k, checkPoints.size()))
		{
			EraseBoth(stage.checkPoints[k].guides, checkPoints[k].guides, state.selectedGuide);
		}
		state.guidesChanged = true;
		break;
	}
	default:
		break;
	}
}

void EditorMapView::applyCheckPointMove()
{
	EditorState& state = EditorState::Instance();
	if (state.checkPointMove == 0)
	{
		return;
	}
	// A move at either end, or with arrays of unequal size, swaps nothing but still clears the
	// request and raises checkPointsChanged.
	SwapWithNeighbour(StageData::Instance().checkPoints, checkPoints, state.selectedCheckPoint, state.checkPointMove);
	state.checkPointMove = 0;
	state.checkPointsChanged = true;
}

void EditorMapView::applyGuideMove()
{
	EditorState& state = EditorState::Instance();
	if (state.guideMove == 0)
	{
		return;
	}
	StageData& stage = StageData::Instance();
	const brx::int32 k = state.guideCheckPoint;
	if (ValidIndex(k, stage.checkPoints.size()) && ValidIndex(k, checkPoints.size()))
	{
		// With guideCheckPoint out of range nothing is swapped, but the request is cleared and the
		// list is still told to refill.
		SwapWithNeighbour(stage.checkPoints[k].guides, checkPoints[k].guides, state.selectedGuide, state.guideMove);
	}
	state.guideMove = 0;
	state.guidesChanged = true;
}

void EditorMapView::draw()
{
	const EditorState& state = EditorState::Instance();
	for (const StageSlope& slope : slopes)
	{
		slope.draw();
	}
	DrawStageBlocks(walls);
	for (size_t k = 0; k < checkPoints.size(); ++k)
	{
		CheckPointObject& point = checkPoints[k];
		// Guides show only for the selected checkpoint, unless showAllGuides is on.
		const bool guidesShown = state.showAllGuides || static_cast<brx::int32>(k) == state.selectedCheckPoint;
		for (GuideObject& guide : point.guides)
		{
			// Past the appearance animation: drawn at rest.
			guide.time = 1.0;
			guide.alive = guidesShown;
		}
		point.time = 0.0;
		point.draw(brx::Color(255, 255, 0, 128), true);
	}
	// The respawn area is drawn last, over everything else, in red at half alpha.
	playerArea.draw(brx::Color(255, 0, 0, 128));
}

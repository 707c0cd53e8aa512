#pragma once
#include "engine/core/geometry/Rect.h"
#include "engine/core/geometry/Vec2.h"
#include "engine/core/types/Array.h"
#include "game/play/StageObjects.h"
#include "game/play/StageView.h"

// The drawables of the stage being edited, kept in step with StageData: element i of each
// list draws object i of its kind. The editor's requests in EditorState are carried out here
// once per frame, on StageData and the drawables together.
class EditorMapView
{
public:
	EditorMapView() = default;

	~EditorMapView();

	EditorMapView(const EditorMapView&) = delete;

	EditorMapView& operator=(const EditorMapView&) = delete;

	brx::Array<StageBlock> walls;

	brx::Array<StageSlope> slopes;

	// Each with one GuideObject per guide of its checkpoint.
	brx::Array<CheckPointObject> checkPoints;

	brx::Rect playerArea{ 0, 0, 0, 0 };

	// Reads the editor folder's stage unless the editor comes back from test play or Open,
	// then rebuilds every drawable.
	void load();

	// The pending requests, then what is under the mouse (in world coordinates).
	void update();

	// The pending requests of EditorState, each cleared once carried out.
	void applyRequests();

	void draw();

	void applyRefresh();

	void applyDelete();

	void applyCheckPointMove();

	void applyGuideMove();

	// The object under the point; the player area wins, then guides and checkpoints, walls and
	// slopes, a later object over an earlier one. Nothing hit keeps the last hover rectangle.
	void findHover(const brx::Vec2& mouse);

	// Rebuilds every drawable from StageData.
	void rebuild();
};

#pragma once
#include "engine/core/types/Types.h"
#include "game/editor/EditorPanelBase.h"

// The panels that describe the selected object, docked at the top right. Each one hides
// itself when the selected index of its kind names no record.

class TbStageEditorSelectMenuCheckPoint : public TbStageEditorSelectMenuBase
{
public:
	void build();

	// "ChangeShape" flips Rect and Circle.
	void update();
};

class TbStageEditorSelectMenuGuide : public TbStageEditorSelectMenuBase
{
public:
	void build();

	void update();
};

// The player's start area.
class TbStageEditorSelectMenuPlayer : public TbStageEditorSelectMenuBase
{
public:
	void build();

	void update();
};

class TbStageEditorSelectMenuWall : public TbStageEditorSelectMenuBase
{
public:
	void build();

	// "Delete" asks the map view to remove the wall.
	void update();
};

class TbStageEditorSelectMenuSlope : public TbStageEditorSelectMenuBase
{
public:
	void build();

	// "ChangeShape" turns the slope, "ChangeDrawType" steps its drawn sides, "Delete" removes it.
	void update();
};

// Shows the panel of the selected kind, one at a time.
class TbStageEditorSelectMenuGroup
{
public:
	TbStageEditorSelectMenuCheckPoint checkPoint;

	TbStageEditorSelectMenuGuide guide;

	TbStageEditorSelectMenuPlayer player;

	TbStageEditorSelectMenuWall wall;

	TbStageEditorSelectMenuSlope slope;

	// The selected kind seen by the previous update.
	brx::int32 lastKind = 0;

	// In the order CheckPoint, Guide, Player, Wall, Slope; every panel starts hidden.
	void build();

	// After the main bar's update, whose mouse-over flag it reads.
	void update();

	void hideAll();
};

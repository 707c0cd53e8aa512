#pragma once
#include "game/frame/GameEnums.h"
#include "game/play/StageData.h"

namespace kestrova::test
{
	// Walls and slopes put straight into the stage model, without the map file's log lines.
	inline void AddWall(StageData& stage, brx::int32 x, brx::int32 y, brx::int32 w, brx::int32 h)
	{
		MapWall wall;
		wall.x = x;
		wall.y = y;
		wall.w = w;
		wall.h = h;
		stage.mapObjects.walls.push_back(wall);
	}

	inline void AddSlope(StageData& stage, EnumDirec direction, brx::int32 x, brx::int32 y, brx::int32 w, brx::int32 h)
	{
		MapSlope slope;
		slope.direction = direction;
		slope.x = x;
		slope.y = y;
		slope.w = w;
		slope.h = h;
		stage.mapObjects.slopes.push_back(slope);
	}
}

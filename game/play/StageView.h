#pragma once
#include "engine/core/geometry/Rect.h"
#include "engine/core/geometry/Vec2.h"
#include "engine/core/types/Array.h"
#include "engine/graphics2d/texture/Texture.h"
#include "game/frame/GameEnums.h"

// A wall: the stage's block picture scaled to the wall's shorter side and tiled over it.
struct StageBlock
{
	brx::Rect rect;

	brx::Rect drawRect;

	brx::Texture texture;

	void setup(brx::int32 x, brx::int32 y, brx::int32 w, brx::int32 h);

	void draw() const;
};

// A slope: a surface strip along its diagonal with square caps at its ends.
struct StageSlope
{
	EnumDirec direction = EnumDirec::None;

	brx::int32 x = 0;

	brx::int32 y = 0;

	brx::int32 w = 0;

	brx::int32 h = 0;

	brx::Rect capW;

	brx::Rect capH;

	// The strip before it is turned by angle about pivot.
	brx::Rect surface;

	double angle = 0.0;

	brx::Vec2 pivot{ 0.0, 0.0 };

	EnumDrawType drawType = EnumDrawType::Nomal;

	// t and v are half the runner's hit box, which the strip and caps are sized by.
	void setup(brx::int32 x, brx::int32 y, brx::int32 w, brx::int32 h, EnumDirec direction, EnumDrawType drawType);

	// The same with the half sizes given.
	void setup(brx::int32 x, brx::int32 y, brx::int32 w, brx::int32 h, EnumDirec direction, EnumDrawType drawType, brx::int32 t, brx::int32 v);

	void draw() const;
};

// The walls' tiled pictures, with the wrapping sampler the tiling needs.
void DrawStageBlocks(const brx::Array<StageBlock>& blocks);

// The drawables of the stage's walls and slopes.
class StageView
{
public:
	brx::Array<StageBlock> blocks;

	brx::Array<StageSlope> slopes;

	void rebuild();

	void draw() const;
};

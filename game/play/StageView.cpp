/*
 * Builds and draws the stage's walls and slopes from StageMapObjects. StageView::rebuild turns
 * each wall into a StageBlock, a block picture scaled and tiled over the wall. It turns each slope
 * into a StageSlope, a rotated surface strip with end caps sized by the runner's hit box. Slopes
 * are drawn before blocks, and DrawStageBlocks wraps the block drawing in a repeating sampler that
 * it restores afterwards.
 */
#include "game/play/StageView.h"
#include <array>
#include <cmath>
#include <iostream>
#include "engine/core/engine/BrixEngine.h"
#include "engine/core/format/Format.h"
#include "engine/graphics2d/renderer2d/IBrixRenderer2D.h"
#include "engine/graphics2d/renderstate/RenderState.h"
#include "game/frame/TextureManager.h"
#include "game/play/Player.h"
#include "game/play/StageData.h"

void StageBlock::setup(const brx::int32 x, const brx::int32 y, const brx::int32 w, const brx::int32 h)
{
	rect = drawRect = { x, y, w, h };
	brx::Image image = TextureManager::Instance().stageAtlas.getImage(L"block");
	// Scaled so the picture's width fits the wall's shorter side: a 64×200 wall with a 32-pixel
	// image gives 2. A zero-width image gives 0 and leaves the block without a texture.
	const double scale = image.width() > 0 ? static_cast<double>(std::min(w, h)) / image.width() : 0.0;
	std::wcout << brx::ToString(scale, 5) << L"," << brx::Format(brx::Size(w, h)) << L"," << brx::Format(image.size()) << L"\n";
	// The old texture is released first, so a block given scale 0 keeps no texture from an earlier
	// setup.
	texture.release();
	if (scale > 0.0)
	{
		image.scale(scale, brx::Interpolation::Auto);
		texture = brx::Texture(image, brx::TextureDesc::Unmipped);
	}
}

void StageBlock::draw() const
{
	// repeat tiles the scaled picture over the whole rectangle, using the wrapping sampler that
	// DrawStageBlocks sets.
	texture.repeat(drawRect.w, drawRect.h).draw(drawRect.x, drawRect.y, brx::Color(255, 255, 255, 255));
}

void StageSlope::setup(const brx::int32 newX, const brx::int32 newY, const brx::int32 newW, const brx::int32 newH, const EnumDirec newDirection, const EnumDrawType newDrawType)
{
	const brx::Size hit = Player::Instance().hitSize;
	setup(newX, newY, newW, newH, newDirection, newDrawType, hit.x / 2, hit.y / 2);
}

void StageSlope::setup(const brx::int32 newX, const brx::int32 newY, const brx::int32 newW, const brx::int32 newH, const EnumDirec newDirection, const EnumDrawType newDrawType,
	const brx::int32 t, const brx::int32 v)
{
	x = newX;
	y = newY;
	w = newW;
	h = newH;
	direction = newDirection;
	drawType = newDrawType;

	// The diagonal's run and rise for the draw type. atan2 keeps a slope of zero width or
	// height at a finite angle instead of dividing by zero.
	double run = w;
	double rise = h;
	bool showW = true;
	bool showH = true;
	const brx::int32 dir = static_cast<brx::int32>(direction);
	const bool fiveOrSeven = (dir == 5 || dir == 7);
	switch (drawType)
	{
	// Nomal shortens the diagonal by the half sizes: w=100, h=50, t=v=10 gives run 90, rise 40,
	// length 98 and an angle of atan2(40, 90), about 0.42 radians. The one-side types keep the
	// full size and show one cap, chosen by whether the direction is 5 or 7. BothSides lengthens
	// the diagonal and shows no cap.
	case EnumDrawType::Nomal:
		run = w - t;
		rise = h - v;
		break;
	case EnumDrawType::RightSide:
		showW = !fiveOrSeven;
		showH = fiveOrSeven;
		break;
	case EnumDrawType::LeftSide:
		showW = fiveOrSeven;
		showH = !fiveOrSeven;
		break;
	case EnumDrawType::BothSides:
	default:
		run = w + t;
		rise = h + v;
		showW = showH = false;
		break;
	}
	const double a = std::atan2(rise, run);
	const brx::int32 length = static_cast<brx::int32>(std::sqrt(run * run + rise * rise));
	// Directions 5 and 8 turn the strip by the positive angle; 6 and 7 turn it by the negative
	// angle.
	angle = (dir == 5 || dir == 8) ? a : -a;

	// Positions of the caps and the strip per draw type and direction.
	const bool nomalOrRight = (drawType == EnumDrawType::Nomal || drawType == EnumDrawType::RightSide);
	brx::Point capWAt(x, y);
	brx::Point capHAt(x, y);
	brx::Point surfaceAt(x, y);
	pivot = { static_cast<double>(x), static_cast<double>(y) };
	switch (dir)
	{
	case 5:
		capWAt = { x + w - t, y + h - v };
		capHAt = { x, y };
		surfaceAt = nomalOrRight ? brx::Point(x + t, y) : brx::Point(x, y - v);
		pivot = { static_cast<double>(surfaceAt.x), static_cast<double>(surfaceAt.y) };
		break;
	case 6:
		capWAt = { x, y + h - v };
		capHAt = { x + w - t, y };
		surfaceAt = nomalOrRight ? brx::Point(x, y + h - v) : brx::Point(x - t, y + h);
		pivot = { static_cast<double>(surfaceAt.x), static_cast<double>(surfaceAt.y) };
		break;
	case 7:
		capWAt = { x + w - t, y };
		capHAt = { x, y + h - v };
		surfaceAt = nomalOrRight ? brx::Point(x + t, y + h - v) : brx::Point(x, y + h);
		// For 7 and 8 the pivot is the strip's bottom-left corner, v below its top.
		pivot = { static_cast<double>(surfaceAt.x), static_cast<double>(surfaceAt.y + v) };
		break;
	case 8:
		capWAt = { x, y };
		capHAt = { x + w - t, y + h - v };
		surfaceAt = nomalOrRight ? brx::Point(x, y) : brx::Point(x - t, y - v);
		pivot = { static_cast<double>(surfaceAt.x), static_cast<double>(surfaceAt.y + v) };
		break;
	default:
		// Not a slope direction: nothing is drawn for it.
		showW = showH = false;
		angle = 0.0;
		surface = { x, y, 0, 0 };
		capW = { x, y, 0, 0 };
		capH = { x, y, 0, 0 };
		return;
	}
	// The strip is as long as the diagonal and v thick.
	surface = { surfaceAt.x, surfaceAt.y, length, v };
	capW = showW ? brx::Rect(capWAt.x, capWAt.y, t, v) : brx::Rect(capWAt.x, capWAt.y, 0, 0);
	capH = showH ? brx::Rect(capHAt.x, capHAt.y, t, v) : brx::Rect(capHAt.x, capHAt.y, 0, 0);
}

void StageSlope::draw() const
{
	TextureAtlas& atlas = TextureManager::Instance().stageAtlas;
	// The strip needs both sides positive. Caps hidden by a zero size are skipped by their width
	// alone.
	if (surface.w > 0 && surface.h > 0)
	{
		surface.rotatedAt(pivot, angle)(atlas.getTexture(L"slope_d")).draw(brx::Color(255, 255, 255, 255));
	}
	if (capW.w > 0)
	{
		atlas.draw(capW, 255, L"slope_w");
	}
	if (capH.w > 0)
	{
		atlas.draw(capH, 255, L"slope_h");
	}
}

void StageView::rebuild()
{
	// Cleared and rebuilt from StageData, with one block per wall and one view per slope, in the
	// same order.
	blocks.clear();
	slopes.clear();
	const StageMapObjects& objects = StageData::Instance().mapObjects;
	for (const MapWall& wall : objects.walls)
	{
		StageBlock& block = blocks.emplace_back();
		block.setup(wall.x, wall.y, wall.w, wall.h);
	}
	for (const MapSlope& slope : objects.slopes)
	{
		StageSlope& view = slopes.emplace_back();
		view.setup(slope.x, slope.y, slope.w, slope.h, slope.direction, slope.drawType);
	}
}

void StageView::draw() const
{
	// Slopes are drawn first, so blocks cover them where they overlap.
	for (const StageSlope& slope : slopes)
	{
		slope.draw();
	}
	DrawStageBlocks(blocks);
}

void DrawStageBlocks(const brx::Array<StageBlock>& blocks)
{
	// Without an engine, the blocks are drawn with the sampler left as it is.
	brx::IBrixRenderer2D* const renderer = brx::BrixEngine::Exists() ? brx::BrixEngine::GetRenderer2D() : nullptr;
	// Slot 1's states are saved so that index 0 can be restored after tiling.
	std::array<brx::SamplerState, 8> previous{};
	if (renderer)
	{
		previous = renderer->getSamplerStates(1);
		renderer->setSamplerState(1, 0, brx::SamplerState::WrapLinear);
	}
	for (const StageBlock& block : blocks)
	{
		block.draw();
	}
	if (renderer)
	{
		renderer->setSamplerState(1, 0, previous[0]);
	}
}

/*
 * Builds and draws the editor grid. lines() takes a cell-aligned span of columns and rows around
 * the visible region and marks every fifth one, counted from the world origin, as major. At or
 * below DenseScale it keeps only the major lines. draw() reads the enabled switch and the region
 * from EditorState on each call. reset() copies the grid size from EditorState, so a new size only
 * shows after a reset.
 */
#include "game/editor/EditorGrid.h"
#include "engine/core/color/Color.h"
#include "engine/core/geometry/Circle.h"
#include "game/editor/EditorState.h"

namespace
{
	constexpr brx::int32 CellsPerMajor = 5;

	constexpr double OriginRingRadius = 10.0;
}

brx::int32 EditorGrid::Remainder(const brx::int32 value, const brx::int32 cell) noexcept
{
	// A zero or negative cell would make the modulo below divide by zero; returning 0 makes
	// SnapDown give the value back unchanged.
	if (cell <= 0)
	{
		return 0;
	}
	const brx::int32 r = value % cell;
	// C++ % keeps the sign of value. Remainder(-7, 20) is -7 here and is lifted to 13, so
	// SnapDown(-7, 20) is -20, the line left of -7.
	return (r < 0) ? r + cell : r;
}

brx::int32 EditorGrid::SnapDown(const brx::int32 value, const brx::int32 cell) noexcept
{
	return value - Remainder(value, cell);
}

void EditorGrid::reset()
{
	cellSize = EditorState::Instance().gridSize;
}

brx::Array<EditorGridLine> EditorGrid::lines(const brx::RectF& region, const double scale) const
{
	brx::Array<EditorGridLine> result;
	const brx::int32 gw = cellSize.x;
	const brx::int32 gh = cellSize.y;
	if (gw <= 0 || gh <= 0)
	{
		return result;
	}
	// With region x 100, w 400 and gw 20, left is SnapDown(-300) - 20 = -320 and right is
	// SnapDown(900) + 40 = 940, so there are (940 + 320) / 20 = 63 columns.
	const brx::int32 left = SnapDown(static_cast<brx::int32>(region.x - region.w), gw) - gw;
	const brx::int32 top = SnapDown(static_cast<brx::int32>(region.y - region.h), gh) - gh;
	const brx::int32 right = SnapDown(static_cast<brx::int32>(region.x + 2 * region.w), gw) + 2 * gw;
	const brx::int32 bottom = SnapDown(static_cast<brx::int32>(region.y + 2 * region.h), gh) + 2 * gh;
	const brx::int32 columns = (right - left) / gw;
	const brx::int32 rows = (bottom - top) / gh;
	// Cells from the last major line to the first line drawn.
	const brx::int32 a = Remainder(left, CellsPerMajor * gw) / gw;
	const brx::int32 b = Remainder(top, CellsPerMajor * gh) / gh;
	const bool dense = (scale > DenseScale);

	const auto add = [&](const brx::Line& line, const bool major) {
		if (major || dense)
		{
			result.push_back({ line, major ? MajorThickness : MinorThickness, major });
		}
	};
	// With left -320, a is Remainder(-320, 100) / 20 = 80 / 20 = 4. Column 1 then gives (4 + 1) %
	// 5 == 0, so x = -300 is major, on a multiple of five cells from the origin.
	for (brx::int32 i = 0; i < columns; ++i)
	{
		const double x = left + static_cast<double>(i) * gw;
		add(brx::Line(x, top, x, bottom), (a + i) % CellsPerMajor == 0);
	}
	for (brx::int32 j = 0; j < rows; ++j)
	{
		const double y = top + static_cast<double>(j) * gh;
		add(brx::Line(left, y, right, y), (b + j) % CellsPerMajor == 0);
	}
	return result;
}

void EditorGrid::draw(const double scale) const
{
	const EditorState& state = EditorState::Instance();
	if (!state.gridEnabled)
	{
		return;
	}
	const brx::Color white(255, 255, 255, 255);
	for (const EditorGridLine& gridLine : lines(state.visibleRegion, scale))
	{
		gridLine.line.draw(gridLine.thickness, white);
	}
	// The origin ring is drawn even where lines are sparse, with the major thickness.
	brx::Circle(0.0, 0.0, OriginRingRadius).drawFrame(0.0, MajorThickness, white);
}

#pragma once
#include "engine/core/geometry/Line.h"
#include "engine/core/geometry/Point.h"
#include "engine/core/geometry/RectF.h"
#include "engine/core/types/Array.h"
#include "engine/core/types/Types.h"

struct EditorGridLine
{
	brx::Line line;

	double thickness = 0.0;

	// On a multiple of five cells.
	bool major = false;
};

// The editor's grid: drawn over the visible region and snapped to while enabled.
class EditorGrid
{
public:
	brx::Size cellSize{ 20, 20 };

	// Camera scales above this show every line; at or below it only every fifth.
	static constexpr double DenseScale = 1.1;

	static constexpr double MajorThickness = 1.2;

	static constexpr double MinorThickness = 0.4;

	// value mod cell, never negative, so that positions left of or above the origin snap to
	// the cell they lie in. 0 for a cell that is not positive.
	[[nodiscard]] static brx::int32 Remainder(brx::int32 value, brx::int32 cell) noexcept;

	// The cell line at or below value.
	[[nodiscard]] static brx::int32 SnapDown(brx::int32 value, brx::int32 cell) noexcept;

	void reset();

	// The lines drawn at this camera scale over the visible region, with one region on each
	// side and a cell of margin.
	[[nodiscard]] brx::Array<EditorGridLine> lines(const brx::RectF& region, double scale) const;

	// scale: the camera's current scale.
	void draw(double scale) const;
};

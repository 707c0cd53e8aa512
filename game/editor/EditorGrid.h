#pragma once
#include "engine/core/geometry/Point.h"

// The editor's grid: drawn over the visible region and snapped to while enabled.
class EditorGrid
{
public:
	brx::Size cellSize{ 20, 20 };

	void reset();

	// scale: the camera's current scale.
	void draw(double scale) const;
};

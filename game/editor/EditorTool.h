#pragma once

// Selecting, placing, moving and resizing objects with the mouse (world coordinates).
class EditorTool
{
public:
	void reset();

	void update();

	void draw() const;
};

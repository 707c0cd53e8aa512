#pragma once

// The editor's pause menu: test play, return to the title.
class EditorPauseMenu
{
public:
	void build();

	void update();

	void draw() const;
};

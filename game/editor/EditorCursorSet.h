#pragma once

// The mouse cursors that show the armed tool.
class EditorCursorSet
{
public:
	void build();

	void update();
};

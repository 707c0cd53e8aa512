#pragma once
#include "engine/core/geometry/Circle.h"
#include "engine/core/geometry/Point.h"
#include "engine/core/geometry/Rect.h"
#include "engine/core/geometry/Vec2.h"
#include "engine/core/types/Types.h"

class EditorState;
class StageData;

// The left mouse button and the cursor in world coordinates, as the tool sees them in one frame.
struct EditorMouse
{
	brx::Vec2 pos{ 0.0, 0.0 };

	// The button went down this frame.
	bool pressed = false;

	// The button went up this frame.
	bool released = false;

	// Through the current cursor transform.
	[[nodiscard]] static EditorMouse Read();

	// The pixel the cursor is on. Rounded down, so a position left of or above the origin
	// is not taken for the pixel beside it.
	[[nodiscard]] brx::Point pixel() const noexcept;

	[[nodiscard]] bool isIn(const brx::Rect& rect) const noexcept;

	[[nodiscard]] bool isIn(const brx::Circle& circle) const noexcept;
};

// Selecting, placing, moving and resizing objects with the mouse (world coordinates).
// Every edit reaches the stage through EditorState's requests and the selected indices.
class EditorTool
{
public:
	// EditorState::hoverRect as it was at the start of the update.
	brx::Rect hoverRect{ 0, 0, 0, 0 };

	// A selection rectangle is shown and can be moved or scaled.
	bool selectionActive = false;

	// The rectangle being edited.
	brx::Rect selection{ 0, 0, 0, 0 };

	// The scale icon's rectangle, on the selection's bottom-right corner.
	brx::Rect handleRect{ 0, 0, 0, 0 };

	// What a press must hit to scale: centred on the selection's bottom-right corner.
	brx::Circle handleCircle{ 0.0, 0.0, 0.0 };

	// How far the selection has followed the mouse during a move.
	brx::Point moveAnchor{ 0, 0 };

	void reset();

	void reset(const EditorState& state);

	// Reads the mouse and works on the editor's and the stage's singletons.
	void update();

	void update(const EditorMouse& mouse, EditorState& state, StageData& stage);

	void draw() const;

	void draw(const EditorState& state) const;

	// Whether the scale icon is drawn on the selection's corner.
	[[nodiscard]] bool showsHandle(const EditorState& state) const noexcept;

	// Where the scale icon is drawn.
	[[nodiscard]] brx::Rect handleDrawRect() const noexcept;

private:
	void select(EditorState& state);

	void beginPlace(const EditorMouse& mouse, EditorState& state);

	void beginMove(const EditorMouse& mouse, EditorState& state);

	void finishPlace(EditorState& state, StageData& stage);

	void finishEdit(EditorState& state, StageData& stage);

	void scaleSnapped(const EditorMouse& mouse, EditorState& state, const StageData& stage);

	void scaleFree(const EditorMouse& mouse, EditorState& state, const StageData& stage);

	void moveSnapped(const EditorMouse& mouse, EditorState& state);

	void moveFree(const EditorMouse& mouse, EditorState& state);

	void setSize(brx::int32 w, brx::int32 h, EditorState& state, const StageData& stage);

	void publish(EditorState& state);
};

#pragma once
#include <unordered_map>
#include "engine/core/cursor/IBrixCursor.h"
#include "engine/core/geometry/Point.h"
#include "engine/core/text/String.h"
#include "engine/core/types/Types.h"
#include "engine/data/image/Image.h"
#include "engine/graphics2d/texture/Texture.h"

class EditorState;
class TextureAtlas;

// The mouse cursors that show the armed tool: the arrow with the tool's icon below it.
class EditorCursorSet
{
public:
	// The arrow sits at the top left and the icon at IconPos.
	static constexpr brx::Size CanvasSize{ 27, 39 };

	static constexpr brx::Point IconPos{ 7, 19 };

	// By name: "cursor", then the composites of the icons of the same names.
	std::unordered_map<brx::String, brx::Texture> textures;

	// The cursor that shows the mode; an armed placing tool wins over the mode.
	[[nodiscard]] static brx::String CursorName(brx::int32 toolMode, brx::int32 placingKind);

	// The arrow and the icon on a transparent canvas of CanvasSize.
	[[nodiscard]] static brx::Image Compose(const brx::Image& arrow, const brx::Image& icon);

	// From the UI atlas's editor icons, then shows the plain cursor.
	void build();

	void build(TextureAtlas& atlas);

	// Shows the cursor of the current tool.
	void update();

	// Hidden in a capture frame, so the thumbnail shows no cursor. An unknown name gets an
	// empty texture.
	[[nodiscard]] brx::CursorStyle styleFor(const EditorState& state);

private:
	[[nodiscard]] brx::CursorStyle styleOf(const brx::String& name);
};

/*
 * Builds one cursor texture per editor tool from the UI atlas and each frame sets the system
 * cursor for the tool in EditorState. build fills textures with the plain arrow and
 * arrow-plus-icon composites under the icon names, CursorName maps a tool mode and placing kind to
 * one of those names, and update relies on build having filled the map.
 */
#include "game/editor/EditorCursorSet.h"
#include "engine/core/color/Color.h"
#include "engine/core/cursor/Cursor.h"
#include "game/editor/EditorState.h"
#include "game/frame/TextureAtlas.h"
#include "game/frame/TextureManager.h"

namespace
{
	constexpr const wchar_t* ArrowName = L"cursor";

	// In the order they are built.
	constexpr const wchar_t* IconNames[] = { L"scale", L"move", L"icon_block", L"icon_slope", L"icon_guide", L"icon_cp" };
}

brx::String EditorCursorSet::CursorName(const brx::int32 toolMode, const brx::int32 placingKind)
{
	// An armed placing kind is checked first; only without one does the tool mode choose move,
	// scale or the plain arrow.
	switch (placingKind)
	{
	case EditorObjectKind::Wall:
		return L"icon_block";
	case EditorObjectKind::Slope:
		return L"icon_slope";
	case EditorObjectKind::CheckPoint:
		return L"icon_cp";
	case EditorObjectKind::Guide:
		return L"icon_guide";
	default:
		break;
	}
	switch (toolMode)
	{
	case EditorToolMode::Move:
		return L"move";
	case EditorToolMode::Scale:
		return L"scale";
	default:
		return ArrowName;
	}
}

brx::Image EditorCursorSet::Compose(const brx::Image& arrow, const brx::Image& icon)
{
	// The canvas starts fully transparent, so every pixel outside the arrow and the icon stays
	// clear.
	brx::Image canvas(CanvasSize.x, CanvasSize.y, brx::Color(0, 0, 0, 0));
	arrow.overwrite(canvas, brx::Point(0, 0));
	// The icon is written second, so it wins wherever it overlaps the arrow.
	icon.overwrite(canvas, IconPos);
	return canvas;
}

void EditorCursorSet::build()
{
	build(TextureManager::Instance().uiAtlas);
}

void EditorCursorSet::build(TextureAtlas& atlas)
{
	textures.clear();
	const brx::Image& arrow = atlas.getImage(ArrowName);
	// emplace keeps an entry already in the map, so the map is cleared first for a rebuild to
	// replace every texture.
	textures.emplace(ArrowName, brx::Texture(arrow));
	for (const wchar_t* name : IconNames)
	{
		textures.emplace(name, brx::Texture(Compose(arrow, atlas.getImage(name))));
	}
	brx::Cursor::SetStyle(styleOf(ArrowName));
}

void EditorCursorSet::update()
{
	brx::Cursor::SetStyle(styleFor(EditorState::Instance()));
}

brx::CursorStyle EditorCursorSet::styleFor(const EditorState& state)
{
	if (state.captureFrame)
	{
		// The capture check comes first, so no tool state can show a cursor during a capture
		// frame.
		return brx::Cursor::Preset::Hidden;
	}
	return styleOf(CursorName(state.toolMode, state.placingKind));
}

brx::CursorStyle EditorCursorSet::styleOf(const brx::String& name)
{
	// operator[] inserts a default texture for a name that build never added.
	const brx::Texture& texture = textures[name];
	// The hot spot is the top-left pixel, where the arrow's tip is drawn.
	return brx::CursorStyle(2, brx::Point(0, 0), texture.resize(brx::Vec2(texture.width(), texture.height())));
}

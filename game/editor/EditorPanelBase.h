#pragma once
#include "engine/core/geometry/Rect.h"
#include "engine/core/types/Types.h"
#include "engine/text_gui/gui/GUI.h"

// The look every editor window shares: a thin frame, no shadow, the given draw order.
[[nodiscard]] brx::GUIStyle EditorWindowStyle(brx::int32 order);

// Widgets of the editor's windows: small font, tight spacing, a fixed width per panel.
[[nodiscard]] brx::WidgetStyle EditorWidgetStyle(brx::int32 width);

// Draw orders of the editor's windows.
inline constexpr brx::int32 EditorMainPanelOrder = 64;
inline constexpr brx::int32 EditorSubPanelOrder = 65;

// A menu panel: a GUI window and whether it is shown.
class TbStageEditorMenuBase
{
public:
	virtual ~TbStageEditorMenuBase() = default;

	brx::GUI window;

	brx::int32 shown = 0;

	// The flag alone; the window is not touched.
	virtual void setShown(brx::int32 value);

	[[nodiscard]] virtual brx::int32 isShown() const;

	[[nodiscard]] virtual brx::Rect getRect() const;

	virtual void show();

	virtual void hide();

	virtual void toggle();
};

// A panel that describes the selected object and sticks to the right edge of the window.
class TbStageEditorSelectMenuBase
{
public:
	virtual ~TbStageEditorSelectMenuBase() = default;

	brx::GUI window;

	brx::int32 shown = 0;

	virtual void setShown(brx::int32 value);

	[[nodiscard]] virtual brx::int32 isShown() const;

	virtual void show();

	virtual void hide();

	virtual void toggle();

	// To (client width - window width, 0).
	virtual void dockRight();
};

#pragma once
#include <initializer_list>
#include "engine/core/geometry/Rect.h"
#include "engine/core/types/Types.h"
#include "engine/text_gui/gui/GUI.h"

// The look every editor window shares: a thin frame, no shadow, the given draw order.
[[nodiscard]] brx::GUIStyle EditorWindowStyle(brx::int32 order);

// Widgets of the editor's windows: small font, tight spacing, a fixed width per panel.
[[nodiscard]] brx::WidgetStyle EditorWidgetStyle(brx::int32 width);

// One widget of an editor window, named as it is labelled. Each ends its line unless
// sameLine is set.
struct EditorWidget
{
	enum Type { Text, Button };

	Type type;

	const wchar_t* label;

	bool sameLine = false;
};

// Adds the widgets in order, all with the editor's widget style of the given width.
void AddEditorWidgets(const brx::GUI& window, brx::int32 width, std::initializer_list<EditorWidget> widgets);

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

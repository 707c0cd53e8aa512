/*
 * Holds the shared look of the editor's windows and the show and hide bookkeeping of the two panel
 * bases. Panels build their windows with EditorWindowStyle and AddEditorWidgets, then show, hide
 * or toggle them through the base. The base keeps the shown flag in step with the window, and
 * dockRight places a selection panel against the right edge.
 */
#include "game/editor/EditorPanelBase.h"
#include "engine/core/window/Window.h"
#include "engine/text_gui/font/Font.h"

brx::GUIStyle EditorWindowStyle(const brx::int32 order)
{
	brx::GUIStyle style;
	style.padding = brx::Spacing{ 1, 1, 1, 1 };
	// Zero alpha, so the shadow is drawn fully transparent.
	style.shadowColor = brx::ColorF(0, 0, 0, 0);
	style.order = order;
	return style;
}

brx::WidgetStyle EditorWidgetStyle(const brx::int32 width)
{
	brx::WidgetStyle style;
	style.padding = brx::Spacing{ 1, 1, 1, 1 };
	style.margin = brx::Spacing{ 1, 1, 1, 1 };
	style.font = brx::Font(9, L"UmePlus P Gothic", brx::FontStyle::Regular);
	style.width = width;
	return style;
}

void AddEditorWidgets(const brx::GUI& window, const brx::int32 width, const std::initializer_list<EditorWidget> widgets)
{
	const brx::WidgetStyle style = EditorWidgetStyle(width);
	for (const EditorWidget& widget : widgets)
	{
		// The label is both the widget's name, used later to look the widget up, and its visible
		// text.
		std::shared_ptr<brx::IWidget> made;
		if (widget.type == EditorWidget::Button)
		{
			made = brx::GUIButton::Create(widget.label, style);
		}
		else
		{
			made = brx::GUIText::Create(widget.label, style);
		}
		// Set, the widget stays on the current line; unset, addln ends the line after it.
		if (widget.sameLine)
		{
			window.add(widget.label, std::move(made));
		}
		else
		{
			window.addln(widget.label, std::move(made));
		}
	}
}

void TbStageEditorMenuBase::setShown(const brx::int32 value)
{
	shown = value;
}

brx::int32 TbStageEditorMenuBase::isShown() const
{
	return shown;
}

brx::Rect TbStageEditorMenuBase::getRect() const
{
	return window.getRect();
}

void TbStageEditorMenuBase::show()
{
	window.show(true);
	shown = 1;
}

void TbStageEditorMenuBase::hide()
{
	window.hide();
	shown = 0;
}

void TbStageEditorMenuBase::toggle()
{
	// Any non-zero flag counts as shown, so toggle hides the window.
	if (shown != 0)
	{
		hide();
	}
	else
	{
		show();
	}
}

void TbStageEditorSelectMenuBase::setShown(const brx::int32 value)
{
	shown = value;
}

brx::int32 TbStageEditorSelectMenuBase::isShown() const
{
	return shown;
}

void TbStageEditorSelectMenuBase::show()
{
	window.show(true);
	shown = 1;
}

void TbStageEditorSelectMenuBase::hide()
{
	window.hide();
	shown = 0;
}

void TbStageEditorSelectMenuBase::toggle()
{
	if (shown != 0)
	{
		hide();
	}
	else
	{
		show();
	}
}

void TbStageEditorSelectMenuBase::dockRight()
{
	// Uses the window's current width: a client width of 1280 and a window 120 wide give x = 1160.
	window.setPos(brx::Window::Width() - window.getRect().w, 0);
}

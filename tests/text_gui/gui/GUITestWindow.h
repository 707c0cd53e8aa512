/*
 * Test helpers that reach the engine's GUI component, find a window's GUIData by its id, and work
 * out where a widget's content sits on screen after a fresh layout.
 */
#pragma once
#include "engine/core/engine/BrixEngine.h"
#include "engine/text_gui/gui/CGUI.h"
#include "engine/text_gui/gui/GUI.h"

namespace brx::test
{
	[[nodiscard]] inline CGUI& GUIComponent()
	{
		return static_cast<CGUI&>(*BrixEngine::GetGUI());
	}

	[[nodiscard]] inline GUIData& WindowData(const GUI& gui)
	{
		return GUIComponent().data(gui.id());
	}

	// The absolute content box of a window's widget, as its window lays it out now.
	[[nodiscard]] inline Rect ContentBoxOf(const GUI& gui, const size_t index, const Size& content)
	{
		GUIData& window = WindowData(gui);
		// Layout runs first, so the positions and content origin include any widgets added since
		// the last layout.
		window.layout();
		const WidgetEntry& entry = window.widgets.at(index);
		const Point origin = window.contentOrigin();
		const IWidget& widget = *entry.widget;
		// Negative paddings count as zero on the leading edges, so margin 5 with padding -3 gives
		// an offset of 5.
		const int32 left = widget.style.margin.left + std::max(0, widget.style.padding.left);
		const int32 top = widget.style.margin.top + std::max(0, widget.style.padding.top);
		return Rect(origin.x + entry.position.x + left, origin.y + entry.position.y + top, content.x, content.y);
	}
}

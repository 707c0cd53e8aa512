#pragma once
#include <memory>
#include "engine/core/types/Array.h"
#include "engine/text_gui/gui/IWidget.h"

namespace brx
{
	struct WidgetEntry
	{
		// May be empty and need not be unique.
		String name;

		// Relative to the window's content origin; set by the layout.
		Point position;

		std::shared_ptr<IWidget> widget;
	};

	// One GUI window: its widgets in rows, its panel and its drag state.
	struct GUIData
	{
		GUIStyle style;

		Array<WidgetEntry> widgets;

		String title;

		// Set while the window is dragged by its title bar.
		Optional<Point> grabOffset;

		Point position;

		// The layout cursor, relative to the content origin.
		Point cursor;

		Size contentSize;

		// Lays every widget out again from the top-left corner.
		void layout();

		// Appends the widget and lays it out after the ones before it.
		void addWidget(const String& name, std::shared_ptr<IWidget> widget);

		// 0 without a title, else 1.3 font heights.
		[[nodiscard]] int32 titleBarHeight() const;

		// All zeros while the window has no widgets.
		[[nodiscard]] Rect rect() const;

		[[nodiscard]] Point contentOrigin() const;

		[[nodiscard]] Size availableSize() const;

		// Layout, drag by the title bar, then the widgets' updates.
		void update();

		void draw() const;

	private:
		void layOut(WidgetEntry& entry);

		void drag();

		[[nodiscard]] WidgetContext contextFor(const WidgetEntry& entry) const;

		void drawPanel() const;

		void drawTitleBar(const Rect& r) const;
	};

	namespace detail
	{
		// The texture over the rect in one of the GUITextureMode ways; other modes draw nothing.
		void DrawBackgroundTexture(const Texture& texture, const Rect& rect, int32 mode);

		// The title without control characters (below 32 and 127 to 159).
		[[nodiscard]] String CleanTitle(const String& title);
	}
}

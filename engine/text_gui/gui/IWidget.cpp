/*
 * Box-model geometry and style helpers that every widget shares: outerSize and boxes turn a
 * content size and a slot corner into the margin, padding and content rectangles, and the other
 * helpers read the widget's style for alignment, colour and text size.
 */
#include "engine/text_gui/gui/IWidget.h"
#include <algorithm>

namespace brx
{
	WidgetStyle::WidgetStyle()
		: font(DefaultGUIFont()) {}

	namespace
	{
		[[nodiscard]] Spacing Clamped(const Spacing& s) noexcept
		{
			// Negative padding counts as 0 in both outerSize and boxes, so the padding box is
			// never smaller than the content box.
			return { std::max(0, s.top), std::max(0, s.right), std::max(0, s.bottom), std::max(0, s.left) };
		}
	}

	Size IWidget::outerSize(const Size& content) const noexcept
	{
		const Spacing p = Clamped(style.padding);
		const Spacing& m = style.margin;
		return { content.x + p.left + p.right + m.left + m.right, content.y + p.top + p.bottom + m.top + m.bottom };
	}

	WidgetBoxes IWidget::boxes(const Point& slot, const Size& content) const noexcept
	{
		const Spacing p = Clamped(style.padding);
		const Spacing& m = style.margin;
		WidgetBoxes b;
		// Margins are used as stored: margin 5 all round, padding 0, content 100x20 and slot
		// (10,10) give a margin box of (10,10,110,30) and padding and content boxes of
		// (15,15,100,20).
		b.margin = Rect(slot, outerSize(content));
		b.padding = Rect(slot.x + m.left, slot.y + m.top, content.x + p.left + p.right, content.y + p.top + p.bottom);
		b.content = Rect(slot.x + m.left + p.left, slot.y + m.top + p.top, content.x, content.y);
		return b;
	}

	void IWidget::DrawBoxModel(const WidgetContext& context, const WidgetBoxes& boxes)
	{
		if (!context.showBoxModel)
		{
			return;
		}
		boxes.margin.drawFrame(1, 0, Color(255, 0, 0, 255));
		boxes.padding.drawFrame(1, 0, Color(0, 127, 0, 255));
		boxes.content.drawFrame(1, 0, Color(0, 0, 127, 255));
	}

	int32 IWidget::alignOffset(const int32 contentWidth, const int32 width) const noexcept
	{
		const int32 align = style.align.value_or(0);
		if (align == 2)
		{
			// Content 100 and text 40 give an offset of 30; a text wider than the content gets a
			// negative offset and starts left of the box.
			return (contentWidth - width) / 2;
		}
		return align == 1 ? contentWidth - width : 0;
	}

	Color IWidget::foreground(const Color& otherwise) const
	{
		return style.color.value_or(otherwise);
	}

	int32 IWidget::fontHeight() const
	{
		return style.font.height();
	}

	Size IWidget::textSize(const String& text) const
	{
		return style.font.region(text, Point(0, 0), 1.0).size();
	}
}

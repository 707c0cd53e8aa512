/*
 * Lays out, updates and draws one GUI window. Widgets flow left to right in rows: each one sits at
 * the layout cursor, contentSize grows to cover it, and a forced line break sends the cursor back
 * to column 0 below everything placed so far. Every frame, update() lays all widgets out again
 * from scratch, lets the title bar drag the window, and then hands each widget a WidgetContext
 * holding its screen position. draw() paints the panel and title bar, then the widgets with the
 * same contexts. The window rect comes from contentSize, padding, the optional fixed width and the
 * title bar height, and is empty while the window has no widgets.
 */
#include "engine/text_gui/gui/GUIData.h"
#include <algorithm>
#include "engine/core/geometry/Line.h"
#include "engine/core/geometry/RoundRect.h"
#include "engine/core/input/Input.h"
#include "engine/core/input/Key.h"
#include "engine/core/window/Window.h"

namespace brx
{
	namespace detail
	{
		// The source region is clamped to the rect, so in Clip mode a 100x50 texture on a 60x80
		// rect shows its 60x50 top-left part; StretchX scales the full width by r.w / tw, e.g. 200
		// / 100 = 2.0.
		void DrawBackgroundTexture(const Texture& texture, const Rect& r, const int32 mode)
		{
			const double tw = texture.width();
			const double th = texture.height();
			// A zero-sized texture would divide by zero in the stretch scales, so nothing is
			// drawn.
			if (tw <= 0 || th <= 0)
			{
				return;
			}
			const double w = std::min<double>(r.w, tw);
			const double h = std::min<double>(r.h, th);
			const Vec2 at(r.x, r.y);
			const Color white(255, 255, 255, 255);
			// Mode arrives as a plain int, so values outside 0 to 6 reach the default case.
			switch (static_cast<GUITextureMode>(mode))
			{
			case GUITextureMode::Clip:
				texture(0, 0, w, h).draw(at, white);
				break;
			case GUITextureMode::StretchX:
				texture(0, 0, tw, h).scale(r.w / tw, 1.0).draw(at, white);
				break;
			case GUITextureMode::StretchY:
				texture(0, 0, w, th).scale(1.0, r.h / th).draw(at, white);
				break;
			case GUITextureMode::Stretch:
				texture.resize(Vec2(r.w, r.h)).draw(at, white);
				break;
			case GUITextureMode::RepeatX:
				texture.repeat(r.w, h).draw(at, white);
				break;
			case GUITextureMode::RepeatY:
				texture.repeat(w, r.h).draw(at, white);
				break;
			case GUITextureMode::Repeat:
				texture.repeat(r.w, r.h).draw(at, white);
				break;
			default:
				break;
			}
		}

		String CleanTitle(const String& title)
		{
			String clean;
			// Surrogate halves are at or above 0xD800, so characters outside the basic plane pass
			// through whole.
			for (const wchar_t u : title)
			{
				if (u >= 32 && !(u >= 127 && u <= 159))
				{
					clean.push_back(u);
				}
			}
			return clean;
		}
	}

	// Example: with the cursor at (0,0), a 100x20 widget is placed at (0,0), contentSize becomes
	// (100,20) and the cursor moves to (100,0); a 50x30 widget then goes to (100,0) and
	// contentSize becomes (150,30).
	void GUIData::layOut(WidgetEntry& entry)
	{
		const IWidget& widget = *entry.widget;
		if (widget.forceNewLineBefore())
		{
			// contentSize.y already covers every earlier widget, so the new row starts below the
			// tallest one.
			cursor = Point(0, contentSize.y);
		}
		entry.position = cursor;
		const Size s = widget.size();
		contentSize.x = std::max(contentSize.x, cursor.x + s.x);
		contentSize.y = std::max(contentSize.y, cursor.y + s.y);
		cursor.x += s.x;
		if (widget.forceNewLineAfter())
		{
			cursor = Point(0, contentSize.y);
		}
	}

	void GUIData::layout()
	{
		// Without this reset contentSize could only grow and a widget that shrank would leave a
		// gap.
		cursor = Point(0, 0);
		contentSize = Size(0, 0);
		for (WidgetEntry& entry : widgets)
		{
			layOut(entry);
		}
	}

	void GUIData::addWidget(const String& name, std::shared_ptr<IWidget> widget)
	{
		widgets.push_back({ name, Point(0, 0), std::move(widget) });
		// Only the new entry is placed, continuing from the current cursor; earlier entries keep
		// their positions.
		layOut(widgets.back());
	}

	int32 GUIData::titleBarHeight() const
	{
		// The result is truncated: a 20-pixel font gives a 26-pixel bar.
		return style.showTitle ? static_cast<int32>(style.font.height() * 1.3) : 0;
	}

	Rect GUIData::rect() const
	{
		if (widgets.empty())
		{
			return Rect(0, 0, 0, 0);
		}
		const Spacing& p = style.padding;
		// Example: content 150x30, padding 10 on every side and a 26-pixel title give a 170x76
		// rect; a fixed width replaces only the 170.
		const int32 w = style.width ? *style.width : contentSize.x + p.left + p.right;
		return Rect(position.x, position.y, w, titleBarHeight() + contentSize.y + p.top + p.bottom);
	}

	Point GUIData::contentOrigin() const
	{
		return Point(position.x + style.padding.left, position.y + titleBarHeight() + style.padding.top);
	}

	Size GUIData::availableSize() const
	{
		if (widgets.empty())
		{
			return Size(0, 0);
		}
		if (style.width)
		{
			// Negative padding counts as 0 here: width 200 with padding 10 and 10 leaves 180.
			return Size(*style.width - std::max(0, style.padding.right) - std::max(0, style.padding.left), contentSize.y);
		}
		return contentSize;
	}

	void GUIData::drag()
	{
		// The release is checked first, so the window stops following the mouse in the same frame
		// the button is let go.
		if (MouseL.released())
		{
			grabOffset.reset();
		}
		if (grabOffset)
		{
			position = Mouse::Pos() - *grabOffset;
		}
		// Also without a drag: a shrunk client area pushes the window back in.
		const Rect r = rect();
		// The window must fit horizontally and its title bar vertically; a window wider than the
		// screen is pinned at x 0 by the outer max.
		position.x = std::max(0, std::min(position.x, Window::Width() - r.w));
		position.y = std::max(0, std::min(position.y, Window::Height() - titleBarHeight()));
		if (Rect(position.x, position.y, r.w, titleBarHeight()).leftClicked())
		{
			// The offset is taken after clamping, so the grabbed point stays under the cursor in
			// later frames.
			grabOffset = Mouse::Pos() - position;
		}
	}

	WidgetContext GUIData::contextFor(const WidgetEntry& entry) const
	{
		const Point origin = contentOrigin();
		WidgetContext context;
		context.position = Point(origin.x + entry.position.x, origin.y + entry.position.y);
		context.available = availableSize();
		context.showBoxModel = style.showBoxModel;
		context.enabled = style.enabled;
		return context;
	}

	void GUIData::update()
	{
		// Layout comes before the drag so rect() uses this frame's sizes, and the drag comes
		// before the widgets so they get the moved position.
		layout();
		if (style.movable && style.showTitle)
		{
			drag();
		}
		// Copies: a widget's update may add widgets to its own window.
		const Array<WidgetEntry> entries = widgets;
		for (const WidgetEntry& entry : entries)
		{
			// Widgets added during this loop are not in the copy and get their first update next
			// frame.
			entry.widget->update(contextFor(entry));
		}
	}

	void GUIData::draw() const
	{
		// Only drawing checks shown; update() runs for hidden windows as well.
		if (widgets.empty() || !style.shown)
		{
			return;
		}
		drawPanel();
		for (const WidgetEntry& entry : widgets)
		{
			entry.widget->draw(contextFor(entry));
		}
	}

	// Shadow, fill, texture, frame and title bar are painted in that order, each over the ones
	// before.
	void GUIData::drawPanel() const
	{
		const Rect r = rect();
		const bool rounded = style.borderRadius > 0;
		if (style.shadowColor)
		{
			Rect(r.x, r.y + 2, r.w + 1, r.h - 1).drawShadow(Vec2(0, 5), 20, 2, *style.shadowColor);
		}
		// A fully transparent fill is skipped.
		if (style.background.color && style.background.color->a != 0)
		{
			if (rounded)
			{
				RoundRect(RectF(r), style.borderRadius).draw(*style.background.color);
			}
			else
			{
				r.draw(*style.background.color);
			}
		}
		if (style.background.texture)
		{
			detail::DrawBackgroundTexture(*style.background.texture, r, style.background.textureMode.value_or(static_cast<int32>(GUITextureMode::Repeat)));
		}
		if (style.frameColor)
		{
			if (rounded)
			{
				RoundRect(RectF(r), style.borderRadius).drawFrame(0, 1, *style.frameColor);
			}
			else
			{
				r.drawFrame(0, 1, *style.frameColor);
			}
		}
		if (style.showTitle)
		{
			drawTitleBar(r);
		}
	}

	void GUIData::drawTitleBar(const Rect& r) const
	{
		const int32 b = titleBarHeight();
		const Rect t(r.x, r.y, r.w, b);
		const Color bar(226, 226, 226, 255);
		if (style.borderRadius > 0)
		{
			RoundRect(RectF(t), style.borderRadius).drawTopRounded(bar);
		}
		else
		{
			t.draw(bar);
		}
		const Color fade[4] = { Color(0, 0, 0, 0), Color(0, 0, 0, 0), Color(0, 0, 0, 16), Color(0, 0, 0, 16) };
		// Shades the part of the bar from 7 pixels below its top with a four-colour gradient.
		Rect(t.x, t.y + 7, t.w, b - 7).draw(fade);

		const Font& font = style.font;
		const Vec2 centre(t.x + t.w / 2, t.y + b / 2);
		const Color black(0, 0, 0, 255);
		// One bar height is kept free: on a 300x26 bar, titles up to 274 pixels wide are drawn
		// whole; longer ones keep as many characters as fit in 274 minus the width of the dots,
		// and a negative count leaves only the dots.
		if (font.region(title, Point(0, 0), 1.0).w <= t.w - b)
		{
			font.drawAt(title, centre, black, 1.0);
		}
		else
		{
			const String dots = L"...";
			const int32 fitting = font.fitCount(title, t.w - font.region(dots, Point(0, 0), 1.0).w - b);
			String shortened(title.substr(0, static_cast<size_t>(std::max(0, fitting))));
			shortened += dots;
			font.drawAt(shortened, centre, black, 1.0);
		}
		// The 0.5 offsets centre the one-pixel line on the bar's bottom pixel row.
		Line(t.x + t.w - 1 + 0.5, t.y + b - 1 + 0.5, t.x + 0.5, t.y + b - 1 + 0.5).draw(Color(160, 160, 160, 255));
	}
}

/*
 * Concrete widgets (new line, push button, text, texture, horizontal line) and the highlight
 * animation that buttons share. Each update and draw recomputes the boxes from the context's slot
 * position and the current content size, so hit tests and drawing use the same rectangles. The
 * button carries transition, pressing, mouseOver and pushed from one update to the next, and draw
 * only reads them. The line is measured with no width for layout but is drawn across the available
 * width.
 */
#include "engine/text_gui/gui/Widgets.h"
#include <algorithm>
#include "engine/core/geometry/RoundRect.h"
#include "engine/core/input/Key.h"

namespace brx
{
	namespace detail
	{
		double NextHighlight(const double t, const bool pressing, const bool heldOver, const bool mouseOver)
		{
			// Each update moves t by a fixed step: held over the widget it climbs 0.25 per update
			// to 1, so 0, 0.25, 0.5, 0.75, 1.
			if (pressing && heldOver)
			{
				return std::min(1.0, t + 0.25);
			}
			// Hover climbs 0.04 per update to a cap of 0.2; a t above 0.2 drops straight to 0.2
			// through the min.
			if (mouseOver)
			{
				return std::min(0.2, t + 0.04);
			}
			if (pressing)
			{
				// Held away from the widget, t falls 0.1 per update but stops at 0.4; a t below
				// 0.4 jumps up to 0.4 through the max.
				return std::max(0.4, t - 0.1);
			}
			// With no press and no hover, t fades 0.08 per update down to 0.
			return std::max(0.0, t - 0.08);
		}

		Color HighlightFill(const double t)
		{
			// At t = 1 the fill is (0.4, 0.7, 0.95); at t = 0 it is white.
			return Color(ColorF(1 - 0.6 * t, 1 - 0.3 * t, 1 - 0.05 * t, 1));
		}

		Color HighlightFrame(const double t)
		{
			return Color(ColorF(0.66 - 0.15 * t, 0.66 + 0.15 * t, 0.66 + 0.3 * t, 1));
		}
	}

	const String& GUINewLine::TypeName()
	{
		static const String name = L"NewLine";
		return name;
	}

	Size GUINewLine::size() const
	{
		// One font line high and zero wide; the style's margins and paddings are left out.
		return { 0, fontHeight() };
	}

	std::shared_ptr<GUIButton> GUIButton::Create(const String& label, const WidgetStyle& style)
	{
		return std::make_shared<GUIButton>(label, true, style);
	}

	const String& GUIButton::TypeName()
	{
		static const String name = L"Button";
		return name;
	}

	Size GUIButton::contentSize() const
	{
		const Size text = textSize(label);
		// Without a fixed width, 2.5 font heights of room go around the label: font height 20 and
		// a 60-wide label give 110.
		const int32 width = style.width ? *style.width : static_cast<int32>(fontHeight() * 2.5 + text.x);
		return { width, static_cast<int32>(text.y * 1.2) };
	}

	void GUIButton::update(const WidgetContext& context)
	{
		// Order matters: pushed reads pressing from the previous update before pressing is
		// recomputed, so a release counts as a push only if the press began on the button.
		const bool active = context.enabled && enabled;
		const Rect cb = boxes(context.position, contentSize()).content;
		mouseOver = active && cb.mouseOver();
		pushed = active && pressing && cb.leftReleased();
		// A press starts with a click inside the content box and lasts while the left button stays
		// down, wherever the mouse moves.
		pressing = active && (cb.leftClicked() || (pressing && MouseL.pressed()));
		if (!active)
		{
			// A disabled button drops its highlight at once instead of fading it.
			transition = 0.0;
			return;
		}
		transition = detail::NextHighlight(transition, pressing, cb.leftPressed(), mouseOver);
	}

	void GUIButton::draw(const WidgetContext& context) const
	{
		const WidgetBoxes b = boxes(context.position, contentSize());
		const Rect& cb = b.content;
		const Size text = textSize(label);
		const Vec2 labelPos(cb.x + (cb.w - text.x) / 2, cb.y + (cb.h - text.y) / 2);
		const RoundRect body(RectF(cb), 7);
		if (enabled)
		{
			// The drop shadow is left out while the button is pressed, so it looks pushed in.
			if (!pressing)
			{
				Rect(cb.x + 1, cb.y, cb.w - 2, cb.h).drawShadow(Vec2(0, 3.2), 7, -2, ColorF(0, 0, 0, 0.5));
			}
			body.draw(detail::HighlightFill(transition));
			body.drawFrame(0.5, 0.5, detail::HighlightFrame(transition));
			style.font.draw(label, labelPos, foreground(Color(0, 0, 0, 255)), 1.0);
		}
		else
		{
			// A disabled button is drawn in fixed light greys and ignores the style's colour.
			body.draw(Color(255, 255, 255, 255));
			body.drawFrame(0.5, 0.5, Color(192, 192, 192, 255));
			style.font.draw(label, labelPos, Color(216, 216, 216, 255), 1.0);
		}
		DrawBoxModel(context, b);
	}

	std::shared_ptr<GUIText> GUIText::Create(const String& text, const WidgetStyle& style)
	{
		return std::make_shared<GUIText>(text, style);
	}

	const String& GUIText::TypeName()
	{
		static const String name = L"Text";
		return name;
	}

	Size GUIText::contentSize() const
	{
		const Size measured = textSize(text);
		return { style.width ? *style.width : measured.x, measured.y };
	}

	void GUIText::draw(const WidgetContext& context) const
	{
		const WidgetBoxes b = boxes(context.position, contentSize());
		const Rect& cb = b.content;
		// The offset is measured against the text's own width, so alignment shows only when a
		// fixed width differs from that width.
		const int32 ox = alignOffset(cb.w, textSize(text).x);
		if (style.background.color)
		{
			cb.draw(*style.background.color);
		}
		style.font.draw(text, Vec2(cb.x + ox, cb.y), foreground(Color(0, 0, 0, 255)), 1.0);
		DrawBoxModel(context, b);
	}

	std::shared_ptr<GUITexture> GUITexture::Create(const Texture& texture, const WidgetStyle& style)
	{
		return std::make_shared<GUITexture>(texture, style);
	}

	const String& GUITexture::TypeName()
	{
		static const String name = L"Texture";
		return name;
	}

	Size GUITexture::contentSize() const
	{
		return { style.width ? *style.width : texture.width(), texture.height() };
	}

	void GUITexture::draw(const WidgetContext& context) const
	{
		const WidgetBoxes b = boxes(context.position, contentSize());
		const Rect& cb = b.content;
		const int32 ox = alignOffset(cb.w, texture.width());
		if (style.background.color)
		{
			cb.draw(*style.background.color);
		}
		// The style's colour tints the texture; the white default keeps the texture's own colours.
		texture.draw(Vec2(cb.x + ox, cb.y), foreground(Color(255, 255, 255, 255)));
		DrawBoxModel(context, b);
	}

	std::shared_ptr<GUIHorizontalLine> GUIHorizontalLine::Create(const WidgetStyle& style)
	{
		return std::make_shared<GUIHorizontalLine>(1, style);
	}

	const String& GUIHorizontalLine::TypeName()
	{
		static const String name = L"HorizontalLine";
		return name;
	}

	Size GUIHorizontalLine::contentSize(const int32 availableWidth) const
	{
		if (style.width)
		{
			return { *style.width, thickness };
		}
		// Without a width the line spans the available width less the clamped paddings and the
		// margins; size() passes 0, which makes the content width minus these sides, so the outer
		// width comes to 0.
		const int32 sides = std::max(0, style.padding.left) + std::max(0, style.padding.right) + style.margin.left + style.margin.right;
		return { availableWidth - sides, thickness };
	}

	Size GUIHorizontalLine::size() const
	{
		return outerSize(contentSize(0));
	}

	void GUIHorizontalLine::update(const WidgetContext&)
	{
		// Keeps thickness non-negative even when it is assigned after construction.
		thickness = std::max(0, thickness);
	}

	void GUIHorizontalLine::draw(const WidgetContext& context) const
	{
		const WidgetBoxes b = boxes(context.position, contentSize(context.available.x));
		b.content.draw(foreground(Color(0, 0, 0, 255)));
		DrawBoxModel(context, b);
	}
}

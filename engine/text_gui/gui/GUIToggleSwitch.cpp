/*
 * Implements an on/off switch with a label. The content box shows the label for the current state
 * on the left and a switch area of 2.5 font heights at its right edge, from which the track and
 * the knob are derived. update() flips the state when a press that began on the switch area is
 * released over it, and keeps a highlight value that draw() uses to shade the knob.
 */
#include "engine/text_gui/gui/GUIToggleSwitch.h"
#include <algorithm>
#include "engine/core/input/Key.h"
#include "engine/text_gui/gui/Widgets.h"

namespace brx
{
	std::shared_ptr<GUIToggleSwitch> GUIToggleSwitch::Create(const String& offLabel, const String& onLabel, const WidgetStyle& style)
	{
		// New switches start off and enabled.
		return std::make_shared<GUIToggleSwitch>(offLabel, onLabel, false, true, style);
	}

	const String& GUIToggleSwitch::TypeName()
	{
		static const String name = L"ToggleSwitch";
		return name;
	}

	Size GUIToggleSwitch::labelSize() const
	{
		const Size off = textSize(offLabel);
		const Size on = textSize(onLabel);
		// The larger of the two labels is used, so the size does not change when the switch flips.
		return { std::max(off.x, on.x), std::max(off.y, on.y) };
	}

	Size GUIToggleSwitch::contentSize() const
	{
		const Size label = labelSize();
		const int32 fH = fontHeight();
		// Example: a 20-pixel font and a 60-pixel label give 50 + 10 + 60 = 120.
		const int32 width = style.width ? *style.width : static_cast<int32>(fH * 2.5 + fH * 0.5 + label.x);
		return { width, static_cast<int32>(label.y * 1.2) };
	}

	RectF GUIToggleSwitch::switchArea(const Rect& cb) const
	{
		const double span = 2.5 * fontHeight();
		return RectF(cb.x + cb.w - span, cb.y, span, cb.h);
	}

	RoundRect GUIToggleSwitch::track(const Rect& cb) const
	{
		const RectF area = switchArea(cb);
		const double h = cb.h;
		// The track is inset by 0.2 of the box height on each side with a 0.6 height and a radius
		// of half that height, which makes a pill shape.
		return RoundRect(area.x + 0.2 * h, cb.y + 0.2 * h, area.w - 0.4 * h, 0.6 * h, 0.3 * h);
	}

	RoundRect GUIToggleSwitch::knob(const Rect& cb) const
	{
		// The knob is a square of the box height at the right end when on and at the left of the
		// switch area when off.
		const Vec2 corner = isOn ? Vec2(cb.x + cb.w - cb.h, cb.y) : Vec2(switchArea(cb).x, cb.y);
		return RoundRect(corner.x + 1, corner.y + 1, cb.h - 2.0, cb.h - 2.0, cb.h / 2.0 - 0.5);
	}

	void GUIToggleSwitch::update(const WidgetContext& context)
	{
		const bool active = context.enabled && enabled;
		const Rect cb = boxes(context.position, contentSize()).content;
		const RectF area = switchArea(cb);
		mouseOver = active && area.mouseOver();
		// pressing still holds last frame's value, so the switch flips only for a press that began
		// on the area and ends over it; releasing elsewhere cancels.
		if (active && pressing && area.leftReleased())
		{
			isOn = !isOn;
		}
		// A press starts with a click on the area and lasts while the button stays held, even if
		// the mouse leaves.
		pressing = active && (area.leftClicked() || (pressing && MouseL.pressed()));
		if (!active)
		{
			transition = 0.0;
			return;
		}
		// Held over the whole content box, label included, while press and release need the switch.
		transition = detail::NextHighlight(transition, pressing, cb.leftPressed(), mouseOver);
	}

	void GUIToggleSwitch::draw(const WidgetContext& context) const
	{
		const WidgetBoxes b = boxes(context.position, contentSize());
		const Rect& cb = b.content;
		const Size label = labelSize();
		const Vec2 labelPos(cb.x, cb.y + (cb.h - label.y) / 2);
		const String& shown = isOn ? onLabel : offLabel;
		const RoundRect trackShape = track(cb);
		const RoundRect knobShape = knob(cb);
		// A disabled switch uses fixed greys and ignores the highlight.
		if (enabled)
		{
			const double t = transition;
			style.font.draw(shown, labelPos, foreground(Color(0, 0, 0, 255)), 1.0);
			trackShape.draw(isOn ? Color(ColorF(0.4, 0.7, 0.95, 1)) : Color(ColorF(0.65, 0.65, 0.65, 1)));
			const double r = knobShape.r;
			knobShape.rect().drawShadow(Vec2(0, 2.5), 2.5 * r, -r, ColorF(0, 0, 0, 0.5));
			knobShape.draw(detail::HighlightFill(t));
			knobShape.drawFrame(0.4, 1.0, detail::HighlightFrame(t));
		}
		else
		{
			style.font.draw(shown, labelPos, Color(216, 216, 216, 255), 1.0);
			trackShape.draw(isOn ? Color(ColorF(0.7, 0.85, 0.95, 1)) : Color(216, 216, 216, 255));
			knobShape.draw(Color(255, 255, 255, 255));
			knobShape.drawFrame(0.4, 1.0, Color(192, 192, 192, 255));
		}
		DrawBoxModel(context, b);
	}
}

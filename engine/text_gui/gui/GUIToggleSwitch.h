#pragma once
#include <memory>
#include "engine/core/geometry/RectF.h"
#include "engine/core/geometry/RoundRect.h"
#include "engine/text_gui/gui/IWidget.h"

namespace brx
{
	// A label with a pill-shaped switch at the right end; a click on the switch flips it.
	class GUIToggleSwitch final : public BoxWidget
	{
	public:
		GUIToggleSwitch() = default;

		GUIToggleSwitch(const String& _offLabel, const String& _onLabel, bool _isOn, bool _enabled, const WidgetStyle& _style)
			: BoxWidget(_style), isOn(_isOn), enabled(_enabled), offLabel(_offLabel), onLabel(_onLabel) {}

		[[nodiscard]] static std::shared_ptr<GUIToggleSwitch> Create(const String& offLabel, const String& onLabel, const WidgetStyle& style = WidgetStyle());

		[[nodiscard]] static const String& TypeName();

		[[nodiscard]] const String& typeName() const override { return TypeName(); }

		void update(const WidgetContext& context) override;

		void draw(const WidgetContext& context) const override;

		// The larger of the two labels' widths and heights, so both states keep one size.
		[[nodiscard]] Size labelSize() const;

		[[nodiscard]] Size contentSize() const override;

		// The part of the content box that takes clicks: the track and the knob.
		[[nodiscard]] RectF switchArea(const Rect& contentBox) const;

		[[nodiscard]] RoundRect track(const Rect& contentBox) const;

		[[nodiscard]] RoundRect knob(const Rect& contentBox) const;

		double transition = 0.0;

		bool isOn = false;

		bool pressing = false;

		bool mouseOver = false;

		bool enabled = true;

		String offLabel;

		String onLabel;
	};
}

#pragma once
#include "engine/core/geometry/Point.h"
#include "engine/core/geometry/Rect.h"
#include "engine/core/text/String.h"
#include "engine/text_gui/gui/GUIStyle.h"

namespace brx
{
	// The look of one widget.
	struct WidgetStyle
	{
		WidgetStyle();

		// Negative values count as 0.
		Spacing padding;

		// Used as stored, negative values included.
		Spacing margin{ 5, 5, 5, 5 };

		// 1 right, 2 centre, anything else left.
		Optional<int32> align;

		// Widgets draw only its colour.
		BackgroundStyle background;

		// A fixed content width.
		Optional<int32> width;

		// Text, line or texture tint; each widget has its own when unset.
		Optional<Color> color;

		Font font;
	};

	// What a window hands to each of its widgets every frame.
	struct WidgetContext
	{
		// Absolute top-left corner of the widget's slot.
		Point position;

		Size available;

		bool showBoxModel = false;

		bool enabled = true;
	};

	// The three nested boxes of a widget's slot.
	struct WidgetBoxes
	{
		Rect margin;

		Rect padding;

		Rect content;
	};

	class IWidget
	{
	public:
		IWidget() = default;

		explicit IWidget(const WidgetStyle& _style)
			: style(_style) {}

		virtual ~IWidget() = default;

		[[nodiscard]] virtual const String& typeName() const = 0;

		// Outer size: content, paddings and margins.
		[[nodiscard]] virtual Size size() const = 0;

		[[nodiscard]] virtual bool forceNewLineBefore() const = 0;

		[[nodiscard]] virtual bool forceNewLineAfter() const = 0;

		virtual void update(const WidgetContext& context) = 0;

		virtual void draw(const WidgetContext& context) const = 0;

		WidgetStyle style;

	protected:
		// The outer size around a content size.
		[[nodiscard]] Size outerSize(const Size& content) const noexcept;

		[[nodiscard]] WidgetBoxes boxes(const Point& slot, const Size& content) const noexcept;

		// Outlines the margin, padding and content boxes when the context asks for them.
		static void DrawBoxModel(const WidgetContext& context, const WidgetBoxes& boxes);

		// Where a text or image of this width starts inside the content width.
		[[nodiscard]] int32 alignOffset(int32 contentWidth, int32 width) const noexcept;

		[[nodiscard]] Color foreground(const Color& otherwise) const;

		[[nodiscard]] int32 fontHeight() const;

		// The size of a text's region drawn at (0, 0).
		[[nodiscard]] Size textSize(const String& text) const;
	};

	// A widget on no line of its own whose outer size is its content box with the box model around it.
	class BoxWidget : public IWidget
	{
	public:
		using IWidget::IWidget;

		[[nodiscard]] Size size() const override { return outerSize(contentSize()); }

		[[nodiscard]] bool forceNewLineBefore() const override { return false; }

		[[nodiscard]] bool forceNewLineAfter() const override { return false; }

		[[nodiscard]] virtual Size contentSize() const = 0;
	};
}

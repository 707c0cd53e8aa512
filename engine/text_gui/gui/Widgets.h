#pragma once
#include <memory>
#include "engine/text_gui/gui/IWidget.h"

namespace brx
{
	// Starts a new row; adds one font height below an empty row.
	class GUINewLine final : public IWidget
	{
	public:
		GUINewLine() = default;

		explicit GUINewLine(const WidgetStyle& _style)
			: IWidget(_style) {}

		[[nodiscard]] static const String& TypeName();

		[[nodiscard]] const String& typeName() const override { return TypeName(); }

		// (0, font height): its margins and paddings do not count.
		[[nodiscard]] Size size() const override;

		[[nodiscard]] bool forceNewLineBefore() const override { return false; }

		[[nodiscard]] bool forceNewLineAfter() const override { return true; }

		void update(const WidgetContext&) override {}

		void draw(const WidgetContext&) const override {}
	};

	// A push button; pushed is true for the one update in which a click on it ends.
	class GUIButton final : public BoxWidget
	{
	public:
		GUIButton() = default;

		GUIButton(const String& _label, bool _enabled, const WidgetStyle& _style)
			: BoxWidget(_style), enabled(_enabled), label(_label) {}

		[[nodiscard]] static std::shared_ptr<GUIButton> Create(const String& label, const WidgetStyle& style = WidgetStyle());

		[[nodiscard]] static const String& TypeName();

		[[nodiscard]] const String& typeName() const override { return TypeName(); }

		void update(const WidgetContext& context) override;

		void draw(const WidgetContext& context) const override;

		[[nodiscard]] Size contentSize() const override;

		double transition = 0.0;

		bool pressing = false;

		bool mouseOver = false;

		bool pushed = false;

		bool enabled = true;

		String label;
	};

	class GUIText final : public BoxWidget
	{
	public:
		GUIText() = default;

		GUIText(const String& _text, const WidgetStyle& _style)
			: BoxWidget(_style), text(_text) {}

		[[nodiscard]] static std::shared_ptr<GUIText> Create(const String& text, const WidgetStyle& style = WidgetStyle());

		[[nodiscard]] static const String& TypeName();

		[[nodiscard]] const String& typeName() const override { return TypeName(); }

		void update(const WidgetContext&) override {}

		void draw(const WidgetContext& context) const override;

		[[nodiscard]] Size contentSize() const override;

		String text;
	};

	class GUITexture final : public BoxWidget
	{
	public:
		GUITexture() = default;

		GUITexture(const Texture& _texture, const WidgetStyle& _style)
			: BoxWidget(_style), texture(_texture) {}

		[[nodiscard]] static std::shared_ptr<GUITexture> Create(const Texture& texture, const WidgetStyle& style = WidgetStyle());

		[[nodiscard]] static const String& TypeName();

		[[nodiscard]] const String& typeName() const override { return TypeName(); }

		void update(const WidgetContext&) override {}

		void draw(const WidgetContext& context) const override;

		[[nodiscard]] Size contentSize() const override;

		Texture texture;
	};

	// A separator on a row of its own; without a width it spans the window's content.
	class GUIHorizontalLine final : public IWidget
	{
	public:
		GUIHorizontalLine() = default;

		GUIHorizontalLine(const int32 _thickness, const WidgetStyle& _style)
			: IWidget(_style), thickness(_thickness < 0 ? 0 : _thickness) {}

		[[nodiscard]] static std::shared_ptr<GUIHorizontalLine> Create(const WidgetStyle& style = WidgetStyle());

		[[nodiscard]] static const String& TypeName();

		[[nodiscard]] const String& typeName() const override { return TypeName(); }

		// Measured with no available width: a line without width adds no content width.
		[[nodiscard]] Size size() const override;

		[[nodiscard]] bool forceNewLineBefore() const override { return true; }

		[[nodiscard]] bool forceNewLineAfter() const override { return true; }

		void update(const WidgetContext& context) override;

		void draw(const WidgetContext& context) const override;

		[[nodiscard]] Size contentSize(int32 availableWidth) const;

		int32 thickness = 1;
	};

	namespace detail
	{
		// The press-and-hover highlight that buttons and switches share: towards 1 while
		// held over them, 0.2 while hovered, 0.4 while held elsewhere, else 0.
		[[nodiscard]] double NextHighlight(double t, bool pressing, bool heldOver, bool mouseOver);

		// (1 - 0.6t, 1 - 0.3t, 1 - 0.05t) and (0.66 - 0.15t, 0.66 + 0.15t, 0.66 + 0.3t).
		[[nodiscard]] Color HighlightFill(double t);

		[[nodiscard]] Color HighlightFrame(double t);
	}
}

#pragma once
#include <memory>
#include "engine/core/geometry/RectF.h"
#include "engine/text_gui/gui/IWidget.h"

namespace brx
{
	// What text fields and areas share: a click inside makes them take typed and pasted
	// text, appended at the end or removed from the end; a click elsewhere ends it.
	class GUITextEntry : public BoxWidget
	{
	public:
		GUITextEntry() = default;

		GUITextEntry(const Optional<uint32>& _maxChars, bool _enabled, const WidgetStyle& _style)
			: BoxWidget(_style), maxChars(_maxChars), enabled(_enabled) {}

		void update(const WidgetContext& context) override;

		void draw(const WidgetContext& context) const override;

				Optional<uint32> maxChars;

		String text;

		double transition = 0.0;

		double focusGlow = 0.0;

		bool mouseOver = false;

		bool enabled = true;

		bool active = false;

	protected:
		// Draws the text inside the content box and returns the rect the caret follows.
		virtual RectF drawText(const Rect& contentBox, const Color& color) const = 0;

		// Enter: a line feed in an area, the end of the editing in a field.
		[[nodiscard]] virtual bool multiLine() const = 0;

		// Cuts the text to maxChars code units when it is longer.
		void applyMaxChars();
	};

	// One line of text.
	class GUITextField final : public GUITextEntry
	{
	public:
		GUITextField() = default;

		GUITextField(const Optional<uint32>& _maxChars, bool _enabled, const WidgetStyle& _style)
			: GUITextEntry(_maxChars, _enabled, _style) {}

		[[nodiscard]] static std::shared_ptr<GUITextField> Create(const Optional<uint32>& maxChars = none, const WidgetStyle& style = WidgetStyle());

		[[nodiscard]] static const String& TypeName();

		[[nodiscard]] const String& typeName() const override { return TypeName(); }

		[[nodiscard]] Size contentSize() const override;

	protected:
		RectF drawText(const Rect& contentBox, const Color& color) const override;

		[[nodiscard]] bool multiLine() const override { return false; }
	};

	// Several lines, wrapped at the box's width.
	class GUITextArea final : public GUITextEntry
	{
	public:
		GUITextArea() = default;

		GUITextArea(const Optional<uint32>& _maxChars, uint32 _columns, uint32 _rows, bool _enabled, const WidgetStyle& _style)
			: GUITextEntry(_maxChars, _enabled, _style), columns(_columns), rows(_rows) {}

		// 12 columns by 12 rows, disabled until the program enables it.
		[[nodiscard]] static std::shared_ptr<GUITextArea> Create(const Optional<uint32>& maxChars = none, const WidgetStyle& style = WidgetStyle());

		[[nodiscard]] static const String& TypeName();

		[[nodiscard]] const String& typeName() const override { return TypeName(); }

		[[nodiscard]] Size contentSize() const override;

		void setText(const String& newText);

		// The text broken into the lines drawn: at line feeds and where the box is full.
		[[nodiscard]] Array<String> lines(int32 contentWidth) const;

		uint32 columns = 0;

		uint32 rows = 0;

	protected:
		RectF drawText(const Rect& contentBox, const Color& color) const override;

		[[nodiscard]] bool multiLine() const override { return true; }
	};

	namespace detail
	{
		// Removes the last character; a surrogate pair goes whole.
		void RemoveLastCharacter(String& text);

		// Keeps at most limit code units without splitting a surrogate pair.
		void CutToLength(String& text, size_t limit);

		struct TypedInput
		{
			bool enter = false;

			bool pasted = false;
		};

		// This frame's typed characters, and the clipboard's text on Ctrl+V, applied to the text.
		TypedInput ApplyTypedInput(String& text, bool multiLine);
	}
}

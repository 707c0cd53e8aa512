/*
 * Implements typed editing for text fields and text areas. Each frame, ApplyTypedInput appends
 * printable characters and, on Ctrl+V, the clipboard text; a backspace removes from the end, and
 * Enter is reported back. GUITextEntry::update moves the focus on clicks, feeds input only to the
 * active entry and then applies maxChars. A field and an area differ in their size, in how they
 * draw and wrap text, and in whether Enter inserts a line feed. The helper functions never split a
 * UTF-16 surrogate pair.
 */
#include "engine/text_gui/gui/GUITextEntry.h"
#include <algorithm>
#include <windows.h>
#include "engine/core/clipboard/Clipboard.h"
#include "engine/core/geometry/Line.h"
#include "engine/core/input/Input.h"
#include "engine/core/input/Key.h"
#include "engine/text_gui/gui/Widgets.h"

namespace brx
{
	namespace detail
	{
		namespace
		{
			[[nodiscard]] bool IsHighSurrogate(const wchar_t u) noexcept
			{
				return u >= 0xD800 && u <= 0xDBFF;
			}

			[[nodiscard]] bool IsLowSurrogate(const wchar_t u) noexcept
			{
				return u >= 0xDC00 && u <= 0xDFFF;
			}

			// Key codes for Ctrl and V, checked together to detect a paste.
			constexpr Key ControlKey{ 0x11 };

			constexpr Key VKey{ 0x56 };
		}

		void RemoveLastCharacter(String& text)
		{
			if (text.empty())
			{
				return;
			}
			const size_t n = text.size();
			// Example: a text of 5 code units ending in a high and a low surrogate is cut to 3.
			const bool pair = n >= 2 && IsLowSurrogate(text[n - 1]) && IsHighSurrogate(text[n - 2]);
			text.resize(pair ? n - 2 : n - 1);
		}

		void CutToLength(String& text, const size_t limit)
		{
			if (text.size() <= limit)
			{
				return;
			}
			// Example: with limit 4, a high surrogate at index 3 and a low one at index 4, the
			// text is cut to 3, so no lone half is left; limit > 0 keeps text[limit - 1] in range.
			const bool splitsPair = limit > 0 && IsHighSurrogate(text[limit - 1]) && IsLowSurrogate(text[limit]);
			text.resize(splitsPair ? limit - 1 : limit);
		}

		TypedInput ApplyTypedInput(String& text, const bool multiLine)
		{
			TypedInput result;
			String typed = Input::GetChars();
			if (ControlKey.pressed() && VKey.clicked())
			{
				// Pasted text goes through the same filter as typed text, so a pasted line feed
				// (10) is dropped and a pasted carriage return (13) still reports enter.
				typed += Clipboard::GetText();
				result.pasted = true;
			}
			for (const wchar_t u : typed)
			{
				// Other control characters, such as tab, are dropped; text is only ever added at
				// the end, since there is no caret position.
				if (u >= 32 && !(u >= 127 && u <= 159))
				{
					text.push_back(u);
				}
				else if (u == 8)
				{
					// Code 8 is backspace.
					RemoveLastCharacter(text);
				}
				else if (u == 13)
				{
					// Code 13 is carriage return; it reports enter for both fields and areas.
					result.enter = true;
					if (multiLine)
					{
						text.push_back(L'\n');
					}
				}
			}
			return result;
		}
	}

	void GUITextEntry::applyMaxChars()
	{
		if (maxChars)
		{
			detail::CutToLength(text, *maxChars);
		}
	}

	void GUITextEntry::update(const WidgetContext& context)
	{
		const bool usable = context.enabled && enabled;
		const Rect cb = boxes(context.position, contentSize()).content;
		mouseOver = usable && cb.mouseOver();
		// A click anywhere, also outside every window, moves the focus.
		if (MouseL.clicked())
		{
			// A click inside activates the entry and any other click deactivates it; since
			// mouseOver is false while unusable, an unusable entry never becomes active here.
			active = mouseOver;
			if (!active)
			{
				focusGlow = 0.0;
			}
		}
		// An unusable entry loses focus and highlight at once.
		if (!usable)
		{
			transition = 0.0;
			focusGlow = 0.0;
			active = false;
			return;
		}
		if (active)
		{
			const detail::TypedInput input = detail::ApplyTypedInput(text, multiLine());
			// Applied after every active frame, so text typed past maxChars is cut from the end in
			// that same frame.
			applyMaxChars();
			// The glow rises by 0.2 a frame and is full after 5 active frames.
			focusGlow = std::min(1.0, focusGlow + 0.2);
			// A pasted line break must not end the editing.
			if (!multiLine() && input.enter && !input.pasted)
			{
				active = false;
			}
		}
		// The hover highlight rises by 0.04 a frame up to 0.2, reached in 5 frames, and falls by
		// 0.08 a frame.
		transition = mouseOver ? std::min(0.2, transition + 0.04) : std::max(0.0, transition - 0.08);
	}

	void GUITextEntry::draw(const WidgetContext& context) const
	{
		const WidgetBoxes b = boxes(context.position, contentSize());
		const Rect& cb = b.content;
		Color frame(127, 127, 127, 255);
		if (!enabled)
		{
			cb.draw(Color(250, 250, 250, 255));
			frame = Color(216, 216, 216, 255);
		}
		else if (active)
		{
			cb.drawShadow(Vec2(0, 0), 6 * focusGlow, 2 * focusGlow, ColorF(0.2, 0.6, 0.9, 1));
			cb.draw(Color(255, 255, 255, 255));
			frame = Color(ColorF(0.1, 0.5, 1, 1));
		}
		else
		{
			cb.draw(detail::HighlightFill(transition));
		}
		cb.drawFrame(1, 0, frame);
		const Color textColor = enabled ? foreground(Color(0, 0, 0, 255)) : Color(216, 216, 216, 255);
		const RectF r = drawText(cb, textColor);
		// The caret blinks, visible for 530 ms of every 1060 ms, one pixel right of the rect that
		// drawText returns.
		if (active && ::timeGetTime() % 1060 < 530)
		{
			Line(r.x + r.w + 1, r.y + 2, r.x + r.w + 1, r.y + r.h - 3).draw(Color(0, 0, 0, 255));
		}
		DrawBoxModel(context, b);
	}

	std::shared_ptr<GUITextField> GUITextField::Create(const Optional<uint32>& maxChars, const WidgetStyle& style)
	{
		return std::make_shared<GUITextField>(maxChars, true, style);
	}

	const String& GUITextField::TypeName()
	{
		static const String name = L"TextField";
		return name;
	}

	Size GUITextField::contentSize() const
	{
		const int32 fH = fontHeight();
		// Example: a 20-pixel font and the default 8 characters give a width of 20 + 8 * 20 * 0.8
		// = 148 and a height of 24.
		const uint32 n = maxChars.value_or(8u);
		const int32 width = style.width ? *style.width : static_cast<int32>(fH + n * fH * 0.8);
		return { width, static_cast<int32>(fH * 1.2) };
	}

	RectF GUITextField::drawText(const Rect& cb, const Color& color) const
	{
		const int32 px = fontHeight() / 2;
		const int32 py = (cb.h - textSize(text).y) / 2;
		const Point origin(cb.x + px, cb.y + py);
		// An active field draws all of its text and returns its region, so the caret follows the
		// last character; an inactive one draws only what fits and returns an empty rect.
		if (active)
		{
			const RectF r(style.font.region(text, origin, 1.0));
			r.draw(Color(255, 255, 255, 255));
			style.font.draw(text, Vec2(origin.x, origin.y), color, 1.0);
			return r;
		}
		const int32 fitting = style.font.fitCount(text, cb.w - px - 2);
		style.font.draw(text.substr(0, static_cast<size_t>(std::max(0, fitting))), Vec2(origin.x, origin.y), color, 1.0);
		return RectF();
	}

	std::shared_ptr<GUITextArea> GUITextArea::Create(const Optional<uint32>& maxChars, const WidgetStyle& style)
	{
		// The false argument makes the area start disabled.
		return std::make_shared<GUITextArea>(maxChars, 12, 12, false, style);
	}

	const String& GUITextArea::TypeName()
	{
		static const String name = L"TextArea";
		return name;
	}

	Size GUITextArea::contentSize() const
	{
		const int32 fH = fontHeight();
		const int32 width = style.width ? *style.width : static_cast<int32>(fH + columns * fH * 0.8);
		// Example: 12 rows with a 20-pixel font give a height of 244.
		return { width, static_cast<int32>((rows + 0.2) * fH) };
	}

	void GUITextArea::setText(const String& newText)
	{
		text = newText;
		applyMaxChars();
	}

	Array<String> GUITextArea::lines(const int32 contentWidth) const
	{
		Array<String> result;
		String rest = text;
		while (!rest.empty())
		{
			// One font height is taken off the width for the side padding; if not even one
			// character fits, the loop stops and the rest of the text is not returned, so it
			// cannot loop forever.
			const int32 fitting = style.font.fitCount(rest, contentWidth - fontHeight());
			if (fitting <= 0)
			{
				break;
			}
			result.push_back(rest.substr(0, static_cast<size_t>(fitting)));
			rest.erase(0, static_cast<size_t>(fitting));
		}
		return result;
	}

	RectF GUITextArea::drawText(const Rect& cb, const Color& color) const
	{
		const int32 fH = fontHeight();
		const int32 px = fH / 2;
		const int32 py = static_cast<int32>(fH * 0.1);
		const Array<String> wrapped = lines(cb.w);
		RectF last(cb.x + px, cb.y + py, 0, fH);
		// While active, every wrapped line is drawn over white; while inactive, only the first
		// rows lines are drawn.
		size_t shown = wrapped.size();
		if (active)
		{
			RectF(cb.x + px, cb.y + py, cb.w - fH, static_cast<double>(fH) * static_cast<double>(wrapped.size())).draw(Color(255, 255, 255, 255));
		}
		else
		{
			shown = std::min<size_t>(rows, wrapped.size());
		}
		for (size_t i = 0; i < shown; ++i)
		{
			// The rect of the last line drawn is returned for the caret; with no lines, the caret
			// sits at the start of the first line.
			last = style.font.draw(wrapped[i], Vec2(cb.x + px, cb.y + py + static_cast<double>(i) * fH), color, 1.0);
		}
		return last;
	}
}

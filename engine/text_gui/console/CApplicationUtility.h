/*
 * Declares the print console's state: a capped deque of finished lines, the line still being
 * filled, texts placed for one frame, and the font used to draw them all.
 */
#pragma once
#include <deque>
#include "engine/core/types/Array.h"
#include "engine/text_gui/console/IBrixApplicationUtility.h"
#include "engine/text_gui/font/Font.h"

namespace brx
{
	// A text placed for one frame; centred draws it centred on position, otherwise position is its
	// top-left.
	struct PositionedText
	{
		bool centred = false;

		Vec2 position;

		String text;
	};

	class CApplicationUtility final : public IBrixApplicationUtility
	{
	public:
		// Cap on kept lines; print drops the oldest line beyond it.
		static constexpr size_t MaxLines = 100;

		void addPositionedText(const String& text, const Vec2& position, bool centred) override;

		void print(const String& text) override;

		void draw() override;

		void clearPrint() override;

		[[nodiscard]] const std::deque<String>& lines() const noexcept { return m_lines; }

		[[nodiscard]] const String& currentLine() const noexcept { return m_currentLine; }

		[[nodiscard]] size_t positionedTextCount() const noexcept { return m_positionedTexts.size(); }

		// max(10, client width / 16) characters.
		[[nodiscard]] static int32 LineLimit(int32 clientWidth) noexcept;

		// max(5, (client height - 30) / font height) lines.
		[[nodiscard]] static int32 LinesShown(int32 clientHeight, int32 fontHeight) noexcept;

	private:
		void pushLine();

		// Finished lines, oldest first.
		std::deque<String> m_lines;

		// Emptied at the end of every draw.
		Array<PositionedText> m_positionedTexts;

		String m_currentLine;

		// Scratch text reused by draw to join the visible lines with newlines.
		String m_compose;

		// Id 0 until draw first creates it.
		Font m_font;
	};
}

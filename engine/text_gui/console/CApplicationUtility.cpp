/*
 * Implements the on-screen print console. print splits text into lines no longer than a
 * width-based limit and keeps the latest MaxLines in a deque. draw renders the one-frame
 * positioned texts, empties them, and then renders the newest lines that fit the window height.
 * Both kinds of text get a black shadow one pixel down and to the right of the white text.
 */
#include "engine/text_gui/console/CApplicationUtility.h"
#include <algorithm>
#include "engine/core/window/Window.h"

namespace brx
{
	int32 CApplicationUtility::LineLimit(const int32 clientWidth) noexcept
	{
		// For example, 800 pixels wide gives 50 characters; any width below 160 gives the floor of
		// 10.
		return std::max(10, clientWidth / 16);
	}

	int32 CApplicationUtility::LinesShown(const int32 clientHeight, const int32 fontHeight) noexcept
	{
		// Leaves 30 pixels for the margins: 600 high with a font 19 high gives 30 lines; a zero
		// font height gives the floor of 5.
		return std::max(5, fontHeight > 0 ? (clientHeight - 30) / fontHeight : 0);
	}

	void CApplicationUtility::addPositionedText(const String& text, const Vec2& position, const bool centred)
	{
		m_positionedTexts.push_back({ centred, position, text });
	}

	void CApplicationUtility::pushLine()
	{
		// Drops the oldest line first, so the deque never holds more than MaxLines.
		if (m_lines.size() >= MaxLines)
		{
			m_lines.pop_front();
		}
		m_lines.push_back(m_currentLine);
		m_currentLine.clear();
	}

	void CApplicationUtility::print(const String& text)
	{
		const size_t limit = static_cast<size_t>(LineLimit(Window::Width()));
		for (const wchar_t ch : text)
		{
			if (ch == L'\n')
			{
				pushLine();
				continue;
			}
			m_currentLine.push_back(ch);
			// A line breaks as soon as it reaches the limit, so a full line holds exactly limit
			// characters.
			if (m_currentLine.size() >= limit)
			{
				pushLine();
			}
		}
	}

	void CApplicationUtility::draw()
	{
		const bool anything = !m_lines.empty() || !m_currentLine.empty() || !m_positionedTexts.empty();
		if (!anything)
		{
			return;
		}
		// The font is made on the first draw that has something to show, and is then kept.
		if (m_font.id() == 0)
		{
			m_font = Font(11, L"Meiryo", FontStyle::Regular);
		}
		for (const PositionedText& placed : m_positionedTexts)
		{
			// The black copy is drawn first, one pixel offset, so the white text sits on top of
			// its shadow.
			const Vec2 shadow(placed.position.x + 1, placed.position.y + 1);
			if (placed.centred)
			{
				m_font.drawAt(placed.text, shadow, Color(0, 0, 0, 255));
				m_font.drawAt(placed.text, placed.position, Color(255, 255, 255, 255));
			}
			else
			{
				m_font.draw(placed.text, shadow, Color(0, 0, 0, 255));
				m_font.draw(placed.text, placed.position, Color(255, 255, 255, 255));
			}
		}
		// Cleared after drawing, so each positioned text lasts one frame unless added again.
		m_positionedTexts.clear();
		m_compose.clear();
		const size_t shown = static_cast<size_t>(LinesShown(Window::Height(), m_font.height()));
		// Shows only the newest lines: with 120 kept and 30 shown, drawing starts at index 90.
		const size_t first = m_lines.size() > shown ? m_lines.size() - shown : 0;
		for (size_t i = first; i < m_lines.size(); ++i)
		{
			m_compose += m_lines[i];
			m_compose.push_back(L'\n');
		}
		m_compose += m_currentLine;
		if (!m_compose.empty())
		{
			m_font.draw(m_compose, Vec2(11, 11), Color(0, 0, 0, 255));
			m_font.draw(m_compose, Vec2(10, 10), Color(255, 255, 255, 255));
		}
	}

	void CApplicationUtility::clearPrint()
	{
		m_lines.clear();
		m_currentLine.clear();
	}
}

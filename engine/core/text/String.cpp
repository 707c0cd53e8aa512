/*
 * Implements String's comparisons and its copy-returning transforms over wide characters, with
 * case changes limited to ASCII letters. narrow goes through CharacterSet with the thread's ANSI
 * code page.
 */
#include "engine/core/text/String.h"
#include "engine/core/text/CharacterSet.h"

namespace brx
{
	StringView::StringView(const String& text) noexcept
		: m_data(text.data()), m_length(static_cast<uint32>(text.size())) {}

	String& String::operator=(const wchar_t* text)
	{
		assign(text, std::char_traits<wchar_t>::length(text));
		return *this;
	}

	bool String::operator==(const String& other) const noexcept
	{
		return size() == other.size() && std::char_traits<wchar_t>::compare(data(), other.data(), size()) == 0;
	}

	bool String::operator==(const wchar_t* text) const noexcept
	{
		const size_t length = std::char_traits<wchar_t>::length(text);
		return size() == length && std::char_traits<wchar_t>::compare(data(), text, length) == 0;
	}

	String String::lowercased() const
	{
		String result(*this);
		for (wchar_t& ch : result)
		{
			// Only A-Z change; every other character stays as it is.
			if (L'A' <= ch && ch <= L'Z')
			{
				ch += 32;
			}
		}
		return result;
	}

	String String::uppercased() const
	{
		String result(*this);
		for (wchar_t& ch : result)
		{
			if (L'a' <= ch && ch <= L'z')
			{
				ch -= 32;
			}
		}
		return result;
	}

	String String::trimmed() const
	{
		size_t first = 0;
		size_t last = size();
		// Empty or all-trimmable text leaves first equal to last and gives an empty String.
		while (first < last && IsTrimmable((*this)[first]))
		{
			++first;
		}
		while (last > first && IsTrimmable((*this)[last - 1]))
		{
			--last;
		}
		return String(data() + first, last - first);
	}

	String String::replaced(const String& from, const String& to) const
	{
		// An empty pattern would match everywhere, so the text is returned unchanged.
		if (from.empty())
		{
			return *this;
		}

		String result;
		// Reserves only when the result cannot be shorter than the source.
		if (to.size() >= from.size())
		{
			result.reserve(size());
		}

		size_t position = 0;
		// Matches are taken left to right without overlap: replacing "aa" with "b" in "aaa" gives
		// "ba".
		while (size() - position >= from.size())
		{
			const size_t match = find(from, position);
			if (match == npos)
			{
				break;
			}
			result.append(data() + position, match - position);
			result.append(to);
			position = match + from.size();
		}
		result.append(data() + position, size() - position);
		return result;
	}

	String String::replaced(const wchar_t from, const wchar_t to) const
	{
		String result(*this);
		for (wchar_t& ch : result)
		{
			if (ch == from)
			{
				ch = to;
			}
		}
		return result;
	}

	String String::lpadded(const uint32 width, const wchar_t fill) const
	{
		if (size() >= width)
		{
			return *this;
		}
		// Width 5 with fill '0' turns "42" into "00042". Text at least width long is returned as
		// it is.
		String result(width - size(), fill);
		result.append(*this);
		return result;
	}

	String String::xmlEscaped() const
	{
		String result;
		// The source length is only a lower bound, since each escaped character grows.
		result.reserve(size());
		for (const wchar_t ch : *this)
		{
			switch (ch)
			{
			case L'"':
				result.append(L"&quot;");
				break;
			case L'&':
				result.append(L"&amp;");
				break;
			case L'\'':
				result.append(L"&apos;");
				break;
			case L'<':
				result.append(L"&lt;");
				break;
			case L'>':
				result.append(L"&gt;");
				break;
			default:
				result.push_back(ch);
				break;
			}
		}
		return result;
	}

	std::string String::narrow() const
	{
		return CharacterSet::Narrow(*this);
	}

	bool String::startsWith(const StringView view) const noexcept
	{
		// An empty view is a prefix, and below a suffix, of every string.
		if (view.length() > size())
		{
			return false;
		}
		return std::char_traits<wchar_t>::compare(data(), view.data(), view.length()) == 0;
	}

	bool String::endsWith(const StringView view) const noexcept
	{
		if (view.length() > size())
		{
			return false;
		}
		return std::char_traits<wchar_t>::compare(data() + (size() - view.length()), view.data(), view.length()) == 0;
	}

	Array<String> String::split(const wchar_t separator) const
	{
		Array<String> pieces;
		// Empty text gives no pieces; other text gives one more piece than it has separators.
		// ",a," split on ',' gives "", "a" and "".
		if (empty())
		{
			return pieces;
		}
		pieces.emplace_back();
		for (const wchar_t ch : *this)
		{
			if (ch == separator)
			{
				pieces.emplace_back();
			}
			else
			{
				pieces.back().push_back(ch);
			}
		}
		return pieces;
	}
}

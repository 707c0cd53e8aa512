/*
 * UTF-16 text on std::wstring, with its free helpers. Constructors and assignments forward to the
 * standard string, so String and std::wstring convert both ways, while a StringView becomes an
 * owned copy only through an explicit constructor. Transforming members return a new String and
 * leave the source as it was. The operator+ overloads reuse the left buffer when it is a
 * temporary, and the std::hash specialisation lets String key unordered containers.
 */
#pragma once
#include <functional>
#include <string>
#include "engine/core/types/Array.h"
#include "engine/core/types/Types.h"
#include "engine/core/text/StringView.h"

namespace brx
{
	// UTF-16 text. Every operation works on code units; none knows surrogate
	// pairs or locales, so results never depend on the machine's settings.
	class String : public std::wstring
	{
	public:
		using std::wstring::wstring;

		String() = default;

		String(const std::wstring& text)
			: std::wstring(text) {}

		String(std::wstring&& text) noexcept
			: std::wstring(std::move(text)) {}

		// A view with null data, such as a default StringView, gives an empty string instead of
		// reading through a null pointer.
		explicit String(StringView view)
			: std::wstring(view.data() ? view.data() : L"", view.length()) {}

		String& operator=(const wchar_t* text);

		String& operator=(const std::wstring& text) { std::wstring::operator=(text); return *this; }

		String& operator=(std::wstring&& text) noexcept { std::wstring::operator=(std::move(text)); return *this; }

		String& operator=(wchar_t ch) { std::wstring::operator=(ch); return *this; }

		[[nodiscard]] bool operator==(const String& other) const noexcept;

		[[nodiscard]] bool operator==(const wchar_t* text) const noexcept;

		[[nodiscard]] bool operator!=(const String& other) const noexcept { return !(*this == other); }

		[[nodiscard]] bool operator!=(const wchar_t* text) const noexcept { return !(*this == text); }

		[[nodiscard]] bool isEmpty() const noexcept { return empty(); }

		[[nodiscard]] String lowercased() const;

		[[nodiscard]] String uppercased() const;

		[[nodiscard]] String trimmed() const;

		// An empty search text matches nowhere, so the copy comes back unchanged.
		[[nodiscard]] String replaced(const String& from, const String& to) const;

		[[nodiscard]] String replaced(wchar_t from, wchar_t to) const;

		// Keeps each code unit for which the predicate is false, in order, and runs the predicate
		// once per unit. Reserving the source size is an upper bound, so the loop never
		// reallocates. Example: removedIf(IsTrimmable) on L" a b" gives L"ab".
		template <class Predicate>
		[[nodiscard]] String removedIf(Predicate predicate) const
		{
			String result;
			result.reserve(size());
			for (const wchar_t ch : *this)
			{
				if (!predicate(ch))
				{
					result.push_back(ch);
				}
			}
			return result;
		}

		[[nodiscard]] String lpadded(uint32 width, wchar_t fill = L' ') const;

		[[nodiscard]] String xmlEscaped() const;

		[[nodiscard]] std::string narrow() const;

		[[nodiscard]] bool startsWith(StringView view) const noexcept;

		[[nodiscard]] bool endsWith(StringView view) const noexcept;

		[[nodiscard]] Array<String> split(wchar_t separator) const;
	};

	[[nodiscard]] inline String operator+(const String& a, const String& b) { String r(a); r.append(b); return r; }
	// A temporary left operand is appended to and moved out, so a chain like a + b + c copies a
	// once and then grows that one buffer.
	[[nodiscard]] inline String operator+(String&& a, const String& b) { a.append(b); return std::move(a); }
	[[nodiscard]] inline String operator+(const String& a, const wchar_t* b) { String r(a); r.append(b); return r; }
	[[nodiscard]] inline String operator+(String&& a, const wchar_t* b) { a.append(b); return std::move(a); }
	[[nodiscard]] inline String operator+(const wchar_t* a, const String& b) { String r(a); r.append(b); return r; }
	[[nodiscard]] inline String operator+(const String& a, wchar_t b) { String r(a); r.push_back(b); return r; }
	[[nodiscard]] inline String operator+(String&& a, wchar_t b) { a.push_back(b); return std::move(a); }
	[[nodiscard]] inline String operator+(wchar_t a, const String& b) { String r(1, a); r.append(b); return r; }

	// Whitespace as the engine trims it: C0 controls, the space, DEL and the C1 controls.
	[[nodiscard]] constexpr bool IsTrimmable(wchar_t ch) noexcept
	{
		// Two ranges count: 0x00-0x20 and 0x7F-0x9F. The no-break space 0x00A0, and every code
		// unit above it, is kept.
		return (ch <= 0x0020) || (0x007F <= ch && ch <= 0x009F);
	}
}

template <>
struct std::hash<brx::String>
{
	std::size_t operator()(const brx::String& text) const noexcept
	{
		// Hashes the underlying wstring, so a String and a std::wstring with the same code units
		// hash the same.
		return std::hash<std::wstring>{}(text);
	}
};

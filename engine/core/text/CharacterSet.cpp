/*
 * Converts between UTF-16 and code-page text with the Win32 conversion calls. Each conversion
 * takes two passes: one to size the result and one to fill it.
 */
#include "engine/core/text/CharacterSet.h"
#include <windows.h>

namespace brx
{
	namespace detail
	{
		std::string wideToMultiByte(const StringView text, const uint32 codePage)
		{
			const int length = static_cast<int>(text.length());
			// The explicit length leaves out any terminator, so count is the exact byte count.
			// Empty input makes the call fail and gives an empty string.
			const int count = ::WideCharToMultiByte(codePage, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
			std::string result(static_cast<size_t>(count > 0 ? count : 0), '\0');
			if (count > 0
				&& ::WideCharToMultiByte(codePage, 0, text.data(), length, result.data(), count, nullptr, nullptr) != count)
			{
				result.clear();
			}
			return result;
		}

		String multiByteToWide(const std::string& text, const uint32 codePage)
		{
			// The terminator is converted too, so the count includes it.
			const int length = static_cast<int>(text.size()) + 1;
			const int count = ::MultiByteToWideChar(codePage, 0, text.c_str(), length, nullptr, 0);
			// Taking one less than count drops the converted terminator from the size. Empty input
			// converts only the terminator: count 1, size 0.
			String result(static_cast<size_t>(count > 0 ? count - 1 : 0), L'\0');
			if (count > 0
				&& ::MultiByteToWideChar(codePage, 0, text.c_str(), length, result.data(), count) != count)
			{
				result.clear();
			}
			return result;
		}
	}

	namespace CharacterSet
	{
		std::string Narrow(const StringView text)
		{
			return detail::wideToMultiByte(text, CP_THREAD_ACP);
		}

		String Widen(const std::string& text)
		{
			return detail::multiByteToWide(text, CP_ACP);
		}

		std::string ToUTF8(const StringView text)
		{
			return detail::wideToMultiByte(text, CP_UTF8);
		}

		String FromUTF8(const std::string& text)
		{
			return detail::multiByteToWide(text, CP_UTF8);
		}

		std::string NarrowASCII(const StringView text)
		{
			std::string result(text.length(), '\0');
			for (uint32 i = 0; i < text.length(); ++i)
			{
				// U+3042 keeps only its low byte, 0x42.
				result[i] = static_cast<char>(text[i] & 0xFF);
			}
			return result;
		}

		String WidenASCII(const std::string& text)
		{
			String result(text.size(), L'\0');
			for (size_t i = 0; i < text.size(); ++i)
			{
				// The byte goes through signed char: 0xE9 becomes -23, then 0xFFE9.
				result[i] = static_cast<wchar_t>(static_cast<int16>(static_cast<signed char>(text[i])));
			}
			return result;
		}
	}
}

#include "engine/data/text/NumberText.h"
#include <cmath>
#include <cwchar>
#include <limits>

namespace brx
{
	namespace
	{
		struct IntegerPrefix
		{
			bool negative = false;

			// Saturated at the first value past uint32.
			uint64 magnitude = 0;
		};

		[[nodiscard]] constexpr bool IsSpace(const wchar_t ch) noexcept
		{
			return ch == L' ' || (L'\t' <= ch && ch <= L'\r');
		}

		[[nodiscard]] constexpr int32 DigitValue(const wchar_t ch) noexcept
		{
			if (L'0' <= ch && ch <= L'9')
			{
				return ch - L'0';
			}
			if (L'a' <= ch && ch <= L'z')
			{
				return ch - L'a' + 10;
			}
			if (L'A' <= ch && ch <= L'Z')
			{
				return ch - L'A' + 10;
			}
			return 99;
		}

		// The C library's base-0 rules: white space, a sign, then "0x" and hexadecimal
		// digits, a 0 and octal digits, or decimal digits. "0x" without a hexadecimal
		// digit after it is the number 0 followed by text.
		[[nodiscard]] Optional<IntegerPrefix> ReadIntegerPrefix(const String& text)
		{
			const wchar_t* p = text.c_str();
			while (IsSpace(*p))
			{
				++p;
			}
			IntegerPrefix result;
			if (*p == L'+' || *p == L'-')
			{
				result.negative = (*p == L'-');
				++p;
			}
			int32 base = 10;
			if (p[0] == L'0')
			{
				if ((p[1] == L'x' || p[1] == L'X') && DigitValue(p[2]) < 16)
				{
					base = 16;
					p += 2;
				}
				else
				{
					base = 8;
				}
			}
			constexpr uint64 Limit = uint64{ std::numeric_limits<uint32>::max() } + 1;
			bool any = false;
			for (; DigitValue(*p) < base; ++p)
			{
				any = true;
				if (result.magnitude < Limit)
				{
					result.magnitude = result.magnitude * static_cast<uint64>(base) + static_cast<uint64>(DigitValue(*p));
				}
				if (result.magnitude > Limit)
				{
					result.magnitude = Limit;
				}
			}
			if (!any)
			{
				return none;
			}
			return result;
		}
	}

	namespace detail
	{
		Optional<uint32> ParseUInt32Prefix(const String& text)
		{
			const Optional<IntegerPrefix> prefix = ReadIntegerPrefix(text);
			if (!prefix)
			{
				return none;
			}
			if (prefix->magnitude > std::numeric_limits<uint32>::max())
			{
				return std::numeric_limits<uint32>::max();
			}
			const auto value = static_cast<uint32>(prefix->magnitude);
			return prefix->negative ? static_cast<uint32>(0u - value) : value;
		}

		Optional<int32> ParseInt32Prefix(const String& text)
		{
			const Optional<IntegerPrefix> prefix = ReadIntegerPrefix(text);
			if (!prefix)
			{
				return none;
			}
			if (prefix->negative)
			{
				constexpr uint64 Lowest = uint64{ 1 } << 31;
				return (prefix->magnitude >= Lowest) ? std::numeric_limits<int32>::min() : -static_cast<int32>(prefix->magnitude);
			}
			constexpr uint64 Highest = std::numeric_limits<int32>::max();
			return (prefix->magnitude >= Highest) ? std::numeric_limits<int32>::max() : static_cast<int32>(prefix->magnitude);
		}

		Optional<double> ParseDoublePrefix(const String& text)
		{
			const wchar_t* begin = text.c_str();
			wchar_t* end = nullptr;
			const double value = std::wcstod(begin, &end);
			if (end == begin)
			{
				// Some runtimes read nothing of "0x" alone, which is the number 0.
				if (const Optional<IntegerPrefix> prefix = ReadIntegerPrefix(text))
				{
					return prefix->negative ? -static_cast<double>(prefix->magnitude) : static_cast<double>(prefix->magnitude);
				}
				return none;
			}
			// "nan", "inf" and magnitudes past the double range are no value a file means:
			// they would pass every range check and stay.
			if (!std::isfinite(value))
			{
				return none;
			}
			return value;
		}
	}
}

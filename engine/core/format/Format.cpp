/*
 * Turns numbers, text and geometry values into wide text, either as a whole string through
 * ToString and Pad or appended to a FormatData through the Formatter overloads. Integers go
 * through fmt's format_int and doubles through std::to_chars in fixed notation; both give ASCII
 * that is widened one byte at a time. A DecimalPlace argument only sets formatData.decimalPlace,
 * which double and Vec2 arguments read later in the same FormatData, so it has to come before the
 * values it governs.
 */
#include "engine/core/format/Format.h"
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <iterator>
#include <fmt/format.h>
#include "engine/core/color/Color.h"
#include "engine/core/geometry/Point.h"
#include "engine/core/geometry/Rect.h"
#include "engine/core/geometry/Vec2.h"

namespace brx
{
	namespace
	{
		// Every text made here is ASCII, so widening is a plain copy.
		void AppendAscii(String& out, const char* text, size_t length)
		{
			// Resizes once and fills in place, so a number costs at most one growth of the string.
			const size_t start = out.size();
			out.resize(start + length);
			for (size_t i = 0; i < length; ++i)
			{
				out[start + i] = static_cast<wchar_t>(static_cast<unsigned char>(text[i]));
			}
		}

		template <class Integer>
		void AppendInteger(String& out, const Integer value)
		{
			const fmt::format_int digits(value);
			AppendAscii(out, digits.data(), digits.size());
		}

		template <class Integer>
		String IntegerText(const Integer value)
		{
			String text;
			AppendInteger(text, value);
			return text;
		}

		// A fcvt-style digit buffer holds 349 characters: the largest double's
		// 309 integer digits and 40 decimals. Decimals are capped near that so
		// an absurd request cannot make unbounded work.
		constexpr int32 MaxDecimalPlace = 340;

		constexpr size_t MaxIntegerDigits = 309;

		void AppendDouble(String& out, const double value, int32 decimalPlace)
		{
			if (std::isnan(value))
			{
				out.append(L"nan");
				return;
			}
			if (std::isinf(value))
			{
				out.append(value < 0.0 ? L"-inf" : L"inf");
				return;
			}
			// A negative request becomes 0, meaning rounding to a whole number; the cap keeps the
			// output within the buffer below.
			decimalPlace = std::clamp(decimalPlace, 0, MaxDecimalPlace);

			// Exact fixed-point digits, as a fcvt-style conversion gives them.
			char buffer[MaxIntegerDigits + 1 + MaxDecimalPlace];
			// Only the magnitude is converted, so the sign can be left off later when the trimmed
			// digits are zero. The buffer holds 309 integer digits, a point and 340 decimals.
			const std::to_chars_result converted = std::to_chars(buffer, std::end(buffer), std::fabs(value), std::chars_format::fixed, decimalPlace);
			size_t length = static_cast<size_t>(converted.ptr - buffer);
			// Only a fraction loses its trailing zeros; "100" must stay.
			if (decimalPlace > 0)
			{
				// 2.5 at three places gives "2.500", which is trimmed to "2.5"; 3.0 at two places
				// gives "3.00", then "3.", then "3".
				while (length > 0 && buffer[length - 1] == '0')
				{
					--length;
				}
				if (length > 0 && buffer[length - 1] == '.')
				{
					--length;
				}
			}
			// -0.001 at two places gives "0.00", which is trimmed to "0", so no minus sign is
			// written; -0.0 also gives "0".
			const bool isZero = (length == 1 && buffer[0] == '0');
			if (std::signbit(value) && !isZero)
			{
				out.push_back(L'-');
			}
			AppendAscii(out, buffer, length);
		}
	}

	String ToString(const int32 value) { return IntegerText(value); }

	String ToString(const int64 value) { return IntegerText(value); }

	String ToString(const uint32 value) { return IntegerText(value); }

	String ToString(const uint64 value) { return IntegerText(value); }

	// A radix outside 2 to 36 gives an empty string. Any radix other than 10 prints the
	// two's-complement bits as unsigned, so -1 in radix 16 is "ffffffff" with no sign, and digits
	// above 9 are lower-case letters.
	String ToString(const int32 value, const uint32 radix)
	{
		if (radix < 2 || radix > 36)
		{
			return {};
		}
		if (radix == 10)
		{
			return ToString(value);
		}
		String digits;
		uint32 rest = static_cast<uint32>(value);
		// The do-while writes one digit even for 0, which gives "0".
		do
		{
			const uint32 digit = rest % radix;
			// Digits come out least significant first, so each one is put in front; 10 in radix 2
			// gives "1010".
			digits.insert(digits.begin(), static_cast<wchar_t>(digit < 10 ? L'0' + digit : L'a' + digit - 10));
			rest /= radix;
		} while (rest != 0);
		return digits;
	}

	String ToString(const double value, const int32 decimalPlace)
	{
		String text;
		AppendDouble(text, value, decimalPlace);
		return text;
	}

	String Pad(const int32 value, const PadFill& widthAndFill)
	{
		return ToString(value).lpadded(widthAndFill.first, widthAndFill.second);
	}

	String Pad(const String& text, const PadFill& widthAndFill)
	{
		return text.lpadded(widthAndFill.first, widthAndFill.second);
	}

	// Divides by 1024 per unit (0.0009765625 is exactly 1/1024) until the value is below 1024. It
	// keeps two, one or no decimals below 10, 100 and 1024, and trailing zeros are trimmed. 1536
	// bytes becomes 1.5, and at two places that gives "1.5" followed by KiB.
	String FormatDataSize(const int64 bytes)
	{
		static constexpr std::array<const wchar_t*, 9> Units = {
			L"B", L"KiB", L"MiB", L"GiB", L"TiB", L"PiB", L"EiB", L"ZiB", L"YiB"
		};
		double x = static_cast<double>(bytes);
		for (const wchar_t* unit : Units)
		{
			if (x < 10.0)
			{
				return Format(DecimalPlace(2), x, unit);
			}
			if (x < 100.0)
			{
				return Format(DecimalPlace(1), x, unit);
			}
			if (x < 1024.0)
			{
				return Format(DecimalPlace(0), x, unit);
			}
			x *= 0.0009765625;
		}
		return String();
	}

	namespace detail
	{
		// Writes through the caller's cursor and leaves it just past the text, with no bound
		// check, so the buffer needs room for 11 characters: a sign and ten digits.
		void appendDecimal(wchar_t*& cursor, const int32 value) noexcept
		{
			// Negating as unsigned keeps -2147483648 whole.
			uint32 magnitude = static_cast<uint32>(value);
			if (value < 0)
			{
				*cursor++ = L'-';
				magnitude = 0u - magnitude;
			}
			// Ten digits hold 4294967295, the largest uint32, which is the widest magnitude here.
			wchar_t digits[10];
			int32 count = 0;
			do
			{
				digits[count++] = static_cast<wchar_t>(L'0' + magnitude % 10);
				magnitude /= 10;
			} while (magnitude != 0);
			while (count > 0)
			{
				*cursor++ = digits[--count];
			}
		}

		void AppendStreamText(FormatData& formatData, const std::wostringstream& stream)
		{
			formatData.string.append(stream.str());
		}

		namespace
		{
			// "(a,b,c,...)" of int32 values, written in one go without temporaries.
			template <size_t N>
			void AppendIntTuple(String& out, const std::array<int32, N>& values)
			{
				// Each value takes at most 11 characters plus a comma, and the parentheses add 2,
				// so N = 4 needs 50.
				wchar_t buffer[N * 12 + 2];
				wchar_t* cursor = buffer;
				*cursor++ = L'(';
				for (size_t i = 0; i < N; ++i)
				{
					if (i != 0)
					{
						*cursor++ = L',';
					}
					appendDecimal(cursor, values[i]);
				}
				*cursor++ = L')';
				out.append(buffer, static_cast<size_t>(cursor - buffer));
			}
		}
	}

	// Integer formatters ignore decimalPlace.
	void Formatter(FormatData& formatData, const int32 value) { AppendInteger(formatData.string, value); }

	void Formatter(FormatData& formatData, const int64 value) { AppendInteger(formatData.string, value); }

	void Formatter(FormatData& formatData, const uint32 value) { AppendInteger(formatData.string, value); }

	void Formatter(FormatData& formatData, const uint64 value) { AppendInteger(formatData.string, value); }

	void Formatter(FormatData& formatData, const double value)
	{
		AppendDouble(formatData.string, value, formatData.decimalPlace);
	}

	void Formatter(FormatData& formatData, const String& value) { formatData.string.append(value); }

	// A null pointer appends nothing.
	void Formatter(FormatData& formatData, const wchar_t* value)
	{
		if (value)
		{
			formatData.string.append(value);
		}
	}

	void Formatter(FormatData& formatData, const StringView value)
	{
		// A view with no data appends nothing.
		if (value.data())
		{
			formatData.string.append(value.data(), value.length());
		}
	}

	// Point{3, -4} is written "(3,-4)", with no spaces.
	void Formatter(FormatData& formatData, const Point& value)
	{
		detail::AppendIntTuple<2>(formatData.string, { value.x, value.y });
	}

	void Formatter(FormatData& formatData, const Rect& value)
	{
		detail::AppendIntTuple<4>(formatData.string, { value.x, value.y, value.w, value.h });
	}

	void Formatter(FormatData& formatData, const Color& value)
	{
		detail::AppendIntTuple<4>(formatData.string, { value.r, value.g, value.b, value.a });
	}

	// Both parts use the current decimalPlace: Vec2{1.5, 2} at three places gives "(1.5,2)".
	void Formatter(FormatData& formatData, const Vec2& value)
	{
		String& out = formatData.string;
		out.push_back(L'(');
		AppendDouble(out, value.x, formatData.decimalPlace);
		out.push_back(L',');
		AppendDouble(out, value.y, formatData.decimalPlace);
		out.push_back(L')');
	}

	void Formatter(FormatData& formatData, const DecimalPlace value)
	{
		// Only changes state, so it affects arguments after it and not the ones already written.
		formatData.decimalPlace = value.value;
	}
}

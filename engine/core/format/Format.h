#pragma once
#include <concepts>
#include <sstream>
#include <type_traits>
#include <utility>
#include "engine/core/text/String.h"
#include "engine/core/text/StringView.h"
#include "engine/core/types/Optional.h"
#include "engine/core/types/Types.h"

namespace brx
{
	struct Point;
	struct Rect;
	struct Vec2;
	struct Color;

	// The accumulator of one Format call.
	struct FormatData
	{
		String string;

		// Digits after the point for every floating value that follows.
		int32 decimalPlace = 5;
	};

	// Placed among Format's arguments, sets the decimal places of the floating
	// values after it; writes nothing itself.
	struct DecimalPlace
	{
		int32 value = 5;

		constexpr explicit DecimalPlace(int32 places) noexcept
			: value(places) {}
	};

	// Width and fill code unit for Pad: Pad(42, { 4, L'0' }).
	using PadFill = std::pair<uint32, wchar_t>;

	[[nodiscard]] String ToString(int32 value);

	[[nodiscard]] String ToString(int64 value);

	[[nodiscard]] String ToString(uint32 value);

	[[nodiscard]] String ToString(uint64 value);

	// Lower-case digits; a sign only in radix 10, other radixes read the bits as unsigned.
	// Radixes outside 2..36 give an empty text.
	[[nodiscard]] String ToString(int32 value, uint32 radix);

	// At most decimalPlace digits after the point (a negative count means 0),
	// trailing zeros and a bare point dropped, never "-0"; "inf", "-inf", "nan".
	[[nodiscard]] String ToString(double value, int32 decimalPlace);

	// Never cuts a text that is already as wide as asked.
	[[nodiscard]] String Pad(int32 value, const PadFill& widthAndFill);

	[[nodiscard]] String Pad(const String& text, const PadFill& widthAndFill);

	// A byte count with a binary unit and no space: "0B", "1.5KiB", "1024KiB".
	[[nodiscard]] String FormatDataSize(int64 bytes);

	namespace detail
	{
		// Writes the decimal digits of value at cursor and advances it; the
		// most negative value prints whole. Needs room for 11 code units.
		void appendDecimal(wchar_t*& cursor, int32 value) noexcept;

		void AppendStreamText(FormatData& formatData, const std::wostringstream& stream);

		template <class Type>
		concept FormatInteger = std::integral<Type>
			&& (!std::same_as<Type, bool>)
			&& (!std::same_as<Type, char>) && (!std::same_as<Type, signed char>) && (!std::same_as<Type, unsigned char>)
			&& (!std::same_as<Type, wchar_t>) && (!std::same_as<Type, char8_t>)
			&& (!std::same_as<Type, char16_t>) && (!std::same_as<Type, char32_t>);
	}

	void Formatter(FormatData& formatData, int32 value);

	void Formatter(FormatData& formatData, int64 value);

	void Formatter(FormatData& formatData, uint32 value);

	void Formatter(FormatData& formatData, uint64 value);

	void Formatter(FormatData& formatData, double value);

	void Formatter(FormatData& formatData, const String& value);

	void Formatter(FormatData& formatData, const wchar_t* value);

	void Formatter(FormatData& formatData, StringView value);

	void Formatter(FormatData& formatData, const Point& value);

	void Formatter(FormatData& formatData, const Rect& value);

	void Formatter(FormatData& formatData, const Color& value);

	void Formatter(FormatData& formatData, const Vec2& value);

	void Formatter(FormatData& formatData, DecimalPlace value);

	template <class Type>
	void Formatter(FormatData& formatData, const Optional<Type>& value)
	{
		if (value)
		{
			formatData.string.append(L"Optional ");
			Formatter(formatData, *value);
		}
		else
		{
			formatData.string.append(L"none");
		}
	}

	// Other integer and floating types take the paths of their wider kin (the
	// text is what the stream would write anyway); everything else goes
	// through its wide stream insertion operator.
	template <class Type>
	void Formatter(FormatData& formatData, const Type& value)
	{
		if constexpr (detail::FormatInteger<Type> && std::is_signed_v<Type>)
		{
			Formatter(formatData, static_cast<int64>(value));
		}
		else if constexpr (detail::FormatInteger<Type>)
		{
			Formatter(formatData, static_cast<uint64>(value));
		}
		else if constexpr (std::is_floating_point_v<Type>)
		{
			Formatter(formatData, static_cast<double>(value));
		}
		else if constexpr (std::is_convertible_v<const Type&, const wchar_t*>)
		{
			Formatter(formatData, static_cast<const wchar_t*>(value));
		}
		else
		{
			std::wostringstream stream;
			stream << value;
			detail::AppendStreamText(formatData, stream);
		}
	}

	// Every argument appended left to right, nothing between them.
	template <class... Args>
	[[nodiscard]] String Format(const Args&... args)
	{
		FormatData formatData;
		(Formatter(formatData, args), ...);
		return std::move(formatData.string);
	}
}

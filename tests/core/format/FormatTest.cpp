/*
 * Pins down the text of the engine's number and value formatting. ToString turns doubles into text
 * with a chosen decimal place and turns integers into text, also in a radix; Format joins any mix
 * of values with no separators, and a DecimalPlace argument changes the digits of the doubles
 * after it. Pad, the data-size text and the low-level decimal writer each have their own cases.
 * Every expected string is the exact output the code must produce.
 */
#include <gtest/gtest.h>
#include <cmath>
#include <limits>
#include "engine/core/color/Color.h"
#include "engine/core/format/Format.h"
#include "engine/core/geometry/Point.h"
#include "engine/core/geometry/Rect.h"
#include "engine/core/geometry/Vec2.h"

using brx::DecimalPlace;
using brx::Format;
using brx::String;

namespace
{
	struct DoubleCase
	{
		double value;
		brx::int32 decimalPlace;
		const wchar_t* expected;
	};

	constexpr double Inf = std::numeric_limits<double>::infinity();
	constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

	// A type with only a wide stream operator takes the stream path.
	struct Tagged
	{
		int id;
	};

	std::wostream& operator<<(std::wostream& os, const Tagged& t)
	{
		return os << L"<tag " << t.id << L'>';
	}
}

TEST(ToStringTest, DoubleText)
{
	// Trailing zeros and a bare point are dropped: 100.0 at 3 places gives "100". Rounding follows
	// the place: 0.123456 at 5 gives "0.12346". A result that rounds to zero loses its sign
	// (-0.0001 at 2 gives "0"). A negative place acts like 0, so 12.7 at -1 gives "13". At 20
	// places the binary value of 0.1 shows. Infinities keep their sign and NaN has none.
	const DoubleCase cases[] = {
		{ 3.14159265, 2, L"3.14" },
		{ 100.0, 3, L"100" },
		{ 100.0, 0, L"100" },
		{ 10.0, 5, L"10" },
		{ 0.05, 5, L"0.05" },
		{ 1234.5, 1, L"1234.5" },
		{ 1234.5, 5, L"1234.5" },
		{ 0.0, 5, L"0" },
		{ -0.0, 5, L"0" },
		{ -0.0001, 2, L"0" },
		{ -0.4, 0, L"0" },
		{ -1.25, 5, L"-1.25" },
		{ 0.000001, 5, L"0" },
		{ 0.00001, 5, L"0.00001" },
		{ 0.123456, 5, L"0.12346" },
		{ 2.71828, -3, L"3" },
		{ 12.7, -1, L"13" },
		{ 1e20, 2, L"100000000000000000000" },
		{ -7.0, 3, L"-7" },
		{ 0.1, 20, L"0.10000000000000000555" },
		{ Inf, 5, L"inf" },
		{ -Inf, 5, L"-inf" },
		{ NaN, 5, L"nan" },
		{ -NaN, 5, L"nan" },
	};
	for (const auto& c : cases)
	{
		EXPECT_EQ(brx::ToString(c.value, c.decimalPlace), c.expected) << c.value << " @" << c.decimalPlace;
	}
}

TEST(ToStringTest, IntegerText)
{
	EXPECT_EQ(brx::ToString(brx::int32(0)), L"0");
	EXPECT_EQ(brx::ToString(std::numeric_limits<brx::int32>::min()), L"-2147483648");
	EXPECT_EQ(brx::ToString(std::numeric_limits<brx::int64>::min()), L"-9223372036854775808");
	EXPECT_EQ(brx::ToString(std::numeric_limits<brx::uint32>::max()), L"4294967295");
	EXPECT_EQ(brx::ToString(std::numeric_limits<brx::uint64>::max()), L"18446744073709551615");
}

TEST(ToStringTest, IntegerInARadix)
{
	// A negative value in radix 16 shows its 32-bit pattern (-1 gives "ffffffff") while radix 10
	// keeps the minus sign. Radix 1 and 37 give empty text, so 2 to 36 are the radixes that
	// produce digits, and 35 in radix 36 is "z".
	const struct
	{
		brx::int32 value;
		brx::uint32 radix;
		const wchar_t* text;
	} cases[] = {
		{ 1041, 16, L"411" },
		{ -1, 16, L"ffffffff" },
		{ -5, 10, L"-5" },
		{ 0, 2, L"0" },
		{ 255, 2, L"11111111" },
		{ 35, 36, L"z" },
		{ 7, 1, L"" },
		{ 7, 37, L"" },
	};
	for (const auto& c : cases)
	{
		EXPECT_EQ(brx::ToString(c.value, c.radix), c.text) << c.value << " radix " << c.radix;
	}
}

TEST(ToStringTest, HugeDecimalPlaceIsBounded)
{
	// A decimal place of 100000 must not make text of that length; the result stays under 400
	// characters.
	const String text = brx::ToString(1.0 / 3.0, 100000);
	EXPECT_TRUE(text.startsWith(L"0.3333333333333333"));
	EXPECT_LT(text.size(), 400u);
	// The largest double has 309 integer digits, and the zero fraction adds nothing, so its text
	// is exactly 309 characters.
	EXPECT_EQ(brx::ToString(std::numeric_limits<double>::max(), 5).size(), 309u);
}

TEST(FormatTest, ValuesAppendWithoutSeparators)
{
	const String name = L"config.ini";
	EXPECT_EQ(Format(L"open \"", name, L"\" failed"), L"open \"config.ini\" failed");
	EXPECT_EQ(Format(L"a", L"b"), L"ab");
	EXPECT_EQ(Format(), L"");
	EXPECT_EQ(Format(std::numeric_limits<brx::int32>::min()), L"-2147483648");
	EXPECT_EQ(Format(brx::uint32(7), L'/', brx::int64(-8), L'/', brx::uint64(9)), L"7/-8/9");
	// With no DecimalPlace given, doubles get 5 places: 1/3 gives "0.33333".
	EXPECT_EQ(Format(1.0 / 3.0), L"0.33333");
	EXPECT_EQ(Format(-0.0), L"0");
	EXPECT_EQ(Format(brx::StringView(L"view")), L"view");
	// A null wide-string pointer adds nothing, and the arguments after it are still appended.
	EXPECT_EQ(Format(static_cast<const wchar_t*>(nullptr), L"x"), L"x");
}

TEST(FormatTest, DecimalPlaceAppliesToLaterValuesOnly)
{
	// Only the doubles after DecimalPlace(2) change: the first value keeps the default 5 places
	// ("1.23457"), and 0.5 still drops its zeros.
	EXPECT_EQ(Format(1.23456789, L" ", DecimalPlace(2), 1.23456789, L" ", 0.5), L"1.23457 1.23 0.5");
	EXPECT_EQ(Format(DecimalPlace(1), 2.26, L"ms"), L"2.3ms");
	EXPECT_EQ(Format(DecimalPlace(0)), L"");
}

TEST(FormatTest, TuplesHaveNoSpaces)
{
	EXPECT_EQ(Format(brx::Point(3, -4)), L"(3,-4)");
	EXPECT_EQ(Format(brx::Point(std::numeric_limits<brx::int32>::min(), std::numeric_limits<brx::int32>::max())),
		L"(-2147483648,2147483647)");
	EXPECT_EQ(Format(brx::Rect(0, 0, 640, 480)), L"(0,0,640,480)");
	EXPECT_EQ(Format(brx::Color(255, 128, 0, 255)), L"(255,128,0,255)");
	EXPECT_EQ(Format(brx::Vec2(1.5, 2.0)), L"(1.5,2)");
	EXPECT_EQ(Format(brx::Vec2(-0.0, 1e-9)), L"(0,0)");
	// At 1 place 0.25 gives "0.2" and 0.75 gives "0.8", so the test expects an exact tie to go to
	// the even digit.
	EXPECT_EQ(Format(DecimalPlace(1), brx::Vec2(0.25, 0.75)), L"(0.2,0.8)");
	EXPECT_EQ(Format(L"at ", brx::Point(1, 2), L" in ", brx::Rect(-1, -2, 3, 4)), L"at (1,2) in (-1,-2,3,4)");
}

TEST(FormatTest, Optionals)
{
	EXPECT_EQ(Format(brx::Optional<brx::uint32>()), L"none");
	// A present value gets the "Optional " prefix even when it is an empty string; an empty
	// Optional gives only "none".
	EXPECT_EQ(Format(brx::Optional<brx::uint32>(7)), L"Optional 7");
	EXPECT_EQ(Format(brx::Optional<String>(String(L"abc"))), L"Optional abc");
	EXPECT_EQ(Format(brx::Optional<String>(String())), L"Optional ");
	EXPECT_EQ(Format(brx::Optional<String>()), L"none");
}

TEST(FormatTest, OtherTypes)
{
	EXPECT_EQ(Format(Tagged{ 12 }), L"<tag 12>");
	// Booleans are written as 1 and 0, so true and false give "10".
	EXPECT_EQ(Format(true, false), L"10");
	EXPECT_EQ(Format(L'x'), L"x");
	EXPECT_EQ(Format(std::wstring(L"wide")), L"wide");
	// Other integer widths give the same digits as the stream would.
	EXPECT_EQ(Format(short(-12), 40000L, 3000000000UL, brx::size_t(5)), L"-124000030000000005");
	EXPECT_EQ(Format(0.1f), L"0.1");
}

TEST(FormatTest, AppendDecimalWritesAtTheCursor)
{
	const brx::int32 values[] = { 0, 7, -7, 2147483647, std::numeric_limits<brx::int32>::min() };
	const wchar_t* expected[] = { L"0", L"7", L"-7", L"2147483647", L"-2147483648" };
	for (size_t i = 0; i < std::size(values); ++i)
	{
		wchar_t buffer[16];
		wchar_t* cursor = buffer;
		// appendDecimal writes at the cursor and moves it past the digits, so cursor - buffer is
		// the text's length; 16 characters hold the longest case, "-2147483648", which has 11.
		brx::detail::appendDecimal(cursor, values[i]);
		EXPECT_EQ(String(buffer, static_cast<size_t>(cursor - buffer)), expected[i]);
	}
}

TEST(PadTest, PadsOnTheLeftAndNeverCuts)
{
	EXPECT_EQ(brx::Pad(42, { 4, L'0' }), L"0042");
	EXPECT_EQ(brx::Pad(123456, { 4, L'0' }), L"123456");
	// Padding goes on the far left, even before a minus sign, so -5 in width 3 gives "0-5".
	EXPECT_EQ(brx::Pad(-5, { 3, L'0' }), L"0-5");
	EXPECT_EQ(brx::Pad(7, { 0, L'0' }), L"7");
	EXPECT_EQ(brx::Pad(String(L"ab"), { 5, L' ' }), L"   ab");
	EXPECT_EQ(brx::Pad(String(L"abcdef"), { 5, L' ' }), L"abcdef");
}

TEST(FormatDataSizeTest, BinaryUnits)
{
	const struct
	{
		brx::int64 bytes;
		const wchar_t* expected;
	} cases[] = {
		{ 0, L"0B" },
		{ 9, L"9B" },
		{ 99, L"99B" },
		{ 1023, L"1023B" },
		{ 1024, L"1KiB" },
		{ 1536, L"1.5KiB" },
		{ 1100, L"1.07KiB" },
		{ 10240, L"10KiB" },
		{ 15000, L"14.6KiB" },
		{ 1048575, L"1024KiB" },
		{ 1048576, L"1MiB" },
		{ 3LL << 30, L"3GiB" },
		{ 1536LL << 30, L"1.5TiB" },
		{ std::numeric_limits<brx::int64>::max(), L"8EiB" },
		{ -1, L"-1B" },
	};
	for (const auto& c : cases)
	{
		EXPECT_EQ(brx::FormatDataSize(c.bytes), c.expected) << c.bytes;
	}
}

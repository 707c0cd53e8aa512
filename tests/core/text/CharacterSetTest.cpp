#include <gtest/gtest.h>
#include <windows.h>
#include "engine/core/text/CharacterSet.h"

namespace CS = brx::CharacterSet;
using brx::String;

// "あいう" in Shift_JIS; the tests run with the Japanese code page, as the game does.
static const std::string kShiftJisAiu("\x82\xA0\x82\xA2\x82\xA4");

TEST(CharacterSetTest, JapaneseCodePageBothWays)
{
	ASSERT_EQ(::GetACP(), 932u) << "tests must run under the Japanese locale";
	EXPECT_EQ(CS::Widen(kShiftJisAiu), L"\x3042\x3044\x3046");
	EXPECT_EQ(CS::Narrow(L"\x3042\x3044\x3046"), kShiftJisAiu);
	EXPECT_EQ(String(L"abc\x3042").narrow(), std::string("abc\x82\xA0"));
	// Half-width katakana are single bytes in Shift_JIS.
	EXPECT_EQ(CS::Widen("\xB1"), L"\xFF71");
}

TEST(CharacterSetTest, Utf8BothWaysIncludingSupplementaryPlanes)
{
	// U+1F600 is a surrogate pair in UTF-16 and four bytes in UTF-8.
	const String face(L"\xD83D\xDE00");
	const std::string faceUtf8("\xF0\x9F\x98\x80");
	EXPECT_EQ(CS::ToUTF8(face), faceUtf8);
	EXPECT_EQ(CS::FromUTF8(faceUtf8), face);
	EXPECT_EQ(CS::ToUTF8(L"a\x00E9\x3042"), std::string("a\xC3\xA9\xE3\x81\x82"));
	EXPECT_EQ(CS::FromUTF8("a\xC3\xA9\xE3\x81\x82"), L"a\x00E9\x3042");
	// Shift_JIS has no code for a character outside the BMP: the system's default character stands in.
	EXPECT_FALSE(CS::Narrow(face).empty());
}

TEST(CharacterSetTest, EmptyAndInvalidInput)
{
	EXPECT_TRUE(CS::Narrow(L"").empty());
	EXPECT_TRUE(CS::ToUTF8(String()).empty());
	EXPECT_TRUE(CS::Widen("").empty());
	EXPECT_TRUE(CS::FromUTF8("").empty());
	// Broken UTF-8 is decoded with replacement characters, not dropped.
	const String broken = CS::FromUTF8("a\xFF" "b");
	EXPECT_FALSE(broken.empty());
	EXPECT_EQ(broken.front(), L'a');
	EXPECT_EQ(broken.back(), L'b');
	// The length is explicit, so an embedded NUL is converted like any byte.
	EXPECT_EQ(CS::FromUTF8(std::string("ab\0cd", 5)).size(), 5u);
}

TEST(CharacterSetTest, AsciiFormsCopyLowBytes)
{
	EXPECT_EQ(CS::WidenASCII("\xE9"), String(1, static_cast<wchar_t>(0xFFE9)));
	EXPECT_EQ(CS::NarrowASCII(String(1, static_cast<wchar_t>(0xFFE9))), std::string("\xE9"));
	EXPECT_EQ(CS::NarrowASCII(L"\x3042"), std::string("\x42"));
	EXPECT_EQ(CS::WidenASCII("az\x7F"), L"az\x7F");
}

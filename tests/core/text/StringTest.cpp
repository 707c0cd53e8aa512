/*
 * Checks brx::String's text operations against fixed tables: splitting, trimming, ASCII case
 * mapping, replacement, filtering and padding, XML escaping, prefix and suffix tests, comparison,
 * and StringView lengths. Each table case names the input and the exact result, so one failing row
 * is reported with its text.
 */
#include <gtest/gtest.h>
#include "engine/core/text/String.h"

using brx::String;

namespace
{
	// One input and the exact pieces a split on a comma must give.
	struct SplitCase
	{
		const wchar_t* text;
		std::vector<String> pieces;
	};
}

TEST(StringTest, SplitKeepsEmptyPieces)
{
	// Empty text gives no pieces at all. Otherwise n commas always give n+1 pieces, empty ones
	// kept: "," gives two empty pieces.
	const SplitCase cases[] = {
		{ L"", {} },
		{ L"a", { L"a" } },
		{ L"a,,b", { L"a", L"", L"b" } },
		{ L"a,", { L"a", L"" } },
		{ L",", { L"", L"" } },
	};
	for (const auto& c : cases)
	{
		// The result is copied into a vector so it compares with the table whatever range type
		// split returns.
		const auto pieces = String(c.text).split(L',');
		EXPECT_EQ(std::vector<String>(pieces.begin(), pieces.end()), c.pieces) << "text: " << c.text;
	}
}

TEST(StringTest, TrimRemovesOnlyControlsAndSpace)
{
	// C0 controls, DEL and the C1 range 0x80 to 0x9F are all trimmed along with space.
	EXPECT_EQ(String(L" \t\r\n\x7F\x85\x9F").trimmed(), L"");
	// Ideographic space and no-break space are not trimmed.
	EXPECT_EQ(String(L"\x3000x\x3000").trimmed(), L"\x3000x\x3000");
	EXPECT_EQ(String(L"\x00A0x").trimmed(), L"\x00A0x");
	EXPECT_EQ(String(L"  a b \n").trimmed(), L"a b");
	EXPECT_EQ(String(L"").trimmed(), L"");
}

TEST(StringTest, CaseMappingTouchesOnlyAsciiLetters)
{
	// Letters outside ASCII, such as Ä and ß, keep their case.
	EXPECT_EQ(String(L"\x00C4" L"BC").lowercased(), L"\x00C4" L"bc");
	EXPECT_EQ(String(L"\x00DF-x").uppercased(), L"\x00DF-X");
	// The characters on either side of the A-Z and a-z ranges are left alone.
	EXPECT_EQ(String(L"@[`{").lowercased(), L"@[`{");
	EXPECT_EQ(String(L"@[`{").uppercased(), L"@[`{");
}

TEST(StringTest, ReplacedScansLeftToRightWithoutOverlap)
{
	struct Case
	{
		const wchar_t* text;
		const wchar_t* from;
		const wchar_t* to;
		const wchar_t* expected;
	};
	// "aaaaa" with "aa" matches at 0 and 2 and leaves the last "a", giving "bba". Replacement text
	// is not scanned again, so "abab" doubles only once. An empty pattern changes nothing.
	const Case cases[] = {
		{ L"aaaaa", L"aa", L"b", L"bba" },
		{ L"abc", L"x", L"yy", L"abc" },
		{ L"abab", L"ab", L"abab", L"abababab" },
		{ L"xax", L"x", L"", L"a" },
		{ L"ab", L"abc", L"z", L"ab" },
		{ L"abc", L"", L"z", L"abc" },
		{ L"", L"a", L"b", L"" },
	};
	for (const auto& c : cases)
	{
		EXPECT_EQ(String(c.text).replaced(String(c.from), String(c.to)), c.expected) << c.text << " " << c.from;
	}
	EXPECT_EQ(String(L"a/b/c").replaced(L'/', L'\\'), L"a\\b\\c");
}

TEST(StringTest, RemovedIfAndPadding)
{
	EXPECT_EQ(String(L"a1b2c3").removedIf([](wchar_t ch) { return L'0' <= ch && ch <= L'9'; }), L"abc");
	// Padding fills on the left up to the width and never truncates a longer text.
	EXPECT_EQ(String(L"42").lpadded(5, L'0'), L"00042");
	EXPECT_EQ(String(L"123456").lpadded(5, L'0'), L"123456");
	EXPECT_EQ(String(L"").lpadded(2, L'*'), L"**");
}

TEST(StringTest, XmlEscapedReplacesTheFiveCharacters)
{
	EXPECT_EQ(String(L"a<b & 'c'").xmlEscaped(), L"a&lt;b &amp; &apos;c&apos;");
	EXPECT_EQ(String(L"\"x\">").xmlEscaped(), L"&quot;x&quot;&gt;");
	EXPECT_EQ(String(L"plain \x3042").xmlEscaped(), L"plain \x3042");
}

TEST(StringTest, StartsAndEndsWith)
{
	const String abc(L"abc");
	const String empty;
	// An empty prefix or suffix matches any text, the empty text included.
	EXPECT_TRUE(abc.startsWith(L""));
	EXPECT_TRUE(abc.endsWith(L""));
	EXPECT_TRUE(empty.startsWith(L""));
	EXPECT_TRUE(empty.endsWith(L""));
	EXPECT_TRUE(abc.startsWith(L"ab"));
	EXPECT_TRUE(abc.endsWith(L"bc"));
	EXPECT_FALSE(abc.startsWith(L"Ab"));
	EXPECT_FALSE(abc.endsWith(L"b"));
	EXPECT_FALSE(abc.startsWith(L"abcd"));
	EXPECT_FALSE(abc.endsWith(L"zabc"));
	EXPECT_TRUE(abc.startsWith(brx::StringView(abc)));
}

TEST(StringTest, ComparisonAndAssignment)
{
	String s;
	s = L"";
	EXPECT_TRUE(s.isEmpty());
	s = L"abc";
	EXPECT_TRUE(s == L"abc");
	EXPECT_TRUE(s != L"ab");
	EXPECT_TRUE(s != String(L"abd"));
	EXPECT_FALSE(s != String(L"abc"));
	// Embedded NULs are part of the text, not its end.
	const String withNul(L"a\0b", 3);
	// The NUL and the "b" after it count, so this is not equal to "a".
	EXPECT_NE(withNul, String(L"a"));
	// A null pointer gives an empty view.
	EXPECT_EQ(brx::StringView(static_cast<const wchar_t*>(nullptr)).length(), 0u);
	EXPECT_EQ(brx::StringView(L"").length(), 0u);
	EXPECT_EQ(brx::StringView(L"ab").length(), 2u);
}

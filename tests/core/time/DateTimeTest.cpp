/*
 * Checks several pieces of time handling. Date gives weekday numbers and English and Japanese
 * names. DateTime and Date format patterns token by token. DateTime::Now agrees with the system's
 * local time. Time reads its counters and converts ticks to units. Stopwatch moves between its
 * stopped, running and restarted states.
 */
#include <gtest/gtest.h>
#include "engine/core/time/DateTime.h"
#include "engine/core/time/Stopwatch.h"
#include "engine/core/time/Time.h"
#include <windows.h>

using brx::Date;
using brx::DateTime;
using brx::String;

// Weekdays count from 0 for Sunday to 6 for Saturday. The cases cover a leap day, 2000 as a leap
// century and 2100 as a century that is not a leap year.
TEST(DateTest, DayOfWeek)
{
	const struct
	{
		Date date;
		brx::int32 expected;
		const wchar_t* en;
		const wchar_t* jp;
	} cases[] = {
		{ { 2017, 7, 20 }, 4, L"Thursday", L"木" },
		{ { 2016, 2, 29 }, 1, L"Monday", L"月" },
		{ { 2000, 1, 1 }, 6, L"Saturday", L"土" },
		{ { 2000, 3, 1 }, 3, L"Wednesday", L"水" },
		{ { 1970, 1, 4 }, 0, L"Sunday", L"日" },
		{ { 2100, 3, 1 }, 1, L"Monday", L"月" },
	};
	for (const auto& c : cases)
	{
		EXPECT_EQ(c.date.dayOfWeek(), c.expected) << c.date.year << '-' << c.date.month << '-' << c.date.day;
		EXPECT_EQ(c.date.dayOfWeekEN(), c.en);
		EXPECT_EQ(c.date.dayOfWeekJP(), c.jp);
	}
}

TEST(DateTest, NegativeDayOfWeekNamesNull)
{
	// A date this early gives a negative weekday, and both name forms then read "null".
	const Date ancient(-100, 3, 1);
	ASSERT_LT(ancient.dayOfWeek(), 0);
	EXPECT_EQ(ancient.dayOfWeekEN(), L"null");
	EXPECT_EQ(ancient.dayOfWeekJP(), L"null");
}

// Letter runs are tokens and quoted text is literal. '' gives one quote, and an unclosed quote
// runs to the end. Runs of S cut the three-digit milliseconds: 45 gives "0", "04" and "045". Runs
// with no meaning, such as yyy, m, s and MMMMM, produce nothing, so only the spaces between them
// remain.
TEST(DateTimeTest, FormatPatterns)
{
	const DateTime t(2017, 7, 20, 9, 5, 3, 45);
	const struct
	{
		const wchar_t* pattern;
		const wchar_t* expected;
	} cases[] = {
		{ L"yyyyMMdd-HHmmss-SSS", L"20170720-090503-045" },
		{ L"yyyy/M/d HH:mm:ss", L"2017/7/20 09:05:03" },
		{ L"EEE, MMM d", L"Thu, Jul 20" },
		{ L"EEEE MMMM dd yy y", L"Thursday July 20 17 2017" },
		{ L"'at' hh'h'", L"at 09h" },
		{ L"''", L"'" },
		{ L"'it''s' H", L"it's 9" },
		{ L"h a", L"9 AM" },
		{ L"S SS SSS", L"0 04 045" },
		{ L"yyy m s MMMMM", L"   " },
		{ L"yyyy年M月d日(E)", L"2017年7月20日(木)" },
		{ L"12:34 - /", L"12:34 - /" },
		{ L"HHmm", L"0905" },
		{ L"'unclosed HH", L"unclosed HH" },
	};
	for (const auto& c : cases)
	{
		EXPECT_EQ(t.format(c.pattern), c.expected) << String(c.pattern).narrow();
	}
}

// The h token counts 0 to 11, so noon prints "00 PM" and midnight "00 AM".
TEST(DateTimeTest, TwelveHourClockCountsFromZero)
{
	EXPECT_EQ(DateTime(2017, 7, 20, 12).format(L"hh a"), L"00 PM");
	EXPECT_EQ(DateTime(2017, 7, 20, 0).format(L"hh a"), L"00 AM");
	EXPECT_EQ(DateTime(2017, 7, 20, 23).format(L"h a"), L"11 PM");
}

TEST(DateTimeTest, DateAloneKnowsOnlyDateTokens)
{
	const Date d(2017, 7, 20);
	// A Date has no hours or minutes: HH and mm produce nothing, leaving " : ", while E gives the
	// Japanese weekday.
	EXPECT_EQ(d.format(L"yyyy-MM-dd HH:mm E"), L"2017-07-20 : 木");
}

TEST(DateTimeTest, MonthOutsideTheCalendarHasNoName)
{
	// Month 13 has no name, so the name tokens are empty while the number still prints.
	EXPECT_EQ(DateTime(2017, 13, 1).format(L"[MMMM][MMM]M"), L"[][]13");
}

TEST(DateTimeTest, NowIsAPlausibleLocalTime)
{
	SYSTEMTIME before{};
	::GetLocalTime(&before);
	const DateTime now = DateTime::Now();
	EXPECT_EQ(now.year, before.wYear);
	EXPECT_GE(now.month, 1);
	EXPECT_LE(now.month, 12);
	EXPECT_LE(now.milliseconds, 999);
}

TEST(TimeTest, CountersAdvanceAndConvertWithoutOverflow)
{
	const brx::uint64 us0 = brx::Time::GetMicrosec();
	const brx::uint64 ns0 = brx::Time::GetNanosec();
	::Sleep(5);
	EXPECT_GT(brx::Time::GetMicrosec(), us0);
	EXPECT_GT(brx::Time::GetNanosec(), ns0);

	// Thirty days of a 10 MHz counter: count * 1e9 alone would overflow.
	const brx::uint64 frequency = 10'000'000;
	const brx::uint64 count = 30ull * 24 * 3600 * frequency + 12345;
	EXPECT_EQ(brx::Time::detail::CounterToUnits(count, frequency, 1'000'000'000), 30ull * 24 * 3600 * 1'000'000'000 + 1'234'500);
	EXPECT_EQ(brx::Time::detail::CounterToUnits(count, frequency, 1'000'000), 30ull * 24 * 3600 * 1'000'000 + 1'234);
}

TEST(StopwatchTest, StartResetRestart)
{
	brx::Stopwatch sw;
	// A stopwatch that was never started reads 0.
	EXPECT_EQ(sw.ms(), 0u);
	EXPECT_FALSE(sw.isStarted());

	sw.start();
	::Sleep(30);
	const brx::uint32 first = sw.ms();
	EXPECT_GE(first, 20u);

	// A second start leaves the running stopwatch alone.
	sw.start();
	EXPECT_GE(sw.ms(), first);

	// reset stops the stopwatch as well as zeroing it.
	sw.reset();
	EXPECT_EQ(sw.ms(), 0u);
	EXPECT_FALSE(sw.isStarted());

	sw.start();
	::Sleep(30);
	// restart zeroes the count and keeps it running, so the 30 ms slept before it do not show.
	sw.restart();
	EXPECT_LT(sw.ms(), 25u);
	EXPECT_TRUE(sw.isRunning());
}

/*
 * Formats dates and times from letter patterns and reads the local clock. FormatPattern scans the
 * pattern and groups runs of one repeated letter. It hands each run that matches an entry of
 * Tokens to AppendToken by that entry's index. Date::format passes no time, which limits the
 * lookup to the date tokens. The name tables are function-local statics built on first use, and
 * the extra "null" slot in each weekday table takes negative days of week.
 */
#include "engine/core/time/DateTime.h"
#include <array>
#include <windows.h>
#include "engine/core/format/Format.h"

namespace brx
{
	namespace
	{
		const std::array<String, 13>& MonthNames()
		{
			static const std::array<String, 13> names = { L"", L"January", L"February", L"March", L"April", L"May",
				L"June", L"July", L"August", L"September", L"October", L"November", L"December" };
			return names;
		}

		const std::array<String, 8>& WeekdaysEN()
		{
			static const std::array<String, 8> names = { L"Sunday", L"Monday", L"Tuesday", L"Wednesday",
				L"Thursday", L"Friday", L"Saturday", L"null" };
			return names;
		}

		const std::array<String, 8>& WeekdaysJP()
		{
			static const std::array<String, 8> names = { L"日", L"月", L"火", L"水", L"木", L"金", L"土", L"null" };
			return names;
		}

		// The order is the token number; the first 12 are the date tokens.
		constexpr std::array<const wchar_t*, 22> Tokens = { L"yyyy", L"yy", L"y", L"MMMM", L"MMM", L"MM", L"M",
			L"dd", L"d", L"EEEE", L"EEE", L"E", L"a", L"HH", L"H", L"hh", L"h", L"mm", L"ss", L"S", L"SS", L"SSS" };

		constexpr size_t DateTokenCount = 12;

		int32 WeekdayIndex(const Date& date) noexcept
		{
			const int32 dow = date.dayOfWeek();
			// Maps a negative day of week to 7, the "null" slot of both weekday tables.
			return (dow < 0) ? 7 : dow;
		}

		// Months outside 1-12 have no name and write nothing.
		const String& MonthName(const int32 month)
		{
			return MonthNames()[(1 <= month && month <= 12) ? month : 0];
		}

		String Padded(const int32 value, const uint32 width)
		{
			return Pad(value, { width, L'0' });
		}

		void AppendToken(String& out, const size_t token, const Date& date, const DateTime* time)
		{
			switch (token)
			{
			case 0: out += Padded(date.year, 4); break;
			// yy keeps the last two digits: 2024 writes 24 and 2005 writes 05.
			case 1: out += Padded(date.year % 100, 2); break;
			case 2: out += ToString(date.year); break;
			case 3: out += MonthName(date.month); break;
			case 4: out += MonthName(date.month).substr(0, 3); break;
			case 5: out += Padded(date.month, 2); break;
			case 6: out += ToString(date.month); break;
			case 7: out += Padded(date.day, 2); break;
			case 8: out += ToString(date.day); break;
			case 9: out += WeekdaysEN()[WeekdayIndex(date)]; break;
			case 10: out += WeekdaysEN()[WeekdayIndex(date)].substr(0, 3); break;
			case 11: out += WeekdaysJP()[WeekdayIndex(date)]; break;
			case 12: out += (time->hour <= 11) ? L"AM" : L"PM"; break;
			case 13: out += Padded(time->hour, 2); break;
			case 14: out += ToString(time->hour); break;
			// h and hh use hour % 12: hour 15 writes 3 and hour 12 writes 0.
			case 15: out += Padded(time->hour % 12, 2); break;
			case 16: out += ToString(time->hour % 12); break;
			case 17: out += Padded(time->minute, 2); break;
			case 18: out += Padded(time->second, 2); break;
			// S writes tenths and SS hundredths of a second: 987 ms gives 9 and 98.
			case 19: out += ToString(time->milliseconds / 100); break;
			case 20: out += Padded(time->milliseconds / 10, 2); break;
			case 21: out += Padded(time->milliseconds, 3); break;
			default: break;
			}
		}

		// time is null for a date alone, which knows only the date tokens.
		String FormatPattern(const String& pattern, const Date& date, const DateTime* time)
		{
			// Without a time the lookup stops before "a", so no time token reaches AppendToken
			// with a null time.
			const size_t tokenCount = time ? Tokens.size() : DateTokenCount;
			String out;
			String run;

			const auto emitRun = [&]()
			{
				if (run.empty())
				{
					return;
				}
				for (size_t i = 0; i < tokenCount; ++i)
				{
					// Only an exact match counts: "yyyyy" or "T" matches nothing, and the run is
					// dropped.
					if (run == Tokens[i])
					{
						AppendToken(out, i, date, time);
						break;
					}
				}
				run.clear();
			};

			bool quoting = false;
			for (size_t i = 0; i < pattern.size(); ++i)
			{
				const wchar_t ch = pattern[i];
				const bool isLetter = (L'a' <= ch && ch <= L'z') || (L'A' <= ch && ch <= L'Z');
				if (isLetter && !quoting)
				{
					// A different letter ends the run, so "MMdd" splits into MM and dd with no
					// separator needed.
					if (!run.empty() && run.front() != ch)
					{
						emitRun();
					}
					run.push_back(ch);
					continue;
				}
				emitRun();
				if (ch == L'\'')
				{
					// Two apostrophes write one, inside or outside quotes, and do not toggle
					// quoting.
					if (i + 1 < pattern.size() && pattern[i + 1] == L'\'')
					{
						out.push_back(L'\'');
						++i;
					}
					else
					{
						quoting = !quoting;
					}
					continue;
				}
				out.push_back(ch);
			}
			emitRun();
			return out;
		}
	}

	int32 Date::dayOfWeek() const noexcept
	{
		int32 y = year;
		int32 m = month;
		if (m == 1 || m == 2)
		{
			y -= 1;
			m += 12;
		}
		// Zeller-style sum, with January and February counted as months 13 and 14 of the previous
		// year. Example: 2024-01-01 becomes y=2023, m=13, and 2023+505-20+5+35+1 = 2549; 2549 % 7
		// = 1, which is Monday.
		return (y + y / 4 - y / 100 + y / 400 + (13 * m + 8) / 5 + day) % 7;
	}

	const String& Date::dayOfWeekEN() const noexcept
	{
		return WeekdaysEN()[WeekdayIndex(*this)];
	}

	const String& Date::dayOfWeekJP() const noexcept
	{
		return WeekdaysJP()[WeekdayIndex(*this)];
	}

	String Date::format(const String& pattern) const
	{
		return FormatPattern(pattern, *this, nullptr);
	}

	DateTime DateTime::Now()
	{
		SYSTEMTIME st{};
		::GetLocalTime(&st);
		return { st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond, st.wMilliseconds };
	}

	String DateTime::format(const String& pattern) const
	{
		return FormatPattern(pattern, *this, this);
	}
}

/*
 * Checks StrFromTime's minutes'seconds"milliseconds text for integer and double inputs, including
 * that large values, doubles past the range and NaN all give the 99'59"999 cap.
 */
#include <gtest/gtest.h>
#include <limits>
#include "game/frame/TimeText.h"

namespace
{
	TEST(StrFromTime, MinutesSecondsAndMillisecondsUpToTheCap)
	{
		// 83'456 ms is 1 minute, 23 seconds and 456 ms; 6'000'000 ms would be 100 minutes, which
		// does not fit two digits, so it shows the cap.
		const std::pair<brx::int32, const wchar_t*> cases[] = {
			{ 0, L"00'00\"000" },
			{ 7, L"00'00\"007" },
			{ 59'999, L"00'59\"999" },
			{ 60'000, L"01'00\"000" },
			{ 83'456, L"01'23\"456" },
			{ 5'999'999, L"99'59\"999" },
			{ 6'000'000, L"99'59\"999" },
			{ std::numeric_limits<brx::int32>::max(), L"99'59\"999" },
		};
		for (const auto& [milliseconds, text] : cases)
		{
			EXPECT_EQ(StrFromTime(milliseconds), text) << milliseconds;
		}
	}

	TEST(StrFromTime, DoublesAreTruncatedFirst)
	{
		const std::pair<double, const wchar_t*> cases[] = {
			{ 83'456.9, L"01'23\"456" },
			{ 5'999'999.9, L"99'59\"999" },
			{ 6'000'000.0, L"99'59\"999" },
			{ 1e12, L"99'59\"999" },
			{ std::numeric_limits<double>::quiet_NaN(), L"99'59\"999" },
		};
		for (const auto& [milliseconds, text] : cases)
		{
			EXPECT_EQ(StrFromTime(milliseconds), text) << milliseconds;
		}
	}
}

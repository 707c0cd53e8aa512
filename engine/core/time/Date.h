#pragma once
#include "engine/core/text/String.h"
#include "engine/core/types/Types.h"

namespace brx
{
	// A calendar day in local time.
	struct Date
	{
		int32 year = 0;

		int32 month = 1;

		int32 day = 1;

		constexpr Date() noexcept = default;

		constexpr Date(int32 _year, int32 _month, int32 _day) noexcept
			: year(_year), month(_month), day(_day) {}

		// 0 = Sunday to 6 = Saturday; negative only for years below 1.
		[[nodiscard]] int32 dayOfWeek() const noexcept;

		// "Sunday" ... "Saturday"; "null" when the day of week is negative.
		[[nodiscard]] const String& dayOfWeekEN() const noexcept;

		// "日" ... "土"; "null" when the day of week is negative.
		[[nodiscard]] const String& dayOfWeekJP() const noexcept;

		// The pattern's date tokens only (yyyy yy y MMMM MMM MM M dd d EEEE EEE E);
		// text in apostrophes is copied, two apostrophes give one.
		[[nodiscard]] String format(const String& pattern) const;

		[[nodiscard]] constexpr bool operator==(const Date&) const noexcept = default;
	};
}

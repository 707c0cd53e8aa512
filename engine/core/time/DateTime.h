#pragma once
#include "engine/core/time/Date.h"

namespace brx
{
	// Local wall-clock time, no time zone.
	struct DateTime : Date
	{
		int32 hour = 0;

		int32 minute = 0;

		int32 second = 0;

		int32 milliseconds = 0;

		constexpr DateTime() noexcept = default;

		constexpr DateTime(int32 _year, int32 _month, int32 _day, int32 _hour = 0, int32 _minute = 0, int32 _second = 0, int32 _milliseconds = 0) noexcept
			: Date(_year, _month, _day), hour(_hour), minute(_minute), second(_second), milliseconds(_milliseconds) {}

		[[nodiscard]] static DateTime Now();

		// Date tokens plus a HH H hh h mm ss S SS SSS, as in "yyyy/M/d HH:mm:ss".
		// A letter run that is no token writes nothing.
		[[nodiscard]] String format(const String& pattern) const;

		[[nodiscard]] constexpr bool operator==(const DateTime&) const noexcept = default;
	};
}

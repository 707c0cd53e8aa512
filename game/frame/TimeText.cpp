/*
 * Formats lap times as minutes'seconds"milliseconds, holding every longer time at one millisecond
 * under 100 minutes.
 */
#include "game/frame/TimeText.h"
#include <limits>
#include "engine/core/format/Format.h"

namespace
{
	// 100 minutes in milliseconds.
	constexpr brx::int32 TimeCap = 6'000'000;

	[[nodiscard]] brx::String Padded(const brx::int32 value, const brx::uint32 digits)
	{
		return brx::ToString(value).lpadded(digits, L'0');
	}
}

brx::String StrFromTime(const brx::int32 milliseconds)
{
	if (milliseconds >= TimeCap)
	{
		return StrFromTime(TimeCap - 1);
	}

	// For 123456 ms: millis 456, minutes 2, seconds 3, giving 02'03"456.
	const brx::int32 millis = milliseconds % 1000;
	const brx::int32 minutes = (milliseconds - millis) / 60000;
	const brx::int32 seconds = (milliseconds - millis) / 1000 - minutes * 60;
	return Padded(minutes, 2) + L'\'' + Padded(seconds, 2) + L'"' + Padded(millis, 3);
}

brx::String StrFromTime(const double milliseconds)
{
	// Beyond the cap (or not a number) the text is the cap's; only then is the cast safe.
	if (!(milliseconds < TimeCap))
	{
		return StrFromTime(TimeCap);
	}
	constexpr double lowest = std::numeric_limits<brx::int32>::min();
	// Values below the int32 range are raised to its lowest value first, so the cast stays within
	// range.
	return StrFromTime(static_cast<brx::int32>((milliseconds < lowest) ? lowest : milliseconds));
}

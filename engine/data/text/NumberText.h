#pragma once
#include "engine/core/text/String.h"
#include "engine/core/types/Optional.h"

namespace brx
{
	namespace detail
	{
		// Numbers in CSV fields and INI values follow the C library's prefix rules
		// (int32 through detail::ParseInteger): leading white space skipped, "0x"
		// hexadecimal and a leading 0 octal for integers, '.' as the decimal point;
		// the longest convertible prefix counts, and text that converts no
		// character gives no value.

		// A leading '-' negates modulo 2^32.
		[[nodiscard]] Optional<uint32> ParseUInt32Prefix(const String& text);

		[[nodiscard]] Optional<double> ParseDoublePrefix(const String& text);
	}
}

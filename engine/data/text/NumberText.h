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
		// character gives no value. Integers are read here rather than by the C
		// runtime, whose readers differ on texts such as "0x" alone (read as 0).

		// A leading '-' negates modulo 2^32; too large a magnitude gives 0xFFFFFFFF.
		[[nodiscard]] Optional<uint32> ParseUInt32Prefix(const String& text);

		// Too large a magnitude saturates at the int32 limit of its sign.
		[[nodiscard]] Optional<int32> ParseInt32Prefix(const String& text);

		// A prefix that reads as NaN or an infinity gives no value.
		[[nodiscard]] Optional<double> ParseDoublePrefix(const String& text);
	}
}

#pragma once
#include <functional>
#include "engine/core/config/IBrixConfig.h"
#include "engine/core/text/String.h"
#include "engine/core/types/Optional.h"
#include "engine/core/types/Types.h"

namespace brx
{
	namespace detail
	{
		// "true" or "false" after trimming, ASCII case ignored; anything else is no value.
		[[nodiscard]] Optional<bool> ParseBool(const String& text);

		// As the C library's base-0 rules read it ("0x" hexadecimal, a leading 0 octal,
		// trailing text ignored, "0x" alone is 0); no value when no digit can be read.
		[[nodiscard]] Optional<int32> ParseInteger(const String& text);

		// A setting handler taking an integer text (as ParseInteger reads it) within
		// minimum..maximum and handing the number to apply; other texts are rejected.
		[[nodiscard]] ConfigHandler IntegerHandler(int32 minimum, int32 maximum, std::function<void(int32)> apply);
	}
}

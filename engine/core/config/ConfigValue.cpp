/*
 * Parses setting texts into booleans and 32-bit integers and builds range-checked handlers that
 * hand accepted numbers to a callback.
 */
#include "engine/core/config/ConfigValue.h"
#include "engine/data/text/NumberText.h"

namespace brx
{
	namespace detail
	{
		Optional<bool> ParseBool(const String& text)
		{
			// Trimming and lowercasing first means that " TRUE " reads as true, while "yes" gives
			// no value.
			const String word = text.trimmed().lowercased();
			if (word == L"true")
			{
				return true;
			}
			if (word == L"false")
			{
				return false;
			}
			return none;
		}

		Optional<int32> ParseInteger(const String& text)
		{
			return ParseInt32Prefix(text);
		}

		ConfigHandler IntegerHandler(const int32 minimum, const int32 maximum, std::function<void(int32)> apply)
		{
			// apply is moved into the closure, so the handler owns its own copy of it.
			return [minimum, maximum, apply = std::move(apply)](const String& text)
			{
				const Optional<int32> value = ParseInteger(text);
				// Both bounds are inclusive. With minimum 0 and maximum 10, "10" and "0x0A" are
				// accepted, while "11" and "abc" are rejected without calling apply.
				if (!value || *value < minimum || maximum < *value)
				{
					return false;
				}
				apply(*value);
				return true;
			};
		}
	}
}

#include "engine/core/config/ConfigValue.h"
#include <cwchar>

namespace brx
{
	namespace detail
	{
		Optional<bool> ParseBool(const String& text)
		{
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
			const wchar_t* begin = text.c_str();
			wchar_t* end = nullptr;
			// long is 32 bits on Windows, so an out-of-range text saturates within int32.
			const long value = std::wcstol(begin, &end, 0);
			if (end == begin)
			{
				return none;
			}
			return static_cast<int32>(value);
		}

		ConfigHandler IntegerHandler(const int32 minimum, const int32 maximum, std::function<void(int32)> apply)
		{
			return [minimum, maximum, apply = std::move(apply)](const String& text)
			{
				const Optional<int32> value = ParseInteger(text);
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

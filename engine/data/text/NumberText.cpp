#include "engine/data/text/NumberText.h"
#include <cwchar>

namespace brx
{
	namespace detail
	{
		Optional<uint32> ParseUInt32Prefix(const String& text)
		{
			const wchar_t* begin = text.c_str();
			wchar_t* end = nullptr;
			const unsigned long value = std::wcstoul(begin, &end, 0);
			if (end == begin)
			{
				return none;
			}
			return static_cast<uint32>(value);
		}

		Optional<double> ParseDoublePrefix(const String& text)
		{
			const wchar_t* begin = text.c_str();
			wchar_t* end = nullptr;
			const double value = std::wcstod(begin, &end);
			if (end == begin)
			{
				return none;
			}
			return value;
		}
	}
}

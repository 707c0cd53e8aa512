#pragma once
#include <string>
#include "engine/core/text/String.h"

namespace brx
{
	// Conversions between UTF-16 and 8-bit text. A failed conversion gives empty
	// text; nothing throws and nothing is logged.
	namespace CharacterSet
	{
		// To the calling thread's ANSI code page.
		[[nodiscard]] std::string Narrow(StringView text);

		// From the system's ANSI code page.
		[[nodiscard]] String Widen(const std::string& text);

		[[nodiscard]] std::string ToUTF8(StringView text);

		[[nodiscard]] String FromUTF8(const std::string& text);

		// The low byte of every code unit, no translation.
		[[nodiscard]] std::string NarrowASCII(StringView text);

		// Every byte sign-extended to a code unit: 0x80-0xFF become 0xFF80-0xFFFF.
		[[nodiscard]] String WidenASCII(const std::string& text);
	}

	namespace detail
	{
		[[nodiscard]] std::string wideToMultiByte(StringView text, uint32 codePage);

		[[nodiscard]] String multiByteToWide(const std::string& text, uint32 codePage);
	}
}

#pragma once
#include "engine/core/logger/LogLevel.h"
#include "engine/core/text/String.h"

namespace brx
{
	namespace detail
	{
		// "[error]" ... "[debug]"; empty for a value outside the seven levels.
		[[nodiscard]] const wchar_t* LogLevelTag(LogLevel level) noexcept;

		// "<p class=\"error\">" ... for the level; a plain "<p>" outside the seven levels.
		[[nodiscard]] const wchar_t* LogParagraphOpening(LogLevel level) noexcept;

		// Everything the log holds before its first entry; name is written escaped.
		[[nodiscard]] String LogHead(const String& name);

		// One paragraph of escaped text.
		[[nodiscard]] String LogTextEntry(LogLevel level, const String& text);

		// One paragraph holding an embedded image; kind is "png" or "jpeg", data its Base64 text.
		[[nodiscard]] String LogImageEntry(LogLevel level, const wchar_t* kind, const String& data, int32 width, int32 height, const String& text);

		// The licence notices and the end of the document.
		[[nodiscard]] String LogClosingBlock();
	}
}

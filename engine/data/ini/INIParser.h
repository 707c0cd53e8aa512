#pragma once
#include <utility>
#include "engine/core/text/String.h"

namespace brx
{
	class TextReader;

	namespace detail
	{
		using INIEntry = std::pair<String, String>;

		// Reads every line of the text into "Section.key" entries, sorted by key.
		// The first error is logged with sourceName and its 1-based line and ends the
		// parse with false; the entries read before it stay, unsorted.
		bool ParseINI(TextReader& text, const String& sourceName, Array<INIEntry>& entries);
	}
}

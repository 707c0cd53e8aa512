#pragma once
#include "engine/core/text/String.h"

namespace brx
{
	namespace detail
	{
		// Splits one line at ',' outside double quotes; '\' escapes '\', '"', ','
		// and n (a line feed). A line with any other escape is split with all its
		// backslashes taken literally instead, so no line is ever refused.
		[[nodiscard]] Array<String> SplitCSVLine(const String& line);

		// The field as the writer puts it between its quotes: '\', '"' and line feeds
		// are escaped so the reader gives the text back. Text without them is unchanged.
		[[nodiscard]] String EscapeCSVField(const String& field);
	}
}

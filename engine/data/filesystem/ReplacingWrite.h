#pragma once
#include <functional>
#include "engine/core/text/String.h"

namespace brx::FileSystem
{
	enum class ReplaceResult
	{
		Replaced,

		// writeFile answered false; nothing was replaced.
		NotWritten,

		// The new file was written but could not take the old one's place.
		NotReplaced,
	};

	// Writes a file as a whole or not at all: writeFile fills a temporary file beside path
	// ("<path>.tmp") and answers whether every byte reached it; only then does the new file
	// replace the old one. On failure the temporary file is removed and the old file stays
	// as it was. Reports nothing: callers say what failed in their own way.
	[[nodiscard]] ReplaceResult WriteReplacing(const String& path, const std::function<bool(const String& temporaryPath)>& writeFile);
}

#pragma once
#include "engine/core/types/Types.h"

namespace brx
{
	// How a writer opens its file. Any value other than Append acts as Trunc.
	enum class OpenMode : int32
	{
		// Create the file, or empty an existing one.
		Trunc = 0,

		// Open an existing file, or create it, and write at its end.
		Append = 1,
	};
}

#pragma once
#include "engine/core/text/String.h"
#include "engine/core/types/Array.h"

namespace brx
{
	// The process's arguments, read once at construction.
	class IBrixCommandLine
	{
	public:
		virtual ~IBrixCommandLine() = default;

		// Element 0 is the program path as the system reports it; empty when the command line could not be split.
		[[nodiscard]] virtual const Array<String>& getArgs() const = 0;
	};
}

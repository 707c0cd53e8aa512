#pragma once
#include "engine/core/types/Array.h"
#include "engine/core/types/Types.h"

namespace brx
{
	class IReader;
	class IWriter;

	namespace detail
	{
		// Everything from the reader's position to its end, in one read; shorter when the read was.
		[[nodiscard]] Array<uint8> ReadToEnd(IReader& reader);

		// True only when the writer accepted every byte.
		[[nodiscard]] bool WriteAll(IWriter& writer, const void* data, size_t size);
	}
}

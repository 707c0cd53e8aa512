#pragma once
#include "engine/core/types/Types.h"

namespace brx
{
	class IReader;

	namespace detail
	{
		// The read and seek that the decoding libraries call back, over an engine reader.

		// At most the bytes left; the count read.
		[[nodiscard]] int64 ReadForLibrary(IReader& reader, void* buffer, int64 count);

		// whence 0, 1, 2 from the start, the position, the end. A target past the end leaves the
		// reader at its end and gives -1, as does an unknown whence; otherwise the new position.
		[[nodiscard]] int64 SeekForLibrary(IReader& reader, int64 offset, int whence);
	}
}

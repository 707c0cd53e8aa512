#pragma once
#include "engine/core/types/Array.h"
#include "engine/core/types/Types.h"

namespace brx::jpegIO
{
	// A stream as the library is given it, with what judging its warnings needs.
	struct PreparedStream
	{
		// Segments and scans as the file holds them; the stray bytes between segments, which
		// the library skips with a warning that would hide any later one, are left out.
		Array<uint8> bytes;

		// An end marker follows the scans: the file's own, or one added after scans that
		// cover every coefficient of every component down to its last bit. A stream that
		// is not whole was cut short, and its bytes are not all here.
		bool whole = false;

		// Zero bytes right before the end marker and its fill bytes: padding that some
		// writers put after the last scan.
		size_t zerosBeforeEnd = 0;
	};

	[[nodiscard]] PreparedStream PrepareStream(const Array<uint8>& data);
}

#pragma once
#include "engine/core/types/Array.h"
#include "engine/core/types/Types.h"

namespace brx::jpegIO
{
	// A stream as the library is given it, with what judging its warnings needs.
	struct PreparedStream
	{
		// Segments and scans as the file holds them, less what the library only warns about
		// in the header, since that warning would hide any later one: the stray bytes between
		// segments are left out, and header values it falls back from (an unknown JFIF version
		// or Adobe transform code, the band of a sequential scan) are written as the values it
		// falls back on.
		Array<uint8> bytes;

		// An end marker follows the scans: the file's own, or one added after Huffman-coded
		// scans that cover every coefficient of every component down to its last bit and do
		// not end in a run of zeros. A stream that is not whole was cut short, and its bytes
		// are not all here.
		bool whole = false;

		// Zero bytes right before the file's own end marker and its fill bytes: padding that
		// some writers put after the last scan. None before an added end marker.
		size_t zerosBeforeEnd = 0;
	};

	[[nodiscard]] PreparedStream PrepareStream(const Array<uint8>& data);
}

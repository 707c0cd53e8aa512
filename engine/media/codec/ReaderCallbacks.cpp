/*
 * Adapts an IReader to the read and seek shape that C decoding libraries call back, holding reads
 * to the bytes left and seeks to the reader's extent.
 */
#include "engine/media/codec/ReaderCallbacks.h"
#include <algorithm>
#include <cstdio>
#include "engine/data/io/IReader.h"

namespace brx::detail
{
	int64 ReadForLibrary(IReader& reader, void* buffer, const int64 count)
	{
		const int64 left = std::max<int64>(0, reader.size() - reader.getPos());
		// Holding the count to what is left keeps a read at the end from asking for more. A
		// negative read result becomes 0.
		return std::max<int64>(reader.read(buffer, std::min(count, left)), 0);
	}

	int64 SeekForLibrary(IReader& reader, const int64 offset, const int whence)
	{
		int64 position = 0;
		switch (whence)
		{
		case SEEK_SET:
			position = offset;
			break;
		case SEEK_CUR:
			position = reader.getPos() + offset;
			break;
		case SEEK_END:
			position = reader.size() + offset;
			break;
		default:
			return -1;
		}
		if (position > reader.size())
		{
			reader.setPos(reader.size());
			return -1;
		}
		// A negative target is pinned to 0 rather than refused.
		return reader.setPos(std::max<int64>(position, 0)) ? reader.getPos() : -1;
	}
}

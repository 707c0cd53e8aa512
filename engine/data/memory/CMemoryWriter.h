/*
 * Shared state behind MemoryWriter: the buffer written so far and the write position within it.
 */
#pragma once
#include "engine/data/memory/MemoryWriter.h"

namespace brx
{
	class MemoryWriter::CMemoryWriter
	{
	public:
		Array<uint8> data;

		int64 pos = 0;
	};
}

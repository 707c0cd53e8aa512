/*
 * Shared state behind ByteArray: the owned bytes, the read position and whether content has been
 * created.
 */
#pragma once
#include "engine/data/memory/ByteArray.h"

namespace brx
{
	class ByteArray::CByteArray
	{
	public:
		Array<uint8> data;

		int64 pos = 0;

		bool opened = false;
	};
}

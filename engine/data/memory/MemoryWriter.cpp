/*
 * Implements MemoryWriter over a shared CMemoryWriter. A write appends at the end, or overwrites
 * from the current position and grows the buffer if it runs past the end. toByteArray moves the
 * buffer out and resets the writer to empty, position zero.
 */
#include "engine/data/memory/MemoryWriter.h"
#include <cstring>
#include "engine/data/memory/CMemoryWriter.h"

namespace brx
{
	MemoryWriter::MemoryWriter()
		: pImpl(std::make_shared<CMemoryWriter>()) {}

	MemoryWriter::~MemoryWriter() = default;

	ByteArray MemoryWriter::toByteArray()
	{
		pImpl->pos = 0;
		Array<uint8> taken = std::move(pImpl->data);
		// A moved-from vector is only in a valid but unspecified state, so it is reset here to
		// make sure the writer is empty.
		pImpl->data = Array<uint8>();
		return ByteArray(std::move(taken));
	}

	const uint8* MemoryWriter::data() const
	{
		return pImpl->data.data();
	}

	bool MemoryWriter::isOpened() const
	{
		// There is nothing to open, so the writer always reports itself usable.
		return true;
	}

	int64 MemoryWriter::size() const
	{
		return static_cast<int64>(pImpl->data.size());
	}

	int64 MemoryWriter::getPos() const
	{
		return pImpl->pos;
	}

	bool MemoryWriter::setPos(const int64 pos)
	{
		if (pos < 0 || pos > size())
		{
			return false;
		}
		pImpl->pos = pos;
		return true;
	}

	size_t MemoryWriter::write(const void* buffer, const size_t size)
	{
		if (pImpl->pos < 0 || size == 0 || !buffer)
		{
			return 0;
		}

		Array<uint8>& data = pImpl->data;
		const size_t pos = static_cast<size_t>(pImpl->pos);
		const uint8* const src = static_cast<const uint8*>(buffer);
		// Example: with 10 bytes and pos 8, writing 4 bytes resizes the buffer to 12 and
		// overwrites bytes 8 to 11.
		if (pos == data.size())
		{
			data.insert(data.end(), src, src + size);
		}
		else
		{
			// Overwrite in place; whatever lies behind the written range stays.
			if (pos + size > data.size())
			{
				data.resize(pos + size);
			}
			std::memcpy(data.data() + pos, src, size);
		}

		pImpl->pos += static_cast<int64>(size);
		return size;
	}
}

/*
 * Implements ByteArray over a shared CByteArray that holds the bytes, a position and an opened
 * flag. create fills the buffer and resets the position, and release frees it. Every read goes
 * through lookahead, which copies from a given offset and stops at the end; read then advances the
 * position by the number of bytes copied. A move hands the implementation over and gives the
 * source a fresh empty one.
 */
#include "engine/data/memory/ByteArray.h"
#include <algorithm>
#include <cstring>
#include "engine/data/binary/BinaryWriter.h"
#include "engine/data/memory/CByteArray.h"

namespace brx
{
	ByteArray::ByteArray()
		: pImpl(std::make_shared<CByteArray>()) {}

	ByteArray::ByteArray(Array<uint8>&& data)
		: ByteArray()
	{
		create(std::move(data));
	}

	ByteArray::ByteArray(const void* data, const int64 size)
		: ByteArray()
	{
		create(data, size);
	}

	ByteArray::ByteArray(ByteArray&& other) noexcept
		: pImpl(std::move(other.pImpl))
	{
		// The source gets a fresh implementation rather than null, because every member
		// dereferences pImpl without checking it.
		other.pImpl = std::make_shared<CByteArray>();
	}

	ByteArray& ByteArray::operator=(ByteArray&& other) noexcept
	{
		if (this != &other)
		{
			pImpl = std::move(other.pImpl);
			other.pImpl = std::make_shared<CByteArray>();
		}
		return *this;
	}

	ByteArray::~ByteArray() = default;

	bool ByteArray::create(Array<uint8>&& data)
	{
		pImpl->data = std::move(data);
		pImpl->pos = 0;
		pImpl->opened = true;
		return true;
	}

	bool ByteArray::create(const void* data, const int64 size)
	{
		// A negative size is refused just like a null pointer.
		if (!data || size < 0)
		{
			release();
			return false;
		}

		// assign() keeps the storage when it is large enough.
		const uint8* const begin = static_cast<const uint8*>(data);
		pImpl->data.assign(begin, begin + static_cast<size_t>(size));
		pImpl->pos = 0;
		pImpl->opened = true;
		return true;
	}

	void ByteArray::release()
	{
		// Swapping with an empty vector frees the storage, which clear() would keep.
		Array<uint8>().swap(pImpl->data);
		pImpl->pos = 0;
		pImpl->opened = false;
	}

	const uint8* ByteArray::data() const
	{
		return pImpl->data.data();
	}

	bool ByteArray::save(const String& path) const
	{
		BinaryWriter writer(path, OpenMode::Trunc);
		if (!writer.isOpened())
		{
			return false;
		}

		const size_t total = pImpl->data.size();
		size_t written = 0;
		// The write is skipped when there is nothing to write, so an empty array gives an empty
		// file.
		if (total != 0)
		{
			written = writer.write(pImpl->data.data(), total);
		}

		// Small contents sit in the writer's buffer until the close; its result counts too.
		const bool closed = writer.close();
		return closed && (written == total);
	}

	bool ByteArray::isOpened() const
	{
		return pImpl->opened;
	}

	int64 ByteArray::size() const
	{
		return static_cast<int64>(pImpl->data.size());
	}

	int64 ByteArray::getPos() const
	{
		return pImpl->pos;
	}

	bool ByteArray::setPos(const int64 pos)
	{
		if (pos < 0 || pos > size())
		{
			return false;
		}
		pImpl->pos = pos;
		return true;
	}

	int64 ByteArray::skip(const int64 offset)
	{
		// Example: at position 10, skip(-20) leaves -10; reads at a negative position return 0
		// until setPos moves it back.
		pImpl->pos += offset;
		return pImpl->pos;
	}

	int64 ByteArray::read(void* buffer, const int64 pos, const int64 size)
	{
		if (!buffer)
		{
			return 0;
		}
		// The position is set even when the offset is out of range. Example: with 100 bytes,
		// read(buf, 90, 20) copies 10 bytes and leaves the position at 100.
		pImpl->pos = pos;
		const int64 count = lookahead(buffer, pos, size);
		pImpl->pos += count;
		return count;
	}

	int64 ByteArray::read(void* buffer, const int64 size)
	{
		const int64 count = lookahead(buffer, pImpl->pos, size);
		pImpl->pos += count;
		return count;
	}

	bool ByteArray::supportsLookahead() const
	{
		return true;
	}

	int64 ByteArray::lookahead(void* buffer, const int64 pos, const int64 size) const
	{
		const int64 total = this->size();
		// A position equal to the size is accepted by setPos but copies nothing here.
		if (!buffer || size < 0 || pos < 0 || pos >= total)
		{
			return 0;
		}
		// Example: with 100 bytes, pos 95 and size 10, 5 bytes are copied.
		const int64 count = std::min(size, total - pos);
		std::memcpy(buffer, pImpl->data.data() + pos, static_cast<size_t>(count));
		return count;
	}

	int64 ByteArray::lookahead(void* buffer, const int64 size) const
	{
		return lookahead(buffer, pImpl->pos, size);
	}
}

/*
 * Exposes one archive entry as a reader over a part of a shared stream. The constructor fixes the
 * entry's offset and size once, cut to the stream. Each read maps the entry-relative position onto
 * the stream by adding m_offset, and available() limits every count to the entry's end.
 */
#include "engine/data/archive/ArchivedFileReader.h"

namespace brx
{
	ArchivedFileReader::ArchivedFileReader(const std::shared_ptr<IReader>& stream, const int64 offset, const int64 size)
		: m_stream(stream)
	{
		const int64 streamSize = m_stream ? m_stream->size() : 0;
		// With a 100-byte stream, an offset of 120 becomes 100 with size 0, and offset 40 with
		// size 80 keeps offset 40 and cuts size to 60; a null stream counts as size 0.
		m_offset = (offset < 0 || offset > streamSize) ? streamSize : offset;
		m_size = (size < 0) ? 0 : (size > streamSize - m_offset) ? (streamSize - m_offset) : size;
	}

	bool ArchivedFileReader::isOpened() const
	{
		return m_stream && m_stream->isOpened();
	}

	int64 ArchivedFileReader::size() const
	{
		return m_size;
	}

	int64 ArchivedFileReader::getPos() const
	{
		return m_pos;
	}

	bool ArchivedFileReader::setPos(const int64 pos)
	{
		if (!m_stream || pos < 0 || pos > m_size)
		{
			return false;
		}
		m_pos = pos;
		return true;
	}

	int64 ArchivedFileReader::skip(const int64 offset)
	{
		if (!m_stream)
		{
			return 0;
		}

		// Comparing against the remaining bytes avoids overflowing m_pos + offset: m_size 50,
		// m_pos 30 and skip 25 stops at 50.
		if (offset > m_size - m_pos)
		{
			m_pos = m_size;
		}
		else if (offset < -m_pos)
		{
			m_pos = 0;
		}
		else
		{
			m_pos += offset;
		}
		return m_pos;
	}

	int64 ArchivedFileReader::available(const int64 pos, const int64 size) const noexcept
	{
		if (!m_stream || pos < 0 || pos > m_size || size <= 0)
		{
			return 0;
		}
		return (size > m_size - pos) ? (m_size - pos) : size;
	}

	int64 ArchivedFileReader::read(void* buffer, const int64 pos, const int64 size)
	{
		const int64 count = available(pos, size);
		if (!buffer || count == 0)
		{
			return 0;
		}
		return m_stream->read(buffer, m_offset + pos, count);
	}

	int64 ArchivedFileReader::read(void* buffer, const int64 size)
	{
		const int64 count = available(m_pos, size);
		// The stream is shared with other readers and the archive, so its position is set again
		// before every read.
		if (!buffer || count == 0 || !m_stream->setPos(m_offset + m_pos))
		{
			return 0;
		}

		const int64 got = m_stream->read(buffer, count);
		if (got > 0)
		{
			// The entry position advances only by the bytes actually delivered.
			m_pos += got;
		}
		return got > 0 ? got : 0;
	}

	bool ArchivedFileReader::supportsLookahead() const
	{
		return m_stream && m_stream->supportsLookahead();
	}

	int64 ArchivedFileReader::lookahead(void* buffer, const int64 pos, const int64 size) const
	{
		const int64 count = available(pos, size);
		if (!buffer || count == 0)
		{
			return 0;
		}
		return m_stream->lookahead(buffer, m_offset + pos, count);
	}

	int64 ArchivedFileReader::lookahead(void* buffer, const int64 size) const
	{
		return lookahead(buffer, m_pos, size);
	}
}

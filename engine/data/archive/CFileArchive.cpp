/*
 * Parses an archive's header and directory into a name index when opened, and serves each entry as
 * a reader over the same stream. Open reads the stream strictly in order: the header, then for
 * each entry its record directly followed by its name. Load only looks up the index and cuts the
 * stored offset and size to the stream.
 */
#include "engine/data/archive/CFileArchive.h"
#include <cstring>
#include "engine/core/logger/Logger.h"
#include "engine/data/archive/ArchiveFormat.h"

namespace brx
{
	namespace
	{
		constexpr uint32 MessageHeaderReadFailed = 33;
		constexpr uint32 MessageBadMagic = 34;
		constexpr uint32 MessageBadVersion = 35;
		constexpr uint32 MessageRecordReadFailed = 36;
		constexpr uint32 MessageNameTooLong = 37;
		constexpr uint32 MessageEntryNotFound = 38;
	}

	bool FileArchive::CFileArchive::open(const std::shared_ptr<IReader>& stream)
	{
		if (m_stream)
		{
			// Reopening drops the previous stream and index first.
			close();
		}

		if (!stream || !stream->isOpened())
		{
			return false;
		}

		m_stream = stream;
		// The stream may be shared and already moved, so the header is read from byte 0.
		m_stream->setPos(0);

		detail::ArchiveHeader header = {};
		if (!m_stream->read(header))
		{
			detail::LogMessageById(LogLevel::Fail, MessageHeaderReadFailed);
			return false;
		}

		if (std::memcmp(header.magic, detail::ArchiveMagic, sizeof(header.magic)) != 0)
		{
			detail::LogMessageById(LogLevel::Fail, MessageBadMagic);
			return false;
		}

		if (header.version != detail::ArchiveVersion)
		{
			detail::LogMessageById(LogLevel::Fail, MessageBadVersion);
			return false;
		}

		for (uint32 i = 0; i < header.entryCount; ++i)
		{
			detail::ArchiveRecord record = {};
			if (!m_stream->read(record))
			{
				detail::LogMessageById(LogLevel::Fail, MessageRecordReadFailed);
				return false;
			}

			if (record.nameLength > detail::ArchiveMaxNameLength)
			{
				detail::LogMessageById(LogLevel::Fail, MessageNameTooLong);
				return false;
			}

			// A name cut off by the end of the stream keeps zeros in its missing units.
			String name(record.nameLength, L'\0');
			// The name is nameLength UTF-16 units, so twice as many bytes; reading it leaves the
			// stream at the next record.
			m_stream->read(name.data(), static_cast<int64>(record.nameLength) * 2);

			// The first record of a name wins.
			m_index.emplace(std::move(name), std::make_pair(record.size, record.offset));
		}

		// A failure above returns with m_stream and a partial index kept but m_opened false; load
		// then returns empty readers, and the next open clears them.
		m_opened = true;
		return true;
	}

	ArchivedFileReader FileArchive::CFileArchive::load(const String& name) const
	{
		if (!m_opened)
		{
			return ArchivedFileReader();
		}

		const auto it = m_index.find(name.lowercased());
		if (it == m_index.end())
		{
			detail::LogMessageById(LogLevel::Fail, MessageEntryNotFound, name);
			return ArchivedFileReader();
		}

		const uint64 streamSize = static_cast<uint64>(m_stream->size());
		const uint64 entrySize = it->second.first;
		const uint64 entryOffset = it->second.second;

		// Offsets and sizes come from the file: compare them unsigned against the
		// stream before they become signed positions, and cut what lies outside.
		const uint64 offset = (entryOffset < streamSize) ? entryOffset : streamSize;
		// offset never exceeds streamSize, so the subtraction cannot wrap; with a 1000-byte
		// stream, offset 900 and size 300 gives size 100 and the warning below.
		const uint64 size = (entrySize < streamSize - offset) ? entrySize : (streamSize - offset);
		if (offset != entryOffset || size != entrySize)
		{
			Logger::Write(LogLevel::Warning, L"アーカイブされたファイル \"" + name + L"\" のデータがアーカイブの終端を越えています。");
		}

		return ArchivedFileReader(m_stream, static_cast<int64>(offset), static_cast<int64>(size));
	}

	void FileArchive::CFileArchive::close()
	{
		// Readers already handed out keep the stream alive through their own shared pointer.
		m_stream.reset();
		m_index.clear();
		m_opened = false;
	}
}

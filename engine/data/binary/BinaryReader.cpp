/*
 * Reads bytes from either a disk file through a Win32 handle or a FILE resource held in memory. A
 * non-null m_resourceData selects the memory mode, and every method branches on it after checking
 * m_opened. In file mode the position is the handle's file pointer. BinaryReader forwards to the
 * CBinaryReader it holds, and adds whole-array reads, clamped seeking and skipping on top of
 * moveTo and read.
 */
#include "engine/data/binary/BinaryReader.h"
#include <algorithm>
#include <cstring>
#include "engine/core/logger/Logger.h"
#include "engine/data/binary/CBinaryReader.h"
#include "engine/data/resource/FileResource.h"

namespace brx
{
	namespace
	{
		constexpr uint32 MessageReaderOpenFailed = 14;
		constexpr uint32 MessageReaderLoadFailed = 17;

		// One system call moves at most this many bytes.
		constexpr int64 MaxSingleTransfer = 0xFFFFFFFFll;
	}

	BinaryReader::CBinaryReader::~CBinaryReader()
	{
		close();
	}

	bool BinaryReader::CBinaryReader::open(const String& path)
	{
		// Opening again releases the previous handle or resource first.
		close();

		if (detail::IsResourcePath(path))
		{
			const auto resource = detail::FindFileResource(path);
			if (!resource)
			{
				detail::LogMessageById(LogLevel::Fail, MessageReaderLoadFailed, path);
				return false;
			}

			// The empty-data case still needs a non-null marker to count as a resource.
			static const uint8 emptyResource = 0;
			m_resourceData = resource->data ? resource->data : &emptyResource;
			m_size = resource->size;
			m_resourcePos = 0;
			m_fullPath = path;
			m_opened = true;
			return true;
		}

		if (!path.empty())
		{
			// Other processes may still read or write the file while it is open.
			m_file = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
				nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
		}

		LARGE_INTEGER size{};
		if (m_file == INVALID_HANDLE_VALUE || !::GetFileSizeEx(m_file, &size))
		{
			// A failed size query closes the handle just opened, so no handle outlives a false
			// return.
			if (m_file != INVALID_HANDLE_VALUE)
			{
				::CloseHandle(m_file);
				m_file = INVALID_HANDLE_VALUE;
			}
			detail::LogMessageById(LogLevel::Fail, MessageReaderOpenFailed, path);
			return false;
		}

		m_path = path;
		m_size = size.QuadPart;
		m_opened = true;
		return true;
	}

	void BinaryReader::CBinaryReader::close()
	{
		if (!m_opened)
		{
			return;
		}

		if (m_file != INVALID_HANDLE_VALUE)
		{
			::CloseHandle(m_file);
			m_file = INVALID_HANDLE_VALUE;
		}

		m_resourceData = nullptr;
		m_resourcePos = 0;
		m_size = 0;
		m_path.clear();
		m_fullPath.reset();
		m_opened = false;
	}

	int64 BinaryReader::CBinaryReader::getPos() const
	{
		if (!m_opened)
		{
			return 0;
		}

		if (m_resourceData)
		{
			return m_resourcePos;
		}

		LARGE_INTEGER zero{};
		LARGE_INTEGER current{};
		// Moving by zero from the current point reads the position without changing it.
		if (!::SetFilePointerEx(m_file, zero, &current, FILE_CURRENT))
		{
			return 0;
		}
		return current.QuadPart;
	}

	int64 BinaryReader::CBinaryReader::moveTo(const int64 pos)
	{
		if (!m_opened)
		{
			return -1;
		}

		if (m_resourceData)
		{
			// The resource position is held in range: for size 10, 15 becomes 10 and -3 becomes 0.
			m_resourcePos = std::clamp<int64>(pos, 0, m_size);
			return m_resourcePos;
		}

		LARGE_INTEGER target{};
		target.QuadPart = pos;
		LARGE_INTEGER reached{};
		// A file pointer may be set past the end; that seek succeeds and a later read returns 0.
		if (!::SetFilePointerEx(m_file, target, &reached, FILE_BEGIN))
		{
			return -1;
		}
		return reached.QuadPart;
	}

	int64 BinaryReader::CBinaryReader::readFile(void* buffer, const int64 size)
	{
		if (!buffer || size <= 0 || size > MaxSingleTransfer)
		{
			return 0;
		}

		DWORD done = 0;
		if (!::ReadFile(m_file, buffer, static_cast<DWORD>(size), &done, nullptr))
		{
			return 0;
		}
		return static_cast<int64>(done);
	}

	int64 BinaryReader::CBinaryReader::read(void* buffer, const int64 size)
	{
		if (!m_opened)
		{
			return 0;
		}

		if (m_resourceData)
		{
			if (!buffer || size <= 0 || m_resourcePos < 0 || m_resourcePos >= m_size)
			{
				return 0;
			}
			// Size 10, position 8 and a request of 5 copy 2 bytes.
			const int64 count = std::min(size, m_size - m_resourcePos);
			std::memcpy(buffer, m_resourceData + m_resourcePos, static_cast<size_t>(count));
			m_resourcePos += count;
			return count;
		}

		return readFile(buffer, size);
	}

	int64 BinaryReader::CBinaryReader::read(void* buffer, const int64 pos, const int64 size)
	{
		if (!m_opened)
		{
			return 0;
		}

		if (m_resourceData)
		{
			if (!buffer || size <= 0 || pos < 0 || pos >= m_size)
			{
				return 0;
			}
			const int64 count = std::min(size, m_size - pos);
			std::memcpy(buffer, m_resourceData + pos, static_cast<size_t>(count));
			// The position moves past the copied bytes, as the file branch does through moveTo and
			// ReadFile.
			m_resourcePos = pos + count;
			return count;
		}

		// moveTo returns the reached position or -1, so any mismatch gives no bytes.
		if (pos < 0 || moveTo(pos) != pos)
		{
			return 0;
		}
		return readFile(buffer, size);
	}

	int64 BinaryReader::CBinaryReader::lookahead(void* buffer, const int64 pos, const int64 size)
	{
		if (!m_opened)
		{
			return 0;
		}

		if (m_resourceData)
		{
			const int64 saved = m_resourcePos;
			const int64 count = read(buffer, pos, size);
			m_resourcePos = saved;
			return count;
		}

		const int64 saved = getPos();
		const int64 count = read(buffer, pos, size);
		// The file pointer is put back to where it was before the read.
		moveTo(saved);
		return count;
	}

	int64 BinaryReader::CBinaryReader::lookahead(void* buffer, const int64 size)
	{
		if (!m_opened)
		{
			return 0;
		}

		if (m_resourceData)
		{
			const int64 saved = m_resourcePos;
			const int64 count = read(buffer, size);
			m_resourcePos = saved;
			return count;
		}

		const int64 saved = getPos();
		// m_opened was checked already, so the raw file read is used directly.
		const int64 count = readFile(buffer, size);
		moveTo(saved);
		return count;
	}

	BinaryReader::BinaryReader()
		: pImpl(std::make_shared<CBinaryReader>()) {}

	BinaryReader::BinaryReader(const String& path)
		: BinaryReader()
	{
		pImpl->open(path);
	}

	BinaryReader::~BinaryReader() = default;

	bool BinaryReader::open(const String& path)
	{
		return pImpl->open(path);
	}

	void BinaryReader::close()
	{
		pImpl->close();
	}

	ByteArray BinaryReader::readByteArray(const int64 pos, const int64 size)
	{
		// moveTo both positions the reader and tests pos: in resource mode a clamped value, and in
		// file mode a failed seek, differs from pos.
		if (!pImpl->m_opened || pImpl->moveTo(pos) != pos || pos < 0)
		{
			return ByteArray();
		}

		const int64 total = pImpl->m_size;
		// With total 100, pos 90 and size 50 gives 10 bytes; a negative size or pos at or past the
		// end gives 0.
		const int64 count = (size < 0 || pos >= total) ? 0 : std::min(size, total - pos);

		// A file cut short since it was opened gives fewer bytes: those read, never padding.
		Array<uint8> bytes(static_cast<size_t>(count));
		const int64 read = (count > 0) ? pImpl->read(bytes.data(), count) : 0;
		bytes.resize(static_cast<size_t>(std::clamp<int64>(read, 0, count)));
		return ByteArray(std::move(bytes));
	}

	ByteArray BinaryReader::readAll()
	{
		// Reading from 0 leaves the position after the last byte read.
		return readByteArray(0, pImpl->m_size);
	}

	String BinaryReader::path() const
	{
		// m_fullPath is set only for resources, so a resource reports its resource path and a file
		// its opened path.
		if (pImpl->m_fullPath)
		{
			return *pImpl->m_fullPath;
		}
		return pImpl->m_path;
	}

	bool BinaryReader::isResource() const
	{
		return pImpl->m_opened && pImpl->m_resourceData != nullptr;
	}

	bool BinaryReader::isOpened() const
	{
		return pImpl->m_opened;
	}

	int64 BinaryReader::size() const
	{
		return pImpl->m_size;
	}

	int64 BinaryReader::getPos() const
	{
		return pImpl->getPos();
	}

	bool BinaryReader::setPos(const int64 pos)
	{
		if (!pImpl->m_opened || pos < 0 || pos > pImpl->m_size)
		{
			return false;
		}
		return pImpl->moveTo(pos) == pos;
	}

	int64 BinaryReader::skip(const int64 offset)
	{
		if (!pImpl->m_opened)
		{
			return 0;
		}

		const int64 current = pImpl->getPos();
		if (pImpl->m_resourceData)
		{
			// In resource mode moveTo clamps the target into [0, size].
			return pImpl->moveTo(current + offset);
		}

		// A file pointer may pass the end, but never go before the start.
		const int64 target = current + offset;
		if (target < 0)
		{
			return current;
		}
		const int64 reached = pImpl->moveTo(target);
		// A failed seek leaves the position as it was and reports it unchanged.
		return (reached < 0) ? current : reached;
	}

	int64 BinaryReader::read(void* buffer, const int64 pos, const int64 size)
	{
		return pImpl->read(buffer, pos, size);
	}

	int64 BinaryReader::read(void* buffer, const int64 size)
	{
		return pImpl->read(buffer, size);
	}

	bool BinaryReader::supportsLookahead() const
	{
		// Both modes put the position back after a lookahead, so it is offered for files and
		// resources alike.
		return true;
	}

	int64 BinaryReader::lookahead(void* buffer, const int64 pos, const int64 size) const
	{
		return pImpl->lookahead(buffer, pos, size);
	}

	int64 BinaryReader::lookahead(void* buffer, const int64 size) const
	{
		return pImpl->lookahead(buffer, size);
	}
}

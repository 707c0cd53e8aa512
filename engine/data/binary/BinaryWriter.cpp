/*
 * Implements the buffered writer through one CBinaryWriter that all BinaryWriter copies share.
 * Writes smaller than BufferSize collect in a buffer that is allocated when first needed. That
 * buffer reaches the file on flush, when it would overflow, or before a large write; larger writes
 * go straight to the handle. Size, position and seeking flush first so pending bytes are counted.
 * close, which the shared state's destructor also runs, flushes before it releases the handle.
 */
#include "engine/data/binary/BinaryWriter.h"
#include <algorithm>
#include <cstring>
#include "engine/core/logger/Logger.h"
#include "engine/data/binary/CBinaryWriter.h"
#include "engine/data/filesystem/FileSystem.h"
#include "engine/data/resource/FileResource.h"

namespace brx
{
	namespace
	{
		constexpr uint32 MessageWriterOpenFailed = 20;

		// One system call moves at most this many bytes.
		constexpr size_t MaxSingleTransfer = 0xFFFFFFFFu;
	}

	BinaryWriter::CBinaryWriter::~CBinaryWriter()
	{
		close();
	}

	bool BinaryWriter::CBinaryWriter::open(const String& path, const OpenMode mode)
	{
		// Closing first flushes and releases any open file and leaves m_file invalid, so an empty
		// or resource path falls through to the failure report below.
		close();

		// Resource paths are read-only; on Windows they would land in the drive's root.
		if (!path.empty() && !detail::IsResourcePath(path))
		{
			const String parent = FileSystem::ParentPath(path);
			if (!parent.empty() && !FileSystem::Exists(parent))
			{
				FileSystem::CreateDirectories(parent);
			}

			// Share mode 0 keeps other openers out while this handle lives. Append uses
			// OPEN_ALWAYS so existing content survives; Trunc uses CREATE_ALWAYS, which empties
			// the file.
			m_file = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr,
				(mode == OpenMode::Append) ? OPEN_ALWAYS : CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
		}

		if (m_file == INVALID_HANDLE_VALUE)
		{
			detail::LogMessageById(LogLevel::Fail, MessageWriterOpenFailed, path);
			return false;
		}

		if (mode == OpenMode::Append)
		{
			// A zero move from FILE_END places the pointer after the last byte.
			LARGE_INTEGER zero{};
			::SetFilePointerEx(m_file, zero, nullptr, FILE_END);
		}

		m_path = path;
		m_opened = true;
		return true;
	}

	bool BinaryWriter::CBinaryWriter::close()
	{
		if (!m_opened)
		{
			return true;
		}

		// The flush must come before CloseHandle or the buffered bytes are lost; its result
		// becomes close's result.
		const bool flushed = flush();
		m_buffer.reset();
		m_buffered = 0;
		::CloseHandle(m_file);
		m_file = INVALID_HANDLE_VALUE;
		m_path.clear();
		m_fullPath.reset();
		m_opened = false;
		return flushed;
	}

	void BinaryWriter::CBinaryWriter::reportWriteFailure()
	{
		Logger::Write(LogLevel::Fail, L"BinaryWriter \"" + m_path + L"\" への書き込みに失敗しました。");
	}

	// Loops in chunks of at most MaxSingleTransfer because each call takes a DWORD count. A
	// partial write just continues, while an error or a zero-byte write stops and leaves written
	// at the bytes that got through.
	bool BinaryWriter::CBinaryWriter::writeToFile(const void* buffer, const size_t size, size_t& written)
	{
		written = 0;
		const uint8* src = static_cast<const uint8*>(buffer);
		while (written < size)
		{
			const DWORD chunk = static_cast<DWORD>(std::min(size - written, MaxSingleTransfer));
			DWORD done = 0;
			if (!::WriteFile(m_file, src + written, chunk, &done, nullptr) || done == 0)
			{
				reportWriteFailure();
				return false;
			}
			written += done;
		}
		return true;
	}

	bool BinaryWriter::CBinaryWriter::flush()
	{
		if (!m_opened || m_buffered == 0)
		{
			return true;
		}

		size_t written = 0;
		const bool ok = writeToFile(m_buffer.get(), m_buffered, written);
		if (!ok)
		{
			// Keep what the file did not take, so a later flush can retry it.
			std::memmove(m_buffer.get(), m_buffer.get() + written, m_buffered - written);
			m_buffered -= static_cast<uint32>(written);
			return false;
		}
		m_buffered = 0;
		return true;
	}

	size_t BinaryWriter::CBinaryWriter::write(const void* buffer, const size_t size)
	{
		if (!m_opened || !buffer || size == 0)
		{
			return 0;
		}

		// With BufferSize 65536, a 70000-byte write flushes the pending bytes, then writes
		// directly and returns the count that reached the file.
		if (size >= BufferSize)
		{
			if (!flush())
			{
				return 0;
			}
			size_t written = 0;
			writeToFile(buffer, size, written);
			return written;
		}

		// With 60000 bytes pending, a 10000-byte write would exceed 65536, so the pending bytes
		// are flushed and the new ones start an empty buffer. If that flush fails, the call
		// returns 0 and none of the new data is taken.
		if ((m_buffered + size > BufferSize) && (m_buffered != 0))
		{
			if (!flush())
			{
				return 0;
			}
		}

		if (!m_buffer)
		{
			m_buffer = std::make_unique<uint8[]>(BufferSize);
		}

		std::memcpy(m_buffer.get() + m_buffered, buffer, size);
		m_buffered += static_cast<uint32>(size);
		return size;
	}

	int64 BinaryWriter::CBinaryWriter::filePointer() const
	{
		LARGE_INTEGER zero{};
		LARGE_INTEGER current{};
		// Moving zero bytes from FILE_CURRENT reads the position without changing it; a closed
		// writer or a failing call reports 0.
		if (!m_opened || !::SetFilePointerEx(m_file, zero, &current, FILE_CURRENT))
		{
			return 0;
		}
		return current.QuadPart;
	}

	const String& BinaryWriter::CBinaryWriter::fullPath()
	{
		if (!m_fullPath)
		{
			m_fullPath = FileSystem::FullPath(m_path);
		}
		return *m_fullPath;
	}

	BinaryWriter::BinaryWriter()
		: pImpl(std::make_shared<CBinaryWriter>()) {}

	BinaryWriter::BinaryWriter(const String& path, const OpenMode mode)
		: BinaryWriter()
	{
		pImpl->open(path, mode);
	}

	BinaryWriter::~BinaryWriter() = default;

	bool BinaryWriter::open(const String& path, const OpenMode mode)
	{
		return pImpl->open(path, mode);
	}

	bool BinaryWriter::flush()
	{
		return pImpl->flush();
	}

	bool BinaryWriter::close()
	{
		return pImpl->close();
	}

	String BinaryWriter::path() const
	{
		return pImpl->m_path;
	}

	bool BinaryWriter::isOpened() const
	{
		return pImpl->m_opened;
	}

	int64 BinaryWriter::size() const
	{
		if (!pImpl->m_opened)
		{
			return 0;
		}
		pImpl->flush();
		return FileSystem::Size(pImpl->fullPath());
	}

	int64 BinaryWriter::getPos() const
	{
		pImpl->flush();
		return pImpl->filePointer();
	}

	bool BinaryWriter::setPos(const int64 pos)
	{
		// size() flushes first and accepts pos equal to the size, which is the end of the file.
		if (!pImpl->m_opened || pos < 0 || pos > size())
		{
			return false;
		}

		// size() ignored its flush result; this flush reports whether bytes are still pending
		// before the pointer moves.
		if (!pImpl->flush())
		{
			return false;
		}

		LARGE_INTEGER target{};
		target.QuadPart = pos;
		LARGE_INTEGER reached{};
		if (!::SetFilePointerEx(pImpl->m_file, target, &reached, FILE_BEGIN))
		{
			return false;
		}
		return reached.QuadPart == pos;
	}

	size_t BinaryWriter::write(const void* buffer, const size_t size)
	{
		return pImpl->write(buffer, size);
	}
}

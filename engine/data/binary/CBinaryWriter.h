/*
 * Holds the state that every copy of a BinaryWriter shares: the file handle, the opened path, a
 * full path cached on first request, and a buffer of BufferSize bytes. The buffer is allocated at
 * the first buffered write, and its first m_buffered bytes still wait for the file. Copying is
 * deleted so one state owns the handle.
 */
#pragma once
#include <memory>
#include <windows.h>
#include "engine/core/types/Optional.h"
#include "engine/data/binary/BinaryWriter.h"

namespace brx
{
	class BinaryWriter::CBinaryWriter
	{
	public:
		static constexpr uint32 BufferSize = 65536;

		CBinaryWriter() = default;

		CBinaryWriter(const CBinaryWriter&) = delete;

		CBinaryWriter& operator=(const CBinaryWriter&) = delete;

		~CBinaryWriter();

		bool open(const String& path, OpenMode mode);

		bool close();

		bool flush();

		size_t write(const void* buffer, size_t size);

		[[nodiscard]] int64 filePointer() const;

		[[nodiscard]] const String& fullPath();

		HANDLE m_file = INVALID_HANDLE_VALUE;

		String m_path;

		Optional<String> m_fullPath;

		std::unique_ptr<uint8[]> m_buffer;

		uint32 m_buffered = 0;

		bool m_opened = false;

	private:
		// Writes everything or reports false; a short system write counts as a failure.
		bool writeToFile(const void* buffer, size_t size, size_t& written);

		void reportWriteFailure();
	};
}

/*
 * Holds the state that every copy of a BinaryReader shares through one pointer: a file handle, the
 * content size, a pointer to resource bytes with a separate position, the opened path and an
 * optional full path. Copying and assignment are deleted so this state exists only once.
 */
#pragma once
#include <windows.h>
#include "engine/core/types/Optional.h"
#include "engine/data/binary/BinaryReader.h"

namespace brx
{
	class BinaryReader::CBinaryReader
	{
	public:
		CBinaryReader() = default;

		CBinaryReader(const CBinaryReader&) = delete;

		CBinaryReader& operator=(const CBinaryReader&) = delete;

		~CBinaryReader();

		bool open(const String& path);

		void close();

		[[nodiscard]] int64 getPos() const;

		// Moves without the range test; returns the position reached (-1 on failure for files).
		int64 moveTo(int64 pos);

		int64 read(void* buffer, int64 size);

		int64 read(void* buffer, int64 pos, int64 size);

		int64 lookahead(void* buffer, int64 pos, int64 size);

		int64 lookahead(void* buffer, int64 size);

		HANDLE m_file = INVALID_HANDLE_VALUE;

		int64 m_size = 0;

		String m_path;

		Optional<String> m_fullPath;

		const uint8* m_resourceData = nullptr;

		int64 m_resourcePos = 0;

		bool m_opened = false;

	private:
		int64 readFile(void* buffer, int64 size);
	};
}

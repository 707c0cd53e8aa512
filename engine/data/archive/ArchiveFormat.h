#pragma once
#include "engine/core/types/Types.h"

namespace brx
{
	namespace detail
	{
		// The engine archive: a header, a directory of records each followed by its
		// UTF-16 LE name, and the entries' bytes reached through their offsets. All
		// integers are little-endian, as the target stores them.
		inline constexpr char ArchiveMagic[4] = { 'B', 'R', 'X', 'A' };

		inline constexpr uint32 ArchiveVersion = 0;

		inline constexpr uint32 ArchiveMaxNameLength = 4096;

		struct ArchiveHeader
		{
			char magic[4];

			uint32 version;

			uint32 entryCount;

			uint8 reserved[12];
		};

		struct ArchiveRecord
		{
			uint32 unused;

			// In UTF-16 code units.
			uint32 nameLength;

			uint64 size;

			// From the start of the archive.
			uint64 offset;
		};

		static_assert(sizeof(ArchiveHeader) == 24);
		static_assert(sizeof(ArchiveRecord) == 24);
	}
}

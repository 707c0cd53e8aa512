#pragma once
#include <algorithm>
#include <cstring>
#include "engine/core/text/String.h"
#include "engine/data/archive/ArchiveFormat.h"
#include "engine/data/io/IWriter.h"

// The layout the packer writes, kept in a header so tests can build archives the
// same way: version 0, zeroed reserved fields, records sorted by name, and the
// entries' bytes back to back behind the directory in record order.
namespace brx::packer
{
	struct ArchiveEntryInfo
	{
		// Relative path with '/' separators, lower case.
		String name;

		uint64 size = 0;
	};

	// Entries are looked up in lower case, so names are stored that way.
	[[nodiscard]] inline String ArchiveEntryName(const String& relativePath)
	{
		return relativePath.replaced(L'\\', L'/').lowercased();
	}

	// Sorts the entries; false (with the offending name) when two names are equal
	// or a name is empty or too long.
	[[nodiscard]] inline bool PrepareArchiveEntries(Array<ArchiveEntryInfo>& entries, String& badName)
	{
		std::sort(entries.begin(), entries.end(),
			[](const ArchiveEntryInfo& a, const ArchiveEntryInfo& b) { return a.name < b.name; });

		for (size_t i = 0; i < entries.size(); ++i)
		{
			if (entries[i].name.isEmpty()
				|| entries[i].name.size() > detail::ArchiveMaxNameLength
				|| (i > 0 && entries[i].name == entries[i - 1].name))
			{
				badName = entries[i].name;
				return false;
			}
		}
		return true;
	}

	// Writes the header and the directory for prepared entries; their bytes must
	// follow in the same order. False when the writer did not take every byte.
	[[nodiscard]] inline bool WriteArchiveDirectory(IWriter& writer, const Array<ArchiveEntryInfo>& entries)
	{
		detail::ArchiveHeader header = {};
		std::memcpy(header.magic, detail::ArchiveMagic, sizeof(header.magic));
		header.version = detail::ArchiveVersion;
		header.entryCount = static_cast<uint32>(entries.size());

		uint64 offset = sizeof(detail::ArchiveHeader);
		for (const ArchiveEntryInfo& entry : entries)
		{
			offset += sizeof(detail::ArchiveRecord) + entry.name.size() * 2;
		}

		bool ok = writer.write(header);
		for (const ArchiveEntryInfo& entry : entries)
		{
			detail::ArchiveRecord record = {};
			record.nameLength = static_cast<uint32>(entry.name.size());
			record.size = entry.size;
			record.offset = offset;
			offset += entry.size;

			const size_t nameBytes = entry.name.size() * 2;
			ok = writer.write(record) && ok;
			ok = (writer.write(entry.name.data(), nameBytes) == nameBytes) && ok;
		}
		return ok;
	}
}

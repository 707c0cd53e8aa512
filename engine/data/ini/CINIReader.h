/*
 * Holds one parsed INI source behind INIReader: open fills "Section.key" entries, find searches
 * them, and close empties every field.
 */
#pragma once
#include <memory>
#include "engine/core/filemonitor/FileMonitor.h"
#include "engine/core/types/Optional.h"
#include "engine/data/ini/INIParser.h"
#include "engine/data/ini/INIReader.h"

namespace brx
{
	class INIReader::CINIReader
	{
	public:
		bool open(const String& path, bool monitor);

		bool open(const std::shared_ptr<IReader>& reader);

		void close();

		[[nodiscard]] bool isOpened() const noexcept { return m_opened; }

		[[nodiscard]] const String& path() const noexcept { return m_path; }

		// Null when the key is missing.
		[[nodiscard]] const String* find(const String& key) const;

	private:
		// Sorted by key after a successful parse, which find's binary search needs.
		Array<detail::INIEntry> m_entries;

		String m_path;

		Optional<String> m_fullPath;

		// Set only by a successful open.
		bool m_opened = false;

		FileMonitor m_monitor;
	};
}

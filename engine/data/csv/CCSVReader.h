/*
 * Holds the parsed table behind CSVReader: open reads every non-empty line through a TextReader
 * and keeps its fields in m_rows, so the text source is not kept. Queries index m_rows directly
 * and answer 0 or null when out of range; only file paths that are not resources get a
 * FileMonitor.
 */
#pragma once
#include <memory>
#include "engine/core/filemonitor/FileMonitor.h"
#include "engine/core/types/Optional.h"
#include "engine/data/csv/CSVReader.h"
#include "engine/data/text/TextReader.h"

namespace brx
{
	class CSVReader::CCSVReader
	{
	public:
		bool open(const String& path);

		bool open(const std::shared_ptr<IReader>& reader);

		void close();

		[[nodiscard]] bool isOpened() const noexcept { return m_opened; }

		[[nodiscard]] const String& path() const noexcept { return m_path; }

		[[nodiscard]] int32 rows() const noexcept { return static_cast<int32>(m_rows.size()); }

		[[nodiscard]] int32 columns(int32 row) const noexcept;

		// Null when out of range.
		[[nodiscard]] const String* item(int32 row, int32 column) const noexcept;

	private:
		Array<Array<String>> m_rows;

		String m_path;

		Optional<String> m_fullPath;

		bool m_opened = false;

		FileMonitor m_monitor;

		void load(TextReader& text);
	};
}

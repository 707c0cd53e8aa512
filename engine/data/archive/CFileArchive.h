/*
 * Holds the state behind FileArchive: the stream shared with its readers, a directory index built
 * by open, read by load and emptied by close, and a flag that is set only once the whole directory
 * was read.
 */
#pragma once
#include <memory>
#include <unordered_map>
#include <utility>
#include "engine/data/archive/FileArchive.h"

namespace brx
{
	class FileArchive::CFileArchive
	{
	public:
		CFileArchive() = default;

		CFileArchive(const CFileArchive&) = delete;

		CFileArchive& operator=(const CFileArchive&) = delete;

		bool open(const std::shared_ptr<IReader>& stream);

		[[nodiscard]] ArchivedFileReader load(const String& name) const;

		void close();

		[[nodiscard]] bool isOpened() const noexcept { return m_opened; }

	private:
		std::shared_ptr<IReader> m_stream;

		// Name as stored -> entry size and offset.
		std::unordered_map<String, std::pair<uint64, uint64>> m_index;

		// m_stream can be set while this is false, after open failed part way.
		bool m_opened = false;
	};
}

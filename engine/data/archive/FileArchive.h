#pragma once
#include <memory>
#include "engine/core/text/String.h"
#include "engine/data/archive/ArchivedFileReader.h"

namespace brx
{
	// A read-only engine archive ("BRXA") opened from a file or a FILE resource
	// ('/' and its id). Entries are found by name, compared in lower case.
	// Copies share one archive.
	class FileArchive
	{
	public:
		FileArchive();

		explicit FileArchive(const String& path);

		// Reads the header and the directory only. Failures are logged; false leaves
		// the archive not opened.
		bool open(const String& path);

		// The same over any stream, which the archive and its readers share.
		bool open(const std::shared_ptr<IReader>& stream);

		void close();

		[[nodiscard]] bool isOpened() const;

		// An empty reader when the archive is not opened, or, logged, when the name is missing.
		[[nodiscard]] ArchivedFileReader load(const String& name) const;

		// Copies of one archive share this, while another archive alive at the same time has its own.
		[[nodiscard]] const void* identity() const noexcept { return pImpl.get(); }

		class CFileArchive;

	private:
		std::shared_ptr<CFileArchive> pImpl;
	};
}

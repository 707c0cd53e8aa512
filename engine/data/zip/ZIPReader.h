#pragma once
#include <memory>
#include "engine/core/types/Array.h"
#include "engine/core/types/Types.h"
#include "engine/core/text/String.h"
#include "engine/data/io/IReader.h"

namespace brx
{
	// Reads a ZIP archive from a file, an embedded FILE resource or a reader, and extracts
	// entries to files. Copies share one archive. Entries are only ever written inside the
	// target folder: a name holding ".." or an absolute path is refused and logged.
	class ZIPReader
	{
	public:
		ZIPReader();

		explicit ZIPReader(const String& path);

		~ZIPReader();

		// A resource path ("/<id>") is read through memory; any other path from the file.
		bool open(const String& path);

		// Takes the reader's bytes from its current position into memory.
		bool open(const IReader& reader);

		void close();

		[[nodiscard]] bool isOpened() const;

		// The file path, or "(ByteArray)" when opened from a reader; empty when closed.
		[[nodiscard]] String archiveName() const;

		[[nodiscard]] size_t entryCount() const;

		// In the archive's own order.
		[[nodiscard]] const Array<String>& entryNames() const;

		// Extracts one entry into directory, under name or, when name is empty, its own name.
		bool extract(uint32 index, const String& directory, const String& name = String());

		// Extracts every entry into directory (the working directory when empty);
		// false when any entry was refused or could not be written.
		bool extractAll(const String& directory);

		class CZIPReader;

	private:
		std::shared_ptr<CZIPReader> pImpl;
	};
}

/*
 * Forwards each FileArchive call to one CFileArchive held by shared pointer. A path is opened
 * through a BinaryReader, so resource paths work the same as files.
 */
#include "engine/data/archive/FileArchive.h"
#include "engine/data/archive/CFileArchive.h"
#include "engine/data/binary/BinaryReader.h"

namespace brx
{
	FileArchive::FileArchive()
		: pImpl(std::make_shared<CFileArchive>()) {}

	FileArchive::FileArchive(const String& path)
		: FileArchive()
	{
		// A failure is logged inside open; callers check isOpened().
		open(path);
	}

	bool FileArchive::open(const String& path)
	{
		return pImpl->open(std::make_shared<BinaryReader>(path));
	}

	bool FileArchive::open(const std::shared_ptr<IReader>& stream)
	{
		return pImpl->open(stream);
	}

	void FileArchive::close()
	{
		pImpl->close();
	}

	bool FileArchive::isOpened() const
	{
		return pImpl->isOpened();
	}

	ArchivedFileReader FileArchive::load(const String& name) const
	{
		return pImpl->load(name);
	}
}

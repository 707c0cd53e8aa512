#pragma once
#include <algorithm>
#include "engine/data/binary/BinaryReader.h"
#include "engine/data/binary/BinaryWriter.h"
#include "engine/data/filesystem/FileSystem.h"
#include "tools/packer/ArchiveLayout.h"

// Packs a folder into an engine archive. Entry names are the folder's own name
// followed by each file's path inside it, in lower case: packing
// ".../engine_textures" gives "engine_textures/circle128.png". Header-only so the
// tests pack their fixtures with the packer's own code.
namespace brx::packer
{
	namespace internal
	{
		struct SourceFile
		{
			String path;

			ArchiveEntryInfo info;
		};

		inline void CollectFiles(const String& folder, const String& namePrefix, Array<SourceFile>& files)
		{
			for (const String& path : FileSystem::DirectoryContents(folder))
			{
				const String relative = namePrefix + String(path.substr(folder.size()));
				if (path.endsWith(L"/"))
				{
					CollectFiles(path, relative, files);
				}
				else
				{
					files.push_back({ path, { ArchiveEntryName(relative), static_cast<uint64>(FileSystem::FileSize(path)) } });
				}
			}
		}

		// The files in the order of the prepared entries.
		inline bool WriteArchive(const String& outputPath, const Array<SourceFile>& files,
			const Array<ArchiveEntryInfo>& entries, String& error)
		{
			BinaryWriter writer(outputPath, OpenMode::Trunc);
			if (!writer.isOpened())
			{
				error = L"cannot create " + outputPath;
				return false;
			}

			if (!WriteArchiveDirectory(writer, entries))
			{
				error = L"cannot write the directory to " + outputPath;
				return false;
			}

			for (const SourceFile& file : files)
			{
				BinaryReader reader(file.path);
				const ByteArray data = reader.readAll();
				// A file that changed size since it was listed would shift every offset.
				if (!reader.isOpened() || static_cast<uint64>(data.size()) != file.info.size)
				{
					error = L"cannot read " + file.path;
					return false;
				}

				if (data.size() > 0
					&& writer.write(data.data(), static_cast<size_t>(data.size())) != static_cast<size_t>(data.size()))
				{
					error = L"cannot write " + file.path + L" to " + outputPath;
					return false;
				}
			}

			if (!writer.close())
			{
				error = L"cannot finish " + outputPath;
				return false;
			}
			return true;
		}
	}

	// False with a message in error when the folder cannot be read, two names are
	// equal in lower case or the archive cannot be written; no archive is left then.
	[[nodiscard]] inline bool PackFolder(const String& sourceFolder, const String& outputPath, String& error)
	{
		const String source = FileSystem::FullPath(sourceFolder);
		if (!FileSystem::IsDirectory(source) || !source.endsWith(L"/"))
		{
			error = L"not a folder: " + sourceFolder;
			return false;
		}

		Array<internal::SourceFile> files;
		internal::CollectFiles(source, FileSystem::FileName(source) + L"/", files);
		std::sort(files.begin(), files.end(),
			[](const internal::SourceFile& a, const internal::SourceFile& b) { return a.info.name < b.info.name; });

		Array<ArchiveEntryInfo> entries;
		for (const internal::SourceFile& file : files)
		{
			entries.push_back(file.info);
		}

		String badName;
		if (!PrepareArchiveEntries(entries, badName))
		{
			error = L"bad or duplicate entry name (names are compared in lower case): \"" + badName + L"\"";
			return false;
		}

		if (!internal::WriteArchive(outputPath, files, entries, error))
		{
			FileSystem::Remove(outputPath, false);
			return false;
		}
		return true;
	}
}

/*
 * Opens a ZIP archive with libzip, either straight from a file or from bytes copied out of a
 * reader, reads every entry name once at open time, and writes entries out to disk. Each public
 * ZIPReader method forwards to one shared CZIPReader, which owns the zip_t handle, the copied
 * bytes, the display name and the widened entry names. Both extract and extractAll check the name
 * with IsContainedName first, log and refuse names that leave the target folder, and create parent
 * folders. They then stream the entry through a BinaryWriter in fixed-size chunks. A name ending
 * in '/' becomes a folder instead of a file.
 */
#include "engine/data/zip/ZIPReader.h"
#include <algorithm>
#include <memory>
#include <zip.h>
#include "engine/core/logger/Logger.h"
#include "engine/core/text/CharacterSet.h"
#include "engine/data/binary/BinaryReader.h"
#include "engine/data/binary/BinaryWriter.h"
#include "engine/data/filesystem/FileSystem.h"

namespace brx
{
	namespace
	{
		// Names longer than this many bytes are cut, as a 512-byte name buffer would.
		constexpr size_t MaxEntryNameBytes = 511;

		// Bytes moved per zip_fread and write round in extractTo; one buffer of this size is
		// allocated for each extracted entry.
		constexpr size_t ExtractChunkSize = 65536;

		// An entry name must stay below the folder it is extracted into: no absolute
		// path, no drive or stream colon, and no ".." step.
		[[nodiscard]] bool IsContainedName(const String& name)
		{
			// An empty name is refused, and so is a name that starts with either separator, since
			// that is rooted.
			if (name.empty() || name.front() == L'/' || name.front() == L'\\')
			{
				return false;
			}
			// A colon covers both "C:" drive prefixes and ":stream" suffixes, wherever it appears.
			if (name.find(L':') != String::npos)
			{
				return false;
			}

			// Splits on either separator; using <= lets the empty part after a trailing separator
			// be visited before begin passes the end. For "a/../b" the part at 2..4 is exactly
			// ".." and the name is refused; "a/..b" passes, because its part "..b" is three
			// characters long.
			size_t begin = 0;
			while (begin <= name.size())
			{
				size_t end = name.find_first_of(L"/\\", begin);
				if (end == String::npos)
				{
					end = name.size();
				}
				if (name.compare(begin, end - begin, L"..") == 0)
				{
					return false;
				}
				begin = end + 1;
			}
			return true;
		}

		// Logs at Fail level with the archive's display name, so refusals from readers show
		// "(ByteArray)".
		void ReportOutsideName(const String& archive, const String& name)
		{
			Logger::Write(LogLevel::Fail, L"ZIPReader \"" + archive + L"\": エントリ \"" + name
				+ L"\" は展開先のフォルダの外を指しているため、展開しません。");
		}

		// An empty directory stays empty, so the target is the bare entry name, relative to the
		// working directory. Only '/' counts as already present: "out" becomes "out/", and "out\"
		// becomes "out\/".
		[[nodiscard]] String WithTrailingSlash(const String& directory)
		{
			if (directory.empty() || directory.back() == L'/')
			{
				return directory;
			}
			return directory + L'/';
		}
	}

	// Not copyable; ZIPReader copies share one instance through the shared_ptr. The fields are
	// public so that ZIPReader's methods can read them directly.
	class ZIPReader::CZIPReader
	{
	public:
		CZIPReader() = default;

		CZIPReader(const CZIPReader&) = delete;

		CZIPReader& operator=(const CZIPReader&) = delete;

		~CZIPReader()
		{
			close();
		}

		// Closing first means a failed open leaves the reader closed rather than still showing the
		// previous archive.
		bool openFile(const String& path)
		{
			close();

			zip_error_t error;
			zip_error_init(&error);
			// Start 0 and length -1 take the whole file.
			zip_source_t* const source = zip_source_win32w_create(path.c_str(), 0, -1, &error);
			if (!source)
			{
				zip_error_fini(&error);
				return false;
			}
			if (!openSource(source, error))
			{
				return false;
			}
			// The name is set only once the archive has opened.
			m_name = path;
			return true;
		}

		bool openReader(const IReader& reader)
		{
			close();

			// The archive is taken from the reader's current position to its end.
			const int64 size = reader.size() - reader.getPos();
			if (size <= 0)
			{
				return false;
			}
			m_bytes.assign(static_cast<size_t>(size), 0);
			// With lookahead the reader's position stays put; otherwise the read advances it past
			// the archive.
			const int64 read = reader.supportsLookahead() ? reader.lookahead(m_bytes.data(), size)
														  : const_cast<IReader&>(reader).read(m_bytes.data(), size);
			// A short read leaves the archive's own checks to find what is missing.
			if (read <= 0)
			{
				// Swapping with an empty array frees the capacity as well as the contents.
				Array<uint8>().swap(m_bytes);
				return false;
			}
			// Trims to the bytes actually read; min keeps a reader that reports more than was
			// asked from growing the array.
			m_bytes.resize(static_cast<size_t>(std::min(read, size)));

			zip_error_t error;
			zip_error_init(&error);
			// With freep 0 libzip does not own the bytes, so m_bytes must stay alive and unchanged
			// until close discards the archive.
			zip_source_t* const source = zip_source_buffer_create(m_bytes.data(), m_bytes.size(), 0, &error);
			if (!source)
			{
				zip_error_fini(&error);
				Array<uint8>().swap(m_bytes);
				return false;
			}
			if (!openSource(source, error))
			{
				Array<uint8>().swap(m_bytes);
				return false;
			}
			m_name = L"(ByteArray)";
			return true;
		}

		// Does nothing when no archive is open, so the open paths clear m_bytes themselves when
		// they fail.
		void close()
		{
			if (!m_archive)
			{
				return;
			}
			zip_discard(m_archive);
			m_archive = nullptr;
			Array<uint8>().swap(m_bytes);
			m_name.clear();
			m_entries.clear();
		}

		[[nodiscard]] bool isOpened() const noexcept
		{
			return m_archive != nullptr;
		}

		// Unpacks an entry's data into target through an engine writer, so a failed write is seen.
		bool extractTo(const uint32 index, const String& target)
		{
			zip_file_t* const file = zip_fopen_index(m_archive, index, 0);
			if (!file)
			{
				return false;
			}

			BinaryWriter writer(target, OpenMode::Trunc);
			// A writer that did not open skips the loop, but the zip file and the writer are still
			// closed below.
			bool ok = writer.isOpened();
			const auto buffer = std::make_unique<uint8[]>(ExtractChunkSize);
			while (ok)
			{
				// A negative count is a read error; zero is the end of the entry.
				const zip_int64_t got = zip_fread(file, buffer.get(), ExtractChunkSize);
				if (got < 0)
				{
					ok = false;
				}
				if (got <= 0)
				{
					break;
				}
				ok = (writer.write(buffer.get(), static_cast<size_t>(got)) == static_cast<size_t>(got));
			}
			zip_fclose(file);

			// Close always runs and its result is joined in, so a failed final flush also makes
			// the call fail.
			const bool closed = writer.close();
			return ok && closed;
		}

		// Null means closed; isOpened and close rely on it.
		zip_t* m_archive = nullptr;

		// Indexed like the archive, so a position here is the libzip index passed to extractTo.
		Array<String> m_entries;

		String m_name;

		// The memory behind a buffer source; empty when the archive came from a file.
		Array<uint8> m_bytes;

	private:
		bool openSource(zip_source_t* source, zip_error_t& error)
		{
			// On success the archive takes the source; on failure the caller still owns it, hence
			// the free below.
			m_archive = zip_open_from_source(source, ZIP_RDONLY, &error);
			zip_error_fini(&error);
			if (!m_archive)
			{
				zip_source_free(source);
				return false;
			}

			const zip_int64_t count = zip_get_num_entries(m_archive, 0);
			for (zip_int64_t i = 0; i < count; ++i)
			{
				// Raw flag returns the stored bytes without libzip converting them. A null name
				// becomes empty, which extract refuses and extractAll skips; e.g. a 600-byte name
				// keeps its first 511 bytes before widening.
				const char* const raw = zip_get_name(m_archive, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW);
				std::string name = raw ? raw : "";
				if (name.size() > MaxEntryNameBytes)
				{
					name.resize(MaxEntryNameBytes);
				}
				m_entries.push_back(CharacterSet::Widen(name));
			}
			return true;
		}
	};

	// Always creates the implementation, so pImpl is never null.
	ZIPReader::ZIPReader()
		: pImpl(std::make_shared<CZIPReader>()) {}

	// The result of open is dropped; callers check isOpened.
	ZIPReader::ZIPReader(const String& path)
		: ZIPReader()
	{
		open(path);
	}

	ZIPReader::~ZIPReader() = default;

	bool ZIPReader::open(const String& path)
	{
		if (FileSystem::IsResource(path))
		{
			// The resource is copied into memory by open(reader), so the local reader can go out
			// of scope.
			const BinaryReader reader(path);
			return open(reader);
		}
		// A non-resource path that is empty or starts with '/' fails, closing any archive already
		// open.
		if (path.empty() || path.front() == L'/')
		{
			pImpl->close();
			return false;
		}
		return pImpl->openFile(path);
	}

	bool ZIPReader::open(const IReader& reader)
	{
		return pImpl->openReader(reader);
	}

	void ZIPReader::close()
	{
		pImpl->close();
	}

	bool ZIPReader::isOpened() const
	{
		return pImpl->isOpened();
	}

	String ZIPReader::archiveName() const
	{
		return pImpl->m_name;
	}

	size_t ZIPReader::entryCount() const
	{
		return pImpl->m_entries.size();
	}

	const Array<String>& ZIPReader::entryNames() const
	{
		return pImpl->m_entries;
	}

	bool ZIPReader::extract(const uint32 index, const String& directory, const String& name)
	{
		// An index past the entries, or an entry with an empty name, fails without logging.
		if (!pImpl->isOpened() || index >= pImpl->m_entries.size() || pImpl->m_entries[index].empty())
		{
			return false;
		}

		// A caller-supplied name is checked exactly as a stored one would be.
		const String& relative = name.empty() ? pImpl->m_entries[index] : name;
		if (!IsContainedName(relative))
		{
			ReportOutsideName(pImpl->m_name, relative);
			return false;
		}

		const String target = WithTrailingSlash(directory) + relative;
		if (target.back() == L'/')
		{
			return FileSystem::CreateDirectories(target);
		}

		// The result is not checked; a missing folder shows up as the writer failing to open.
		FileSystem::CreateParentDirectories(target);
		return pImpl->extractTo(index, target);
	}

	bool ZIPReader::extractAll(const String& directory)
	{
		if (!pImpl->isOpened())
		{
			return false;
		}

		// Stays empty when directory is empty, so targets are the bare entry names.
		String folder;
		if (!directory.empty())
		{
			FileSystem::CreateParentDirectories(directory);
			folder = WithTrailingSlash(FileSystem::FullPath(directory));
			if (!FileSystem::Exists(folder))
			{
				FileSystem::CreateDirectories(folder);
			}
		}

		bool allDone = true;
		const Array<String>& entries = pImpl->m_entries;
		// A failed entry does not stop the loop; allDone only records it.
		for (uint32 index = 0; index < entries.size(); ++index)
		{
			const String& entry = entries[index];
			if (entry.empty())
			{
				continue;
			}
			if (!IsContainedName(entry))
			{
				ReportOutsideName(pImpl->m_name, entry);
				allDone = false;
				continue;
			}

			const String target = folder + entry;
			const String parent = FileSystem::ParentPath(target);
			if (!parent.empty() && !FileSystem::Exists(parent))
			{
				FileSystem::CreateDirectories(parent);
			}

			if (target.back() == L'/')
			{
				// The work is placed before && allDone so that it still runs after an earlier
				// failure.
				allDone = FileSystem::CreateDirectories(target) && allDone;
			}
			else
			{
				allDone = pImpl->extractTo(index, target) && allDone;
			}
		}
		return allDone;
	}
}

#include "engine/core/filemonitor/CFileMonitor.h"
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <utility>
#include "engine/core/engine/BrixEngine.h"
#include "engine/core/logger/Logger.h"
#include "engine/core/profiler/IBrixProfiler.h"
#include "engine/data/filesystem/FileSystem.h"

namespace brx
{
	namespace
	{
		constexpr DWORD NotifyFilter = FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_DIR_NAME
			| FILE_NOTIFY_CHANGE_LAST_WRITE | FILE_NOTIFY_CHANGE_CREATION;

		[[nodiscard]] int32 ActionOf(const DWORD systemAction)
		{
			switch (systemAction)
			{
			case FILE_ACTION_REMOVED:
			case FILE_ACTION_RENAMED_OLD_NAME:
				return static_cast<int32>(FileAction::Removed);
			case FILE_ACTION_ADDED:
			case FILE_ACTION_MODIFIED:
			case FILE_ACTION_RENAMED_NEW_NAME:
				return static_cast<int32>(FileAction::Modified);
			default:
				return static_cast<int32>(FileAction::Other);
			}
		}

		[[nodiscard]] String WithSlashes(String text)
		{
			for (wchar_t& ch : text)
			{
				if (ch == L'\\')
				{
					ch = L'/';
				}
			}
			return text;
		}

		// The folder to watch for a file: its own folder, or, while that does not exist yet,
		// the nearest existing folder above it with its subtree. Never more than that: a
		// drive root under Wine is the whole host file system.
		[[nodiscard]] std::pair<String, bool> WatchFolderOf(const String& normalizedPath)
		{
			const String parent = FileSystem::ParentPath(normalizedPath);
			String folder = parent;
			while (!folder.empty() && !FileSystem::IsDirectory(folder))
			{
				folder = FileSystem::ParentPath(folder.substr(0, folder.size() - 1));
			}
			return { folder, folder != parent };
		}
	}

	DirectoryWatcher::SystemRead::SystemRead()
		: buffer(BufferSize)
	{
		// Manual reset: the event stays set once the read is done, for whoever waits or looks.
		overlapped.hEvent = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
	}

	DirectoryWatcher::SystemRead::~SystemRead()
	{
		if (overlapped.hEvent)
		{
			::CloseHandle(overlapped.hEvent);
		}
	}

	DirectoryWatcher::DirectoryWatcher(const String& folder, const bool subtree)
		: m_subtree(subtree)
	{
		if (folder.empty() || !FileSystem::IsDirectory(folder))
		{
			return;
		}
		m_read = std::make_unique<SystemRead>();
		m_backBuffer.resize(BufferSize);
		m_path = FileSystem::FullPath(folder);
		if (!m_path.empty() && m_path.back() != L'/')
		{
			m_path.push_back(L'/');
		}
		m_watching = open() && issueRead();
		if (!m_watching)
		{
			stop();
		}
	}

	DirectoryWatcher::~DirectoryWatcher()
	{
		stop();
	}

	bool DirectoryWatcher::open()
	{
		m_directory = ::CreateFileW(m_path.c_str(), FILE_LIST_DIRECTORY, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
			nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OVERLAPPED, nullptr);
		return m_directory != INVALID_HANDLE_VALUE;
	}

	bool DirectoryWatcher::issueRead()
	{
		if (!m_read || !m_read->overlapped.hEvent || m_directory == INVALID_HANDLE_VALUE)
		{
			return false;
		}
		::ResetEvent(m_read->overlapped.hEvent);
		m_pending = ::ReadDirectoryChangesW(m_directory, m_read->buffer.data(), BufferSize, m_subtree ? TRUE : FALSE,
			NotifyFilter, nullptr, &m_read->overlapped, nullptr) != FALSE;
		return m_pending;
	}

	bool DirectoryWatcher::waitForRead(const DWORD milliseconds) const
	{
		return ::WaitForSingleObject(m_read->overlapped.hEvent, milliseconds) == WAIT_OBJECT_0;
	}

	// Ends the watch so that the system holds nothing of it: the queued read is cancelled and
	// waited for before the handle and the buffers go.
	void DirectoryWatcher::stop()
	{
		constexpr DWORD Wait = 1000;
		if (m_pending)
		{
			m_pending = false;
			::CancelIoEx(m_directory, &m_read->overlapped);
			if (!waitForRead(Wait))
			{
				// Closing the last handle ends every read on it.
				::CloseHandle(m_directory);
				m_directory = INVALID_HANDLE_VALUE;
				if (!waitForRead(Wait))
				{
					// The system may still write to the buffer: it is left to it rather than
					// freed under it.
					static_cast<void>(m_read.release());
				}
			}
		}
		if (m_directory != INVALID_HANDLE_VALUE)
		{
			::CloseHandle(m_directory);
			m_directory = INVALID_HANDLE_VALUE;
		}
	}

	void DirectoryWatcher::poll()
	{
		// A read queued while the system holds more changes finishes at once: those are taken
		// too, so one frame sees everything reported so far, in order. Bounded, as a busy
		// folder never runs dry.
		for (int32 reads = 0; reads < 16 && m_pending && waitForRead(0); ++reads)
		{
			DWORD bytes = 0;
			const DWORD error = ::GetOverlappedResult(m_directory, &m_read->overlapped, &bytes, FALSE) ? ERROR_SUCCESS : ::GetLastError();
			if (error == ERROR_IO_INCOMPLETE)
			{
				return;
			}
			m_pending = false;
			onReadDone(error, bytes);
		}
	}

	void DirectoryWatcher::onReadDone(const DWORD error, const DWORD bytes)
	{
		if (error == ERROR_OPERATION_ABORTED)
		{
			// Not by stop, which takes its own reads: the thread that queued the read has
			// ended, and the system cancels a thread's reads with it. The changes since are
			// kept by the directory handle for the next read.
			if (!issueRead())
			{
				m_lost = true;
			}
			return;
		}
		if (bytes == 0)
		{
			// The system's buffer overflowed and the changes are gone: the watched files may
			// have changed in any way, and the watch must go on. It is restarted from the
			// frame's update.
			m_lost = true;
			return;
		}
		if (m_pending)
		{
			// Reproduced by hand while the real read is still queued: its buffer is the system's.
			return;
		}
		m_read->buffer.swap(m_backBuffer);
		if (!issueRead())
		{
			m_lost = true;
			return;
		}
		parse(bytes);
	}

	void DirectoryWatcher::parse(const DWORD bytes)
	{
		const size_t end = std::min<size_t>(bytes, m_backBuffer.size());
		size_t offset = 0;
		while (offset + offsetof(FILE_NOTIFY_INFORMATION, FileName) <= end)
		{
			FILE_NOTIFY_INFORMATION record;
			std::memcpy(&record, m_backBuffer.data() + offset, offsetof(FILE_NOTIFY_INFORMATION, FileName));
			const size_t nameOffset = offset + offsetof(FILE_NOTIFY_INFORMATION, FileName);
			const size_t nameLength = std::min<size_t>(record.FileNameLength, end - nameOffset) / sizeof(wchar_t);
			String name(nameLength, L'\0');
			std::memcpy(name.data(), m_backBuffer.data() + nameOffset, nameLength * sizeof(wchar_t));
			m_changes.push_back(FileChange{ (m_path + WithSlashes(std::move(name))).lowercased(), ActionOf(record.Action) });
			if (record.NextEntryOffset == 0)
			{
				break;
			}
			offset += record.NextEntryOffset;
		}
	}

	Array<FileChange> DirectoryWatcher::takeChanges()
	{
		Array<FileChange> changes;
		changes.swap(m_changes);
		return changes;
	}

	bool DirectoryWatcher::takeLostChanges()
	{
		if (!m_lost)
		{
			return false;
		}
		m_lost = false;
		stop();
		if (!m_read)
		{
			m_read = std::make_unique<SystemRead>();
		}
		m_watching = open() && issueRead();
		if (!m_watching)
		{
			stop();
		}
		return true;
	}

	CFileMonitor::CFileMonitor()
		: m_monitors(L"FileMonitor") {}

	CFileMonitor::~CFileMonitor()
	{
		m_monitors.clear();
		std::unordered_map<String, FolderEntry> folders;
		{
			const std::lock_guard lock(m_mutex);
			folders.swap(m_folders);
		}
	}

	bool CFileMonitor::init()
	{
		m_monitors.setNullData(std::make_shared<FileMonitorData>());
		return true;
	}

	uint32 CFileMonitor::create(const String& path)
	{
		if (path.empty())
		{
			Logger::WriteLiteral(LogLevel::Fail, L"CFileMonitor: ファイル名が空文字列です");
			return 0;
		}
		if (FileSystem::IsResource(path))
		{
			Logger::WriteLiteral(LogLevel::Fail, L"CFileMonitor: リソースはモニタリングできません");
			return 0;
		}
		if (!FileSystem::Exists(FileSystem::VolumePath(path)))
		{
			Logger::WriteLiteral(LogLevel::Fail, L"CFileMonitor: 存在しないボリュームパスです");
			return 0;
		}
		auto data = std::make_shared<FileMonitorData>();
		data->path = FileSystem::NormalizedPath(path);
		const auto [folder, subtree] = WatchFolderOf(data->path);
		// One folder can be watched alone or with its subtree; the two are separate watches.
		data->folder = folder.lowercased() + (subtree ? L"*" : L"");
		{
			const std::lock_guard lock(m_mutex);
			auto [it, added] = m_folders.try_emplace(data->folder);
			if (added)
			{
				it->second.watcher = std::make_unique<DirectoryWatcher>(folder, subtree);
			}
			++it->second.paths[data->path].count;
		}
		const uint32 id = m_monitors.add(data);
		if (id == 0)
		{
			std::unique_ptr<DirectoryWatcher> ended;
			{
				const std::lock_guard lock(m_mutex);
				ended = unregister(data->folder, data->path);
			}
		}
		return id;
	}

	std::unique_ptr<DirectoryWatcher> CFileMonitor::unregister(const String& folder, const String& path)
	{
		const auto entry = m_folders.find(folder);
		if (entry == m_folders.end())
		{
			return nullptr;
		}
		auto& paths = entry->second.paths;
		if (const auto pathEntry = paths.find(path); pathEntry != paths.end() && --pathEntry->second.count == 0)
		{
			paths.erase(pathEntry);
		}
		if (!paths.empty())
		{
			return nullptr;
		}
		std::unique_ptr<DirectoryWatcher> watcher = std::move(entry->second.watcher);
		m_folders.erase(entry);
		return watcher;
	}

	void CFileMonitor::release(const uint32 id)
	{
		if (id == 0)
		{
			return;
		}
		const auto data = m_monitors.get(id);
		if (!data)
		{
			return;
		}
		std::unique_ptr<DirectoryWatcher> ended;
		{
			const std::lock_guard lock(m_mutex);
			ended = unregister(data->folder, data->path);
		}
		// Ends within the release: the folder's handle is closed when this returns.
		ended.reset();
		m_monitors.erase(id);
		if (BrixEngine::Exists() && BrixEngine::GetProfiler())
		{
			BrixEngine::GetProfiler()->reportAssetRelease();
		}
	}

	bool CFileMonitor::update()
	{
		const std::lock_guard lock(m_mutex);
		for (auto& [name, folder] : m_folders)
		{
			folder.watcher->poll();
			if (folder.watcher->takeLostChanges())
			{
				for (auto& [path, entry] : folder.paths)
				{
					entry.action = static_cast<int32>(FileAction::Modified);
				}
			}
			for (const FileChange& change : folder.watcher->takeChanges())
			{
				if (const auto entry = folder.paths.find(change.path); entry != folder.paths.end())
				{
					entry->second.action = change.action;
				}
			}
		}
		return true;
	}

	CFileMonitor::PathEntry* CFileMonitor::entryOf(const uint32 id)
	{
		const auto data = m_monitors.get(id);
		if (!data || data->path.empty())
		{
			return nullptr;
		}
		const auto folder = m_folders.find(data->folder);
		if (folder == m_folders.end())
		{
			return nullptr;
		}
		const auto entry = folder->second.paths.find(data->path);
		return entry == folder->second.paths.end() ? nullptr : &entry->second;
	}

	bool CFileMonitor::peekChange(const uint32 id)
	{
		const std::lock_guard lock(m_mutex);
		const PathEntry* entry = entryOf(id);
		return entry && entry->action != static_cast<int32>(FileAction::None);
	}

	int32 CFileMonitor::retrieveChange(const uint32 id)
	{
		const std::lock_guard lock(m_mutex);
		PathEntry* entry = entryOf(id);
		if (!entry)
		{
			return 0;
		}
		return std::exchange(entry->action, static_cast<int32>(FileAction::None));
	}

	String CFileMonitor::getPath(const uint32 id)
	{
		const auto data = m_monitors.get(id);
		return data ? data->path : String();
	}

	size_t CFileMonitor::watchCount()
	{
		const std::lock_guard lock(m_mutex);
		return m_folders.size();
	}

	DirectoryWatcher* CFileMonitor::watcherOf(const uint32 id)
	{
		const auto data = m_monitors.get(id);
		if (!data || data->folder.empty())
		{
			return nullptr;
		}
		const std::lock_guard lock(m_mutex);
		const auto folder = m_folders.find(data->folder);
		return folder == m_folders.end() ? nullptr : folder->second.watcher.get();
	}
}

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

	DirectoryWatcher::DirectoryWatcher(const String& folder, const bool subtree)
		: m_subtree(subtree)
	{
		if (folder.empty() || !FileSystem::IsDirectory(folder))
		{
			return;
		}
		m_buffer.resize(BufferSize);
		m_backBuffer.resize(BufferSize);
		m_path = FileSystem::FullPath(folder);
		if (!m_path.empty() && m_path.back() != L'/')
		{
			m_path.push_back(L'/');
		}
		// Completion routines get only the OVERLAPPED; its event member carries the watcher.
		m_overlapped.hEvent = this;
		if (open() && issueRead())
		{
			m_watching = true;
		}
		else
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
		m_pending = ::ReadDirectoryChangesW(m_directory, m_buffer.data(), BufferSize, m_subtree ? TRUE : FALSE,
			NotifyFilter, nullptr, &m_overlapped, &DirectoryWatcher::Completion) != FALSE;
		return m_pending;
	}

	// Cancels the queued read and lets its completion run before the handle and buffers go.
	void DirectoryWatcher::stop()
	{
		if (m_directory == INVALID_HANDLE_VALUE)
		{
			return;
		}
		if (m_pending)
		{
			::CancelIoEx(m_directory, &m_overlapped);
			const DWORD start = ::GetTickCount();
			while (m_pending && ::GetTickCount() - start < 1000)
			{
				::SleepEx(10, TRUE);
			}
		}
		::CloseHandle(m_directory);
		m_directory = INVALID_HANDLE_VALUE;
		m_pending = false;
	}

	void CALLBACK DirectoryWatcher::Completion(const DWORD error, const DWORD bytes, const LPOVERLAPPED overlapped)
	{
		auto* watcher = static_cast<DirectoryWatcher*>(overlapped->hEvent);
		watcher->m_pending = false;
		watcher->onReadDone(error, bytes);
	}

	void DirectoryWatcher::onReadDone(const DWORD error, const DWORD bytes)
	{
		if (error == ERROR_OPERATION_ABORTED)
		{
			return;
		}
		if (bytes == 0)
		{
			// The system's buffer overflowed and the changes are gone: the watched files may
			// have changed in any way, and the watch must go on. It is restarted from the
			// frame's update, outside this routine.
			Logger::Write(LogLevel::Warning, L"CFileMonitor: " + m_path + L" の変更通知が失われました。監視を再開します。");
			const std::lock_guard lock(m_mutex);
			m_lost = true;
			m_restartWanted = true;
			return;
		}
		if (error != ERROR_IO_INCOMPLETE)
		{
			m_buffer.swap(m_backBuffer);
		}
		if (!issueRead())
		{
			Logger::Write(LogLevel::Warning, L"CFileMonitor: " + m_path + L" の監視を継続できませんでした。監視を再開します。");
			const std::lock_guard lock(m_mutex);
			m_lost = true;
			m_restartWanted = true;
			return;
		}
		parse();
	}

	void DirectoryWatcher::parse()
	{
		const std::lock_guard lock(m_mutex);
		size_t offset = 0;
		while (offset + sizeof(FILE_NOTIFY_INFORMATION) <= m_backBuffer.size())
		{
			FILE_NOTIFY_INFORMATION record;
			std::memcpy(&record, m_backBuffer.data() + offset, sizeof(record));
			const size_t nameOffset = offset + offsetof(FILE_NOTIFY_INFORMATION, FileName);
			const size_t nameLength = std::min<size_t>(record.FileNameLength, m_backBuffer.size() - nameOffset) / sizeof(wchar_t);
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
		const std::lock_guard lock(m_mutex);
		Array<FileChange> changes;
		changes.swap(m_changes);
		return changes;
	}

	bool DirectoryWatcher::takeLostChanges()
	{
		bool restart = false;
		{
			const std::lock_guard lock(m_mutex);
			if (!m_lost)
			{
				return false;
			}
			m_lost = false;
			restart = m_restartWanted;
			m_restartWanted = false;
		}
		if (restart)
		{
			stop();
			m_watching = open() && issueRead();
			if (!m_watching)
			{
				Logger::Write(LogLevel::Fail, L"CFileMonitor: " + m_path + L" の監視を再開できませんでした。");
				stop();
			}
		}
		return true;
	}

	CFileMonitor::CFileMonitor()
		: m_monitors(L"FileMonitor") {}

	CFileMonitor::~CFileMonitor()
	{
		m_monitors.clear();
		m_folders.clear();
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
		auto [it, added] = m_folders.try_emplace(data->folder);
		if (added)
		{
			it->second.watcher = std::make_unique<DirectoryWatcher>(folder, subtree);
		}
		++it->second.paths[data->path].count;
		const uint32 id = m_monitors.add(data);
		if (id == 0)
		{
			auto& paths = it->second.paths;
			if (--paths[data->path].count == 0)
			{
				paths.erase(data->path);
				if (paths.empty())
				{
					m_folders.erase(it);
				}
			}
		}
		return id;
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
		if (const auto folder = m_folders.find(data->folder); folder != m_folders.end())
		{
			auto& paths = folder->second.paths;
			if (const auto entry = paths.find(data->path); entry != paths.end() && --entry->second.count == 0)
			{
				paths.erase(entry);
				if (paths.empty())
				{
					m_folders.erase(folder);
				}
			}
		}
		m_monitors.erase(id);
		if (BrixEngine::Exists() && BrixEngine::GetProfiler())
		{
			BrixEngine::GetProfiler()->reportAssetRelease();
		}
	}

	bool CFileMonitor::update()
	{
		::SleepEx(0, TRUE);
		for (auto& [name, folder] : m_folders)
		{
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
		const PathEntry* entry = entryOf(id);
		return entry && entry->action != static_cast<int32>(FileAction::None);
	}

	int32 CFileMonitor::retrieveChange(const uint32 id)
	{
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

	DirectoryWatcher* CFileMonitor::watcherOf(const uint32 id)
	{
		const auto data = m_monitors.get(id);
		if (!data || data->folder.empty())
		{
			return nullptr;
		}
		const auto folder = m_folders.find(data->folder);
		return folder == m_folders.end() ? nullptr : folder->second.watcher.get();
	}
}

#pragma once
#include <memory>
#include <mutex>
#include <unordered_map>
#include <windows.h>
#include "engine/core/filemonitor/IBrixFileMonitor.h"
#include "engine/core/handle/HandleManager.h"
#include "engine/core/types/Array.h"

namespace brx
{
	struct FileMonitorData
	{
		// The folder whose watch reports this file: lower-cased, '/' separators.
		String folder;

		// NormalizedPath of the file.
		String path;
	};

	struct FileChange
	{
		// Full path, lower-cased, '/' separators.
		String path;

		int32 action = 0;
	};

	// One overlapped directory-change read with a completion routine; the routine runs
	// on the thread that issued the read, inside an alertable wait.
	class DirectoryWatcher
	{
	public:
		// folder ends with '/'. A folder that cannot be opened gives a watcher that reports nothing.
		DirectoryWatcher(const String& folder, bool subtree);

		DirectoryWatcher(const DirectoryWatcher&) = delete;

		DirectoryWatcher& operator=(const DirectoryWatcher&) = delete;

		~DirectoryWatcher();

		// The changes collected since the last call.
		[[nodiscard]] Array<FileChange> takeChanges();

		// True once after changes were lost (overflow or a failed re-read); the watch has
		// been restarted by then when the folder can still be opened.
		bool takeLostChanges();

		[[nodiscard]] bool isWatching() const noexcept { return m_watching; }

		// What the completion routine does once its read is done; public so that a lost
		// read can be reproduced.
		void onReadDone(DWORD error, DWORD bytes);

		static constexpr DWORD BufferSize = 0x40000;

	private:
		String m_path;

		bool m_subtree = false;

		HANDLE m_directory = INVALID_HANDLE_VALUE;

		Array<uint8> m_buffer;

		Array<uint8> m_backBuffer;

		OVERLAPPED m_overlapped{};

		std::mutex m_mutex;

		Array<FileChange> m_changes;

		bool m_watching = false;

		// A read is queued and its completion has not run yet.
		bool m_pending = false;

		bool m_lost = false;

		bool m_restartWanted = false;

		bool open();

		bool issueRead();

		void stop();

		void parse();

		static void CALLBACK Completion(DWORD error, DWORD bytes, LPOVERLAPPED overlapped);
	};

	class CFileMonitor final : public IBrixFileMonitor
	{
	public:
		CFileMonitor();

		~CFileMonitor() override;

		bool init() override;

		[[nodiscard]] uint32 create(const String& path) override;

		void release(uint32 id) override;

		bool update() override;

		[[nodiscard]] bool peekChange(uint32 id) override;

		[[nodiscard]] int32 retrieveChange(uint32 id) override;

		[[nodiscard]] String getPath(uint32 id) override;

		// The number of directory watches open now.
		[[nodiscard]] size_t watchCount() const noexcept { return m_folders.size(); }

		// The watcher that reports the id's file; null for the null monitor.
		[[nodiscard]] DirectoryWatcher* watcherOf(uint32 id);

	private:
		struct PathEntry
		{
			int32 count = 0;

			int32 action = 0;
		};

		struct FolderEntry
		{
			std::unique_ptr<DirectoryWatcher> watcher;

			std::unordered_map<String, PathEntry> paths;
		};

		HandleManager<FileMonitorData> m_monitors;

		std::unordered_map<String, FolderEntry> m_folders;

		[[nodiscard]] PathEntry* entryOf(uint32 id);
	};
}

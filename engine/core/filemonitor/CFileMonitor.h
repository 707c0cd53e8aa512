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

	// One overlapped directory-change read that signals an event when the system is done
	// with it. No completion routine runs anywhere, so the watch can end on any thread: it
	// cancels the read and waits for the event before the buffers go. Not locked: the file
	// monitor uses each watcher under its own lock.
	class DirectoryWatcher
	{
	public:
		// folder ends with '/'. A folder that cannot be opened gives a watcher that reports nothing.
		DirectoryWatcher(const String& folder, bool subtree);

		DirectoryWatcher(const DirectoryWatcher&) = delete;

		DirectoryWatcher& operator=(const DirectoryWatcher&) = delete;

		// Blocks until the system has finished the queued read (it is cancelled first).
		~DirectoryWatcher();

		// Takes a read the system has finished: its changes are collected and the next read is
		// queued. Once a frame.
		void poll();

		// The changes collected since the last call.
		[[nodiscard]] Array<FileChange> takeChanges();

		// True once after changes were lost (overflow or a failed re-read); the watch has
		// been restarted by then when the folder can still be opened.
		bool takeLostChanges();

		[[nodiscard]] bool isWatching() const noexcept { return m_watching; }

		// What a finished read leads to; public so that a lost read can be reproduced.
		void onReadDone(DWORD error, DWORD bytes);

		static constexpr DWORD BufferSize = 0x40000;

	private:
		// What the system writes to while a read is queued: apart from the watcher, so that it
		// can be left to the system should a cancelled read never finish.
		struct SystemRead
		{
			SystemRead();

			~SystemRead();

			SystemRead(const SystemRead&) = delete;

			SystemRead& operator=(const SystemRead&) = delete;

			OVERLAPPED overlapped{};

			Array<uint8> buffer;
		};

		String m_path;

		bool m_subtree = false;

		HANDLE m_directory = INVALID_HANDLE_VALUE;

		std::unique_ptr<SystemRead> m_read;

		Array<uint8> m_backBuffer;

		Array<FileChange> m_changes;

		bool m_watching = false;

		// A read is queued and has not been taken yet.
		bool m_pending = false;

		// Changes were lost; the watch is restarted by takeLostChanges.
		bool m_lost = false;

		bool open();

		bool issueRead();

		// Blocks until the system has finished the queued read, at most that long.
		[[nodiscard]] bool waitForRead(DWORD milliseconds) const;

		void stop();

		void parse(DWORD bytes);
	};

	// Handles are dropped on any thread, so every operation takes m_mutex; a watch that ends
	// is destroyed outside it, as its end waits for the system.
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
		[[nodiscard]] size_t watchCount();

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

		std::mutex m_mutex;

		// Guarded by m_mutex.
		std::unordered_map<String, FolderEntry> m_folders;

		// Under m_mutex.
		[[nodiscard]] PathEntry* entryOf(uint32 id);

		// Under m_mutex: one monitor of the path less; the folder's watcher, when that was its
		// last path, for the caller to destroy outside the lock.
		[[nodiscard]] std::unique_ptr<DirectoryWatcher> unregister(const String& folder, const String& path);
	};
}

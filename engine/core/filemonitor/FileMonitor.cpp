/*
 * Gives each file watch a shared record holding the id that the engine's file monitor issued, and
 * forwards peek and retrieve to that monitor under that id. Copies share the record, and replacing
 * it drops only this copy's share. A single record with id 0 serves every monitor that has no
 * watch.
 */
#include "engine/core/filemonitor/FileMonitor.h"
#include "engine/core/engine/BrixEngine.h"
#include "engine/data/filesystem/FileSystem.h"

namespace brx
{
	namespace
	{
		// Built once and shared, so every null monitor points at the same id-0 record and close
		// makes no new record.
		[[nodiscard]] const std::shared_ptr<BrixHandle<FileMonitor::Kind>>& NullRecord()
		{
			static const auto record = BrixHandle<FileMonitor::Kind>::Make(0);
			return record;
		}
	}

	IBrixFileMonitor* FileMonitor::Kind::Owner()
	{
		return BrixEngine::GetFileMonitor();
	}

	FileMonitor::FileMonitor()
		: m_handle(NullRecord()) {}

	bool FileMonitor::open(const String& path)
	{
		IBrixFileMonitor* monitor = BrixEngine::Exists() ? BrixEngine::GetFileMonitor() : nullptr;
		if (!monitor)
		{
			// With no engine there is nothing to watch, so the monitor is left as it is and the
			// call still reports success.
			return true;
		}
		// Normalized paths are compared, so two spellings of the same file keep the existing watch
		// instead of making a new one.
		if (monitor->getPath(m_handle->id()) != FileSystem::NormalizedPath(path))
		{
			// A failed create returns 0, so the monitor then holds a fresh record of id 0 and no
			// longer keeps the old watch.
			m_handle = BrixHandle<Kind>::Make(monitor->create(path));
		}
		return true;
	}

	void FileMonitor::close()
	{
		m_handle = NullRecord();
	}

	bool FileMonitor::peekChange() const
	{
		if (m_handle->id() == 0 || !BrixEngine::Exists() || !BrixEngine::GetFileMonitor())
		{
			return false;
		}
		return BrixEngine::GetFileMonitor()->peekChange(m_handle->id());
	}

	int32 FileMonitor::retrieveChange() const
	{
		if (m_handle->id() == 0 || !BrixEngine::Exists() || !BrixEngine::GetFileMonitor())
		{
			return 0;
		}
		return BrixEngine::GetFileMonitor()->retrieveChange(m_handle->id());
	}

	uint32 FileMonitor::id() const noexcept
	{
		return m_handle->id();
	}
}

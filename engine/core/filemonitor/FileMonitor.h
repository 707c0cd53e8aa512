#pragma once
#include <memory>
#include "engine/core/filemonitor/IBrixFileMonitor.h"
#include "engine/core/handle/BrixHandle.h"

namespace brx
{
	// A watch on one file. Copies share the watch; the last copy ends it.
	class FileMonitor
	{
	public:
		// The null monitor, which never reports a change.
		FileMonitor();

		// Starts watching the path unless this monitor already watches it. Always true;
		// a path that cannot be watched leaves the null monitor.
		bool open(const String& path);

		void close();

		[[nodiscard]] bool peekChange() const;

		// A FileAction code; the change is cleared.
		int32 retrieveChange() const;

		[[nodiscard]] uint32 id() const noexcept;

		struct Kind
		{
			static IBrixFileMonitor* Owner();
		};

	private:
		std::shared_ptr<BrixHandle<Kind>> m_handle;
	};
}

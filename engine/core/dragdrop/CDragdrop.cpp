/*
 * Collects files dropped on the main window. The window procedure calls onDropFiles, which reads
 * the paths and drop point and then releases the drop. The game side polls hasNewFilePaths and
 * takes the paths with retrieveFilePaths. A mutex guards the path list and the drop point, which
 * both sides share.
 */
#include "engine/core/dragdrop/CDragdrop.h"
#include "engine/core/engine/BrixEngine.h"
#include "engine/core/window/IBrixWindow.h"
#include "engine/data/filesystem/FileSystem.h"

namespace brx
{
	namespace detail
	{
		Array<String> DroppedFilePaths(const HDROP drop)
		{
			Array<String> paths;
			// Passing index 0xFFFFFFFF asks for the number of files instead of a name.
			const UINT count = ::DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
			for (UINT i = 0; i < count; ++i)
			{
				// Sized by the name itself: a fixed buffer would cut long paths.
				const UINT length = ::DragQueryFileW(drop, i, nullptr, 0);
				String name(length + 1, L'\0');
				// The length query excludes the terminating NUL, so the buffer gets one extra
				// character. Resizing to the copied count then drops that NUL.
				name.resize(::DragQueryFileW(drop, i, name.data(), length + 1));
				if (!name.empty())
				{
					paths.push_back(FileSystem::FullPath(name));
				}
			}
			return paths;
		}
	}

	bool CDragdrop::init()
	{
		m_hWnd = BrixEngine::GetWindow()->getHandle();
		return true;
	}

	void CDragdrop::setAccept(const bool accept)
	{
		// Repeated calls with the same value do nothing.
		if (accept == m_accepting)
		{
			return;
		}
		m_accepting = accept;
		::DragAcceptFiles(m_hWnd, accept);
		if (!accept)
		{
			// Turning acceptance off discards paths that have not been retrieved yet.
			clear();
		}
	}

	bool CDragdrop::hasNewFilePaths()
	{
		std::lock_guard lock(m_mutex);
		return !m_filePaths.empty();
	}

	Array<String> CDragdrop::retrieveFilePaths()
	{
		std::lock_guard lock(m_mutex);
		Array<String> paths = std::move(m_filePaths);
		// A moved-from array is only valid, not empty, so it is cleared explicitly.
		m_filePaths.clear();
		return paths;
	}

	Point CDragdrop::getDropPos()
	{
		std::lock_guard lock(m_mutex);
		return m_dropPos;
	}

	void CDragdrop::onDropFiles(const HDROP drop)
	{
		// Both queries must come before DragFinish, which releases the drop handle.
		Array<String> paths = detail::DroppedFilePaths(drop);
		POINT point = {};
		::DragQueryPoint(drop, &point);
		::DragFinish(drop);

		std::lock_guard lock(m_mutex);
		// Each drop replaces the position but appends its paths. Several drops before a retrieve
		// therefore keep every path but only the last drop's point.
		m_dropPos = Point(static_cast<int32>(point.x), static_cast<int32>(point.y));
		m_filePaths.insert(m_filePaths.end(), std::make_move_iterator(paths.begin()), std::make_move_iterator(paths.end()));
	}

	void CDragdrop::clear()
	{
		std::lock_guard lock(m_mutex);
		m_filePaths.clear();
	}
}

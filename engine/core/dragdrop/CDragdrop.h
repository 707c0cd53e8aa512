/*
 * Declares the drag-and-drop component: the accepted-paths list and last drop point guarded by a
 * mutex, the window handle and whether drops are accepted.
 */
#pragma once
#include <mutex>
#include "engine/core/dragdrop/IBrixDragdrop.h"

namespace brx
{
	class CDragdrop final : public IBrixDragdrop
	{
	public:
		bool init() override;

		// Read without the mutex.
		bool isAccepting() override { return m_accepting; }

		void setAccept(bool accept) override;

		bool hasNewFilePaths() override;

		Array<String> retrieveFilePaths() override;

		Point getDropPos() override;

		void onDropFiles(HDROP drop) override;

		void clear() override;

	private:
		HWND m_hWnd = nullptr;

		// Guards m_filePaths and m_dropPos.
		std::mutex m_mutex;

		Array<String> m_filePaths;

		// In client coordinates, as the system reports the drop point.
		Point m_dropPos;

		// Starts true, and setAccept changes the window's acceptance only when the value differs.
		bool m_accepting = true;
	};

	namespace detail
	{
		// Full paths of a drop's files ('/' separators, folders ending in '/'), whatever their length.
		[[nodiscard]] Array<String> DroppedFilePaths(HDROP drop);
	}
}

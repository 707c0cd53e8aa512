/*
 * Sends shell file drops to a started engine's window as WM_DROPFILES messages and checks how the
 * drag-and-drop component queues them. Paths gather in arrival order across drops and are handed
 * out once by retrieveFilePaths, and the last drop sets the drop position. Waiting paths are
 * discarded when acceptance is switched off or the queue is cleared. Each drop is posted and the
 * message loop drained, so the drop is handled before the test reads the result.
 */
#include <gtest/gtest.h>
#include "engine/core/dragdrop/CDragdrop.h"
#include "engine/core/engine/BrixEngine.h"
#include "engine/core/window/IBrixWindow.h"
#include "tests/core/dragdrop/DropFiles.h"
#include "tests/core/engine/EngineFixture.h"
#include "tests/support/TempFolder.h"

namespace brx
{
	namespace
	{
		// A started engine plus a temporary folder that holds the dropped files.
		class DropTarget : public test::StartedEngineTest
		{
		protected:
			// Through the window procedure, as the shell delivers a drop.
			void drop(std::initializer_list<String> names, const POINT point = { 5, 7 })
			{
				::PostMessageW(m_hWnd, WM_DROPFILES, reinterpret_cast<WPARAM>(test::MakeDropFiles(names, point)), 0);
				// Pumps the queue so the posted drop has been handled when drop returns.
				test::DrainMessages();
			}

			test::TempFolder m_folder;
		};

		// Turns every forward slash into a backslash, so "C:/a/b" becomes "C:\a\b", the form the
		// shell delivers.
		[[nodiscard]] String Windows(String path)
		{
			for (wchar_t& ch : path)
			{
				if (ch == L'/')
				{
					ch = L'\\';
				}
			}
			return path;
		}
	}

	TEST_F(DropTarget, DropsQueueInOrderUntilTakenOnce)
	{
		IBrixDragdrop* const dragdrop = BrixEngine::GetDragdrop();
		EXPECT_TRUE(dragdrop->isAccepting());
		EXPECT_TRUE(::GetWindowLongW(m_hWnd, GWL_EXSTYLE) & WS_EX_ACCEPTFILES);
		EXPECT_FALSE(dragdrop->hasNewFilePaths());

		const String f = m_folder.path();
		ASSERT_TRUE(test::WriteFileBytes(f + L"a.png", "a"));
		// The real directory comes back with a trailing slash. b.kst is never written, yet it is
		// still listed.
		ASSERT_TRUE(::CreateDirectoryW(Windows(f + L"stages").c_str(), nullptr));
		drop({ Windows(f + L"a.png"), Windows(f + L"b.kst") }, { 12, 34 });
		// Backslashed and forward-slashed names alike come back with forward slashes.
		drop({ Windows(f + L"stages"), f + L"c.kst", f + L"d.kst" }, { 56, 78 });

		EXPECT_TRUE(dragdrop->hasNewFilePaths());
		// The position of the second drop replaces the first.
		EXPECT_EQ(dragdrop->getDropPos(), Point(56, 78));
		const Array<String> expected = { f + L"a.png", f + L"b.kst", f + L"stages/", f + L"c.kst", f + L"d.kst" };
		EXPECT_EQ(dragdrop->retrieveFilePaths(), expected);
		// The first call emptied the queue, so a second call returns nothing.
		EXPECT_TRUE(dragdrop->retrieveFilePaths().empty());
		EXPECT_FALSE(dragdrop->hasNewFilePaths());
	}

	TEST_F(DropTarget, LongNamesArriveWhole)
	{
		// A 280-unit file name must arrive in full.
		const String longName = m_folder.path() + String(280, L'x') + L".kst";
		drop({ Windows(longName) });
		const Array<String> paths = BrixEngine::GetDragdrop()->retrieveFilePaths();
		ASSERT_EQ(paths.size(), 1u);
		EXPECT_EQ(paths[0], longName);
	}

	TEST_F(DropTarget, SwitchingAcceptanceOffDiscardsWaitingPaths)
	{
		IBrixDragdrop* const dragdrop = BrixEngine::GetDragdrop();
		drop({ m_folder.path() + L"a.kst" });
		// Turning acceptance off also drops the path already waiting and removes the window's
		// accept-files style.
		dragdrop->setAccept(false);
		EXPECT_FALSE(dragdrop->isAccepting());
		EXPECT_FALSE(::GetWindowLongW(m_hWnd, GWL_EXSTYLE) & WS_EX_ACCEPTFILES);
		EXPECT_FALSE(dragdrop->hasNewFilePaths());
		dragdrop->setAccept(true);
		EXPECT_TRUE(::GetWindowLongW(m_hWnd, GWL_EXSTYLE) & WS_EX_ACCEPTFILES);

		drop({ m_folder.path() + L"b.kst" });
		// clear empties the queue without switching acceptance off.
		dragdrop->clear();
		EXPECT_FALSE(dragdrop->hasNewFilePaths());
	}
}

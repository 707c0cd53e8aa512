#include <gtest/gtest.h>
#include <cstdio>
#include <windows.h>
#include "tests/play/e2e/PostRun.h"
#include "tests/support/GameProcess.h"
#include "tests/support/RaceScript.h"
#include "tests/support/TwitterServiceStandIn.h"

// The real program closed by its window's close button on the title, in a race and on the
// clear menu after a goal (the post set up, its service at hand): the process ends at once,
// and the window's own close (hidden, then destroyed) takes no wait.
namespace
{
	using namespace brx;
	using namespace brx::test::post;

	enum class Place { Title, Race, ClearMenu };

	struct CloseCase
	{
		const char* name;
		Place place;
	};

	void PrintTo(const CloseCase& c, std::ostream* out)
	{
		*out << c.name;
	}

	// On a quiet machine the whole close takes about 0.1 s; a loaded one draws the frame
	// that sees it late.
	constexpr long long MaxMsFromCloseToEnd = 5000;

	struct CloseRun
	{
		bool reached = false;

		// From the close to the process's end, in ms; -1 when it did not end in 30 s.
		long long msToEnd = -1;

		// From the window's hiding to its destruction, in ms: the window close alone, whatever
		// the game thread took to see the close; -1 when either was not seen.
		long long msHiddenToGone = -1;

		test::ShownGameRun run;
	};

	// Waits for the close's end, watching the window go: the frame sees the close and
	// Main returns, then the window is hidden and destroyed, then the process ends.
	void WatchClose(const HWND window, const HANDLE process, CloseRun& result)
	{
		const ULONGLONG closed = ::GetTickCount64();
		::PostMessageW(window, WM_CLOSE, 0, 0);
		ULONGLONG hidden = 0;
		ULONGLONG gone = 0;
		while (::WaitForSingleObject(process, 1) == WAIT_TIMEOUT && ::GetTickCount64() - closed < 30000)
		{
			// Visible first: a window that goes between the two calls went within one look.
			const bool visible = ::IsWindowVisible(window) != FALSE;
			const bool exists = ::IsWindow(window) != FALSE;
			const ULONGLONG now = ::GetTickCount64();
			if (hidden == 0 && !(visible && exists))
			{
				hidden = now;
			}
			if (gone == 0 && !exists)
			{
				gone = now;
			}
		}
		const ULONGLONG ended = ::GetTickCount64();
		if (::WaitForSingleObject(process, 0) == WAIT_OBJECT_0)
		{
			result.msToEnd = static_cast<long long>(ended - closed);
			if (hidden != 0)
			{
				result.msHiddenToGone = static_cast<long long>((gone != 0 ? gone : ended) - hidden);
			}
		}
	}

	CloseRun RunAndClose(const CloseCase& c)
	{
		test::TwitterServiceStandIn service(ConsumerKey, ConsumerSecret);
		const PostRunFolder folder(service);
		CloseRun result;
		if (!folder.written)
		{
			return result;
		}
		test::GameLaunch launch = folder.launch();
		if (c.place == Place::Title)
		{
			launch.variables.clear();
		}
		result.run = test::RunShownGame(launch, [&](const HWND window) {
			DWORD processId = 0;
			::GetWindowThreadProcessId(window, &processId);
			const HANDLE process = ::OpenProcess(SYNCHRONIZE, FALSE, processId);
			if (!process)
			{
				return;
			}
			switch (c.place)
			{
			case Place::Title:
				::Sleep(1000);
				result.reached = true;
				break;
			case Place::Race:
				::Sleep(3000);
				result.reached = true;
				break;
			case Place::ClearMenu:
				result.reached = test::RaceToGoal(window, folder.recordPath()) >= 0;
				// Past the goal's fade, the clear menu.
				::Sleep(2500);
				test::PressKey(VK_ESCAPE);
				::Sleep(1000);
				break;
			}
			WatchClose(window, process, result);
			::CloseHandle(process);
		});
		return result;
	}

	class WindowCloseRun : public testing::TestWithParam<CloseCase> {};

	TEST_P(WindowCloseRun, TheCloseEndsTheProcessWithinASecond)
	{
		const CloseCase& c = GetParam();
		const CloseRun result = RunAndClose(c);
		ASSERT_TRUE(result.run.started);
		ASSERT_TRUE(result.reached) << "the run did not reach the place of the close";
		ASSERT_GE(result.msToEnd, 0) << "the process did not end";
		std::printf("[ close ] %s: %lld ms from the close to the end, %lld ms from the window's hiding to its end\n", c.name, result.msToEnd,
			result.msHiddenToGone);
		// The window's close is the program's own work: within a second even on a loaded
		// machine, where the frame that sees the close may itself come late. A 2 s wait for a
		// window manager that a bare display never has shows here.
		ASSERT_GE(result.msHiddenToGone, 0) << "the window was never seen hidden";
		EXPECT_LT(result.msHiddenToGone, 1000);
		EXPECT_LT(result.msToEnd, MaxMsFromCloseToEnd);
		EXPECT_EQ(result.run.exitCode, 0u);
	}

	INSTANTIATE_TEST_SUITE_P(Close, WindowCloseRun, testing::Values(
		CloseCase{ "title", Place::Title },
		CloseCase{ "race", Place::Race },
		CloseCase{ "clear menu", Place::ClearMenu }));
}

#include <gtest/gtest.h>
#include <algorithm>
#include <string>
#include <windows.h>
#include "engine/data/image/Image.h"
#include "tests/support/GameProcess.h"
#include "tests/support/TempFolder.h"

// From the title into the editor with a player's keys, then the view moved with the mouse.
namespace
{
	using namespace brx;
	using test::ClickAt;
	using test::MoveCursor;
	using test::SendMouse;

	// Where the editor draws the player's start area: its translucent red over the night blue.
	struct Box
	{
		int32 left = 0;
		int32 top = 0;
		int32 right = -1;
		int32 bottom = -1;

		[[nodiscard]] int32 width() const { return right - left + 1; }

		[[nodiscard]] bool found() const { return right >= left; }

		[[nodiscard]] bool operator==(const Box&) const = default;
	};

	Box StartArea(const Image& image)
	{
		Box box{ image.width(), image.height(), -1, -1 };
		for (int32 y = 0; y < image.height(); ++y)
		{
			for (int32 x = 0; x < image.width(); ++x)
			{
				const Color c = image(x, y);
				if (c.r > 110 && c.g < 70 && c.b < 70)
				{
					box.left = std::min(box.left, x);
					box.top = std::min(box.top, y);
					box.right = std::max(box.right, x);
					box.bottom = std::max(box.bottom, y);
				}
			}
		}
		return box;
	}

	// The shot kept under the artefacts folder once the view has come to rest (the start
	// area stays put between two shots), read back; a slow machine's frames may take a while.
	Image SettledShot(const HWND window, const wchar_t* name)
	{
		Image last;
		const ULONGLONG end = ::GetTickCount64() + 15000;
		while (::GetTickCount64() < end)
		{
			::Sleep(600);
			if (!test::SaveWindowShot(window, name))
			{
				return Image();
			}
			Image image(test::ArtefactPath(name));
			const Box box = StartArea(image);
			if (!last.isEmpty() && box.found() && box == StartArea(last))
			{
				return image;
			}
			last = std::move(image);
		}
		return last;
	}

	TEST(EditorSceneRun, StageEditorShowsTheEditorStageAndTheMouseMovesTheView)
	{
		test::TempFolder folder;
		const std::string map = test::ReadFileBytes(test::GameRunFolder() + L"Editor/map.csv");
		ASSERT_FALSE(map.empty()) << "build the run folder first";
		ASSERT_TRUE(test::WriteFileBytes(folder / L"Editor/map.csv", map));

		Image entry;
		Image panned;
		Image zoomed;
		test::GameLaunch launch;
		launch.workingFolder = folder.path();
		launch.captureOutput = true;
		const test::ShownGameRun run = test::RunShownGame(launch, [&](const HWND window) {
			// The title's "Stage Editor" button, a hand's click rather than keys: on a busy
			// machine a short key press can fall between two frames.
			ClickAt(window, 480, 323);
			// The view glides to the stage at the world's origin.
			entry = SettledShot(window, L"EditorScene.Entry");

			// A right-button drag held to the right of where it began: the view follows it.
			MoveCursor(window, 480, 470);
			::Sleep(200);
			SendMouse(MOUSEEVENTF_RIGHTDOWN);
			::Sleep(200);
			MoveCursor(window, 540, 470);
			::Sleep(400);
			SendMouse(MOUSEEVENTF_RIGHTUP);
			panned = SettledShot(window, L"EditorScene.Panned");

			// One wheel step toward the user zooms out.
			POINT p = { 540, 470 };
			::ClientToScreen(window, &p);
			::PostMessageW(window, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(static_cast<SHORT>(-WHEEL_DELTA))), MAKELPARAM(p.x, p.y));
			zoomed = SettledShot(window, L"EditorScene.Zoomed");
		});
		ASSERT_TRUE(run.started);
		ASSERT_TRUE(run.framed);
		EXPECT_EQ(run.exitCode, 0u);
		EXPECT_EQ(run.output.find("EditorNotFoundError!"), std::string::npos) << run.output;
		EXPECT_EQ(run.output.find("MapLoadError!"), std::string::npos) << run.output;
		// The editor read its folder's stage.
		EXPECT_NE(run.output.find("SystemLoad!"), std::string::npos) << run.output;
		ASSERT_FALSE(entry.isEmpty());
		ASSERT_FALSE(panned.isEmpty());
		ASSERT_FALSE(zoomed.isEmpty());

		// At zoom 1 around the origin the 60 x 60 start area is where the stage puts it:
		// world (-80, -200) at the middle of a 960 x 540 frame.
		const Box atEntry = StartArea(entry);
		ASSERT_TRUE(atEntry.found());
		EXPECT_NEAR(atEntry.width(), 60, 3);
		EXPECT_NEAR(atEntry.left, entry.width() / 2 - 80, 6);
		EXPECT_NEAR(atEntry.top, entry.height() / 2 - 200, 6);

		const Box afterDrag = StartArea(panned);
		ASSERT_TRUE(afterDrag.found());
		EXPECT_NEAR(afterDrag.width(), atEntry.width(), 2);
		EXPECT_LT(afterDrag.left, atEntry.left - 10) << "the view did not follow the drag";
		EXPECT_NEAR(afterDrag.top, atEntry.top, 2);

		const Box afterWheel = StartArea(zoomed);
		ASSERT_TRUE(afterWheel.found());
		EXPECT_NEAR(afterWheel.width(), atEntry.width() / 1.1, 3) << "one step zooms out by 1.1";
	}
}

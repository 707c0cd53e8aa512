#include <gtest/gtest.h>
#include <algorithm>
#include <cstdlib>
#include <string>
#include <windows.h>
#include "engine/data/image/Image.h"
#include "tests/support/GameProcess.h"
#include "tests/support/TempFolder.h"

// The editor's tools driven by a hand on the mouse: a wall placed, selected, moved and
// resized; a slope placed, turned and deleted.
namespace
{
	using namespace brx;
	using test::ClickAt;
	using test::MoveCursor;
	using test::SendMouse;

	// At zoom 1 around the world's origin, the origin is the middle of the 960 x 540 frame.
	constexpr int OriginX = 480;
	constexpr int OriginY = 270;

	constexpr int ScreenX(const int worldX) { return OriginX + worldX; }

	constexpr int ScreenY(const int worldY) { return OriginY + worldY; }

	// Everything the test places lies below this line, under the stage's own floor
	// (world y 0 to 40) and clear of the editor's windows.
	constexpr int FreeTop = ScreenY(60);

	struct Box
	{
		int32 left = 0;
		int32 top = 0;
		int32 right = -1;
		int32 bottom = -1;

		[[nodiscard]] bool found() const { return right >= left; }
	};

	std::ostream& operator<<(std::ostream& out, const Box& box)
	{
		return out << "(" << box.left << "," << box.top << ")-(" << box.right << "," << box.bottom << ")";
	}

	// Where the image differs from another shot within the area: the bounding box of the
	// changed pixels.
	Box ChangedBox(const Image& image, const Image& before, const Box& area)
	{
		Box box{ image.width(), image.height(), -1, -1 };
		if (image.size() != before.size())
		{
			return box;
		}
		for (int32 y = std::max(area.top, 0); y <= std::min(area.bottom, image.height() - 1); ++y)
		{
			for (int32 x = std::max(area.left, 0); x <= std::min(area.right, image.width() - 1); ++x)
			{
				const Color a = image(x, y);
				const Color b = before(x, y);
				if (std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 30)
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

	// What the map shows below FreeTop that it did not show on entry.
	Box ChangedBox(const Image& image, const Image& entry)
	{
		return ChangedBox(image, entry, Box{ 0, FreeTop, image.width() - 1, image.height() - 1 });
	}

	[[nodiscard]] bool Near(const Box& a, const Box& b)
	{
		constexpr int32 slack = 2;
		return std::abs(a.left - b.left) <= slack && std::abs(a.top - b.top) <= slack && std::abs(a.right - b.right) <= slack
			&& std::abs(a.bottom - b.bottom) <= slack;
	}

	// The shot once the changes below FreeTop fill this box.
	Image ShotShowing(const HWND window, const wchar_t* name, const Image& entry, const Box& expected)
	{
		return test::SettledShot(window, name, [&](const Image& image) { return Near(ChangedBox(image, entry), expected); });
	}

	// Where the cursor rests between steps: empty map above FreeTop, so it shows in no
	// compared area and hovers nothing.
	constexpr POINT Parking = { 580, 170 };

	void Park(const HWND window)
	{
		MoveCursor(window, Parking.x, Parking.y);
	}

	// A left-button drag that holds the button down until the frame has caught up with it (the
	// shot rests, with the changes reaching at least to `held`: the cursor, drawn by the frame,
	// may stick out right and down), so the release ends the edit where the drag ended.
	void DragUntil(const HWND window, const POINT from, const POINT to, const wchar_t* name, const Image& entry, const Box& held)
	{
		MoveCursor(window, from.x, from.y);
		::Sleep(400);
		SendMouse(MOUSEEVENTF_LEFTDOWN);
		::Sleep(300);
		constexpr int steps = 6;
		for (int i = 1; i <= steps; ++i)
		{
			MoveCursor(window, from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps);
			::Sleep(100);
		}
		(void)test::SettledShot(window, name, [&](const Image& image) {
			const Box box = ChangedBox(image, entry);
			return std::abs(box.left - held.left) <= 2 && std::abs(box.top - held.top) <= 2 && box.right >= held.right - 2
				&& box.bottom >= held.bottom - 2;
		});
		SendMouse(MOUSEEVENTF_LEFTUP);
		::Sleep(300);
		Park(window);
	}

	// The output holds this whole line; the game's lines may end in CR LF.
	[[nodiscard]] bool HasLine(const std::string& output, const std::string& line)
	{
		for (size_t at = output.find(line); at != std::string::npos; at = output.find(line, at + 1))
		{
			const size_t end = at + line.size();
			const bool starts = at == 0 || output[at - 1] == '\n';
			const bool ends = end == output.size() || output[end] == '\r' || output[end] == '\n';
			if (starts && ends)
			{
				return true;
			}
		}
		return false;
	}

	// A rectangle in world coordinates as the screen shows it, widened by `out` pixels.
	constexpr Box OnScreen(const int x, const int y, const int w, const int h, const int out = 0)
	{
		return Box{ ScreenX(x) - out, ScreenY(y) - out, ScreenX(x + w) - 1 + out, ScreenY(y + h) - 1 + out };
	}

	// Where the editor's windows put their buttons: the main bar along the top, the object
	// panel under it, the selected slope's panel docked at the top right.
	constexpr POINT MapObjectButton = { 124, 12 };
	constexpr POINT BlockButton = { 42, 63 };
	constexpr POINT SlopeButton = { 42, 88 };
	constexpr POINT ChangeShapeButton = { 883, 101 };
	constexpr POINT DeleteButton = { 883, 171 };

	constexpr Box ObjectPanel = { 0, 30, 90, 100 };

	constexpr Box SelectPanel = { 810, 0, 959, 200 };

	constexpr POINT AtWorld(const int x, const int y) { return POINT{ ScreenX(x), ScreenY(y) }; }

	// A selected object's rectangle: its two-pixel frame outside and the scale handle's icon
	// centred on its bottom-right corner.
	constexpr Box Selected(const int x, const int y, const int w, const int h)
	{
		return Box{ ScreenX(x) - 2, ScreenY(y) - 2, ScreenX(x + w) + 7, ScreenY(y + h) + 7 };
	}

	// The resized wall and the selected slope beside it.
	constexpr Box WallAndSlopeSelected = { ScreenX(-180), ScreenY(100) - 2, ScreenX(140) + 7, ScreenY(160) - 1 };

	constexpr Box SlopeArea = OnScreen(100, 100, 40, 40);

	TEST(EditorToolsRun, AWallIsPlacedMovedAndResizedAndASlopeTurnedAndDeleted)
	{
		test::TempFolder folder;
		const std::string map = test::ReadFileBytes(test::GameRunFolder() + L"Editor/map.csv");
		ASSERT_FALSE(map.empty()) << "build the run folder first";
		ASSERT_TRUE(test::WriteFileBytes(folder / L"Editor/map.csv", map));

		Image entry;
		Image placed;
		Image selected;
		Image moved;
		Image resized;
		Image slopeArmed;
		Image slopeSelected;
		Image turned;
		Image deleted;
		test::GameLaunch launch;
		launch.workingFolder = folder.path();
		launch.captureOutput = true;
		const test::ShownGameRun run = test::RunShownGame(launch, [&](const HWND window) {
			ClickAt(window, 480, 323);
			Park(window);
			// The view glides to the stage at the world's origin and comes to rest there, with the
			// start area's translucent red over (-80, -200) to (-20, -140).
			entry = test::SettledShot(window, L"EditorTools.Entry", [](const Image& image) {
				const Color c = image(ScreenX(-50), ScreenY(-170));
				return c.r > 110 && c.g < 70 && c.b < 70;
			});
			// The editor restyles the window, which leaves it without the focus here: the next
			// click would only bring it back.
			::SetForegroundWindow(window);
			::Sleep(300);

			// "MapObject" on the main bar opens the object panel under it; its "Block" arms the tool.
			ClickAt(window, MapObjectButton.x, MapObjectButton.y);
			Park(window);
			(void)test::SettledShot(window, L"EditorTools.ObjectPanel", [&](const Image& image) { return ChangedBox(image, entry, ObjectPanel).found(); });
			ClickAt(window, BlockButton.x, BlockButton.y);
			Park(window);

			// A 3 x 2-cell wall: the press picks the cell, the drag the far corner. The tool stays
			// armed and the new wall is not selected.
			DragUntil(window, AtWorld(-190, 110), AtWorld(-140, 140), L"EditorTools.Placing", entry, OnScreen(-200, 100, 60, 40, 2));
			placed = ShotShowing(window, L"EditorTools.Placed", entry, OnScreen(-200, 100, 60, 40));

			// A click on it selects it: the selection with the scale handle on its corner.
			ClickAt(window, ScreenX(-170), ScreenY(120));
			Park(window);
			selected = ShotShowing(window, L"EditorTools.Selected", entry, Selected(-200, 100, 60, 40));

			// Dragged one cell to the right; the wall follows on the release.
			DragUntil(window, AtWorld(-170, 120), AtWorld(-150, 120), L"EditorTools.Moving", entry,
				Box{ ScreenX(-200), ScreenY(100) - 2, ScreenX(-120) + 1, ScreenY(140) + 1 });
			moved = ShotShowing(window, L"EditorTools.Moved", entry, Selected(-180, 100, 60, 40));

			// The handle dragged one cell right and down: 4 x 3 cells.
			DragUntil(window, AtWorld(-122, 138), AtWorld(-100, 160), L"EditorTools.Resizing", entry,
				Selected(-180, 100, 80, 60));
			resized = ShotShowing(window, L"EditorTools.Resized", entry, Selected(-180, 100, 80, 60));

			// "Slope" on the object panel arms the slope; the click on a panel drops the selection.
			ClickAt(window, SlopeButton.x, SlopeButton.y);
			Park(window);
			slopeArmed = ShotShowing(window, L"EditorTools.SlopeArmed", entry, OnScreen(-180, 100, 80, 60));

			// A 2 x 2-cell slope right of the wall, then selected.
			DragUntil(window, AtWorld(110, 110), AtWorld(140, 140), L"EditorTools.SlopePlacing", entry,
				Box{ ScreenX(-180), ScreenY(100) - 2, ScreenX(140) + 1, ScreenY(160) - 1 });
			(void)ShotShowing(window, L"EditorTools.SlopePlaced", entry, Box{ ScreenX(-180), ScreenY(100), ScreenX(140) - 1, ScreenY(160) - 1 });
			ClickAt(window, ScreenX(115), ScreenY(115));
			Park(window);
			slopeSelected = test::SettledShot(window, L"EditorTools.SlopeSelected", [&](const Image& image) {
				return Near(ChangedBox(image, entry), WallAndSlopeSelected) && ChangedBox(image, entry, SelectPanel).found();
			});

			// "ChangeShape" on the slope's panel turns it.
			ClickAt(window, ChangeShapeButton.x, ChangeShapeButton.y);
			Park(window);
			turned = test::SettledShot(window, L"EditorTools.Turned", [&](const Image& image) { return ChangedBox(image, slopeSelected, SlopeArea).found(); });

			// "Delete" removes it and drops the selection: the wall alone is left.
			ClickAt(window, DeleteButton.x, DeleteButton.y);
			Park(window);
			deleted = ShotShowing(window, L"EditorTools.Deleted", entry, OnScreen(-180, 100, 80, 60));
		});
		ASSERT_TRUE(run.started);
		ASSERT_TRUE(run.framed);
		EXPECT_EQ(run.exitCode, 0u);
		// The placed objects' console lines: position and size, a slope's direction and draw type.
		EXPECT_TRUE(HasLine(run.output, "(-200,100)(60,40)")) << run.output;
		EXPECT_TRUE(HasLine(run.output, "(100,100)(40,40)UpRight,Nomal")) << run.output;
		for (const Image* shot : { &entry, &placed, &selected, &moved, &resized, &slopeArmed, &slopeSelected, &turned, &deleted })
		{
			ASSERT_FALSE(shot->isEmpty());
		}
		// Each shot against the entry: what the map shows below the stage's floor.
		const struct
		{
			const char* step;
			const Image& shot;
			Box shows;
		} steps[] = {
			{ "placed", placed, OnScreen(-200, 100, 60, 40) },
			{ "selected", selected, Selected(-200, 100, 60, 40) },
			{ "moved", moved, Selected(-180, 100, 60, 40) },
			{ "resized", resized, Selected(-180, 100, 80, 60) },
			{ "slope armed", slopeArmed, OnScreen(-180, 100, 80, 60) },
			{ "slope selected", slopeSelected, WallAndSlopeSelected },
			{ "slope deleted", deleted, OnScreen(-180, 100, 80, 60) },
		};
		for (const auto& step : steps)
		{
			const Box shown = ChangedBox(step.shot, entry);
			EXPECT_TRUE(Near(shown, step.shows)) << step.step << ": " << shown << " instead of " << step.shows;
		}
		EXPECT_TRUE(ChangedBox(turned, slopeSelected, SlopeArea).found()) << "the slope did not turn";
	}
}

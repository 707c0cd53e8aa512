#include <gtest/gtest.h>
#include <functional>
#include <vector>
#include "engine/core/system/System.h"
#include "engine/data/filesystem/FileSystem.h"
#include "engine/data/image/Image.h"
#include "game/editor/EditorFilePanels.h"
#include "game/frame/GameSystem.h"
#include "game/play/StageData.h"
#include "tests/editor/EditorPanelsFixture.h"
#include "tests/support/TempFolder.h"

namespace brx::test
{
	namespace
	{
		// Which groups are open: file, object, checkpoint, system.
		struct Open
		{
			int32 file;

			int32 object;

			int32 checkPoint;

			int32 system;

			bool operator==(const Open&) const = default;
		};

		void PrintTo(const Open& o, std::ostream* out)
		{
			*out << "file " << o.file << ", object " << o.object << ", checkpoint " << o.checkPoint << ", system " << o.system;
		}

		class EditorMainBarTest : public EditorPanelsTest
		{
		protected:
			[[nodiscard]] Open open() const
			{
				const TbStageEditorMenuMain& bar = panels.menuMain;
				return { bar.file.isShown(), bar.object.isShown(), bar.checkPointManager.isShown(), bar.system.isShown() };
			}

			void closeGroups()
			{
				TbStageEditorMenuMain& bar = panels.menuMain;
				bar.object.hide();
				bar.file.hide();
				bar.checkPointManager.hideAll();
				bar.system.hide();
			}
		};
	}

	TEST_F(EditorMainBarTest, GroupButtonsOpenOneGroupAtATime)
	{
		if (!ready())
		{
			return;
		}
		const struct
		{
			std::vector<const wchar_t*> presses;

			Open open;

			bool grid;
		} cases[] = {
			{ { L"File" }, { 1, 0, 0, 0 }, true },
			{ { L"File", L"File" }, { 0, 0, 0, 0 }, true },
			{ { L"File", L"System" }, { 0, 0, 0, 1 }, true },
			{ { L"System", L"File" }, { 1, 0, 0, 0 }, true },
			{ { L"MapObject" }, { 0, 1, 0, 0 }, true },
			{ { L"MapObject", L"CheckPoint" }, { 0, 0, 1, 0 }, true },
			{ { L"CheckPoint", L"CheckPoint" }, { 0, 0, 0, 0 }, true },
			{ { L"CheckPoint", L"MapObject", L"MapObject" }, { 0, 0, 0, 0 }, true },
			{ { L"System", L"System" }, { 0, 0, 0, 0 }, true },
			// The grid leaves the groups alone and switches drawing and snapping together.
			{ { L"MapObject", L"Grid" }, { 0, 1, 0, 0 }, false },
			{ { L"Grid", L"Grid" }, { 0, 0, 0, 0 }, true },
		};
		for (const auto& c : cases)
		{
			String trace;
			for (const wchar_t* p : c.presses)
			{
				trace += String(p) + L" ";
			}
			SCOPED_TRACE(trace.narrow());
			closeGroups();
			EditorState::Instance().gridEnabled = true;
			for (const wchar_t* p : c.presses)
			{
				press(panels.menuMain.window, p);
			}
			EXPECT_EQ(open(), c.open);
			EXPECT_EQ(EditorState::Instance().gridEnabled, c.grid);
			EXPECT_EQ(panels.menuMain.isShown(), 1);
		}
	}

	TEST_F(EditorMainBarTest, TheObjectPanelArmsThePlacingTool)
	{
		if (!ready())
		{
			return;
		}
		press(panels.menuMain.window, L"MapObject");
		ASSERT_EQ(panels.menuMain.object.isShown(), 1);
		const struct
		{
			const wchar_t* button;

			int32 kind;
		} cases[] = {
			{ L"Block", EditorObjectKind::Wall },
			{ L"Slope", EditorObjectKind::Slope },
		};
		for (const auto& c : cases)
		{
			SCOPED_TRACE(String(c.button).narrow());
			EditorState& state = EditorState::Instance();
			state.placingKind = 0;
			state.toolMode = EditorToolMode::Cursor;
			press(panels.menuMain.object.window, c.button);
			EXPECT_EQ(state.placingKind, c.kind);
			EXPECT_EQ(state.toolMode, EditorToolMode::Place);
		}
		// Closed, its buttons are not there to press.
		press(panels.menuMain.window, L"MapObject");
		EditorState::Instance().placingKind = 0;
		press(panels.menuMain.object.window, L"Block");
		EXPECT_EQ(EditorState::Instance().placingKind, 0);
	}

	TEST_F(EditorMainBarTest, MouseOverPanelOnlyOverShownWindows)
	{
		if (!ready())
		{
			return;
		}
		TbStageEditorMenuMain& bar = panels.menuMain;
		const Point onBar = CentreOf(bar.window, L"Grid");
		const Point onObject = CentreOf(bar.object.window, L"Object");
		const auto openObject = [&] { closeGroups(); bar.object.show(); };
		const auto closeAll = [&] { closeGroups(); };
		const auto hideBar = [&] { bar.hide(); };

		const struct
		{
			const char* what;

			std::function<void()> arrange;

			Point at;

			bool over;
		} cases[] = {
			{ "on the bar", closeAll, onBar, true },
			{ "on the open object panel", openObject, onObject, true },
			{ "where the closed object panel would be", closeAll, onObject, false },
			{ "on no window", openObject, Nowhere(), false },
			{ "where the hidden bar would be", hideBar, onBar, false },
		};
		for (const auto& c : cases)
		{
			SCOPED_TRACE(c.what);
			bar.show();
			c.arrange();
			stepAt(c.at);
			EXPECT_EQ(EditorState::Instance().mouseOverPanel, c.over);
			// Cleared again by the next frame's bar.
			stepAt(Nowhere());
			EXPECT_FALSE(EditorState::Instance().mouseOverPanel);
		}
	}

	// A save hides every window for its own frame (the thumbnail), and the next frame shows
	// the bar and the file group again.
	TEST_F(EditorMainBarTest, ASaveFrameShowsNoWindowAndTheNextFrameBringsThemBack)
	{
		if (!ready())
		{
			return;
		}
		test::TempFolder folder;
		StageData& stage = StageData::Instance();
		stage.saveFolder = folder.path();
		stage.saveName = L"saved";
		TbStageEditorMenuMain& bar = panels.menuMain;
		press(bar.window, L"File");
		ASSERT_EQ(bar.file.isShown(), 1);
		press(bar.file.window, L"Save");
		EXPECT_TRUE(test::FileExists(folder / L"map.csv"));
		EXPECT_EQ(open(), (Open{ 0, 0, 0, 0 }));
		EXPECT_EQ(bar.isShown(), 0);
		EXPECT_FALSE(bar.window.style().shown);
		EXPECT_FALSE(bar.file.window.style().shown);
		EXPECT_TRUE(EditorState::Instance().captureFrame);

		stepAt(Nowhere());
		EXPECT_EQ(bar.isShown(), 1);
		EXPECT_TRUE(bar.window.style().shown);
		EXPECT_EQ(open(), (Open{ 1, 0, 0, 0 }));
		EXPECT_FALSE(EditorState::Instance().captureFrame);
		stage.saveFolder = String();
		stage.saveName = String();
	}

	// The frame a save turns into "thumb.png" shows the stage alone: the file group's frame
	// around the thumbnail's part of the screen is drawn in the other frames only.
	TEST_F(EditorMainBarTest, TheSavedFrameCarriesNoThumbnailFrame)
	{
		if (!ready())
		{
			return;
		}
		const Rect cut = GameSystem::Instance().thumbnailRect;
		test::TempFolder folder;
		StageData& stage = StageData::Instance();
		stage.saveFolder = folder.path();
		stage.saveName = L"saved";
		TbStageEditorMenuMain& bar = panels.menuMain;
		press(bar.window, L"File");
		ASSERT_EQ(bar.file.isShown(), 1);
		// The frame's left side lies just outside the cut.
		const auto framed = [&](const Image& image) {
			int32 red = 0;
			for (int32 y = cut.y; y < cut.y + cut.h; ++y)
			{
				const Color c = image(cut.x - 1, y);
				red += (c.r > 200 && c.g < 60 && c.b < 60) ? 1 : 0;
			}
			return red > cut.h / 2;
		};
		const struct
		{
			const char* what;

			std::function<void()> act;

			bool framed;
		} cases[] = {
			{ "a frame with the file group open", [&] { stepAt(Nowhere()); }, true },
			{ "the frame of a save", [&] {
				 moveTo(CentreOf(bar.file.window, L"Save"));
				 sendMouse(MOUSEEVENTF_LEFTDOWN);
				 step();
				 // Shows what the press's frame drew, so only the save's frame is left.
				 (void)System::Update();
				 sendMouse(MOUSEEVENTF_LEFTUP);
				 step();
			 },
				false },
		};
		for (const auto& c : cases)
		{
			SCOPED_TRACE(c.what);
			// The fixture's frames draw without showing: what earlier ones drew is shown first.
			ASSERT_TRUE(System::Update());
			c.act();
			// The option panel reads its switch every frame; the save's frame takes its picture.
			EditorState::Instance().updateThumbnail = true;
			saveEditorThumbnail();
			// The frame the capture is taken from is the next one presented.
			ASSERT_TRUE(System::Update());
			ASSERT_TRUE(System::Update());
			// The file is written apart from the frame; the editor keeps the answer.
			ASSERT_TRUE(EditorState::Instance().thumbnailWritten.get());
			const Image saved(folder / L"thumb.png");
			ASSERT_FALSE(saved.isEmpty());
			EXPECT_EQ(framed(saved), c.framed);
			ASSERT_TRUE(FileSystem::Remove(folder / L"thumb.png"));
		}
		EditorState::Instance().updateThumbnail = false;
		stage.saveFolder = String();
		stage.saveName = String();
	}
}

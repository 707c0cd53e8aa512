#include <gtest/gtest.h>
#include <cstdlib>
#include <string>
#include <vector>
#include <windows.h>
#include "engine/data/filesystem/FileSystem.h"
#include "engine/graphics2d/d3d11/D3D11Device.h"
#include "engine/graphics2d/d3d11/IBrixGraphics.h"
#include "engine/graphics2d/texture/IBrixTexture.h"
#include "game/editor/EditorFilePanels.h"
#include "game/editor/EditorTool.h"
#include "tests/editor/EditorSystemFixture.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TextureReadBack.h"

// New, Open, Save and SaveAs over a small stage folder, with scripted answers for the
// folder dialog and the message boxes.
namespace
{
	using namespace brx;

	// A stage on disk: its wall stands at x 456.
	const std::string DiskMap =
		"System,MapVer,0.3,LapNum,2\n"
		"Map,Type,MaterialType,Direction,DrawType,PosX,PosY,SizeX,SizeY\n"
		",Wall,Stone,,,456,600,960,40\n";

	// What the saved stage in memory writes for its wall.
	const std::string MemoryWallRow = "\"\",\"Wall\",\"Stone\",\"\",\"\",\"123\",\"600\",\"200\",\"40\"";

	// Resampling may round a channel by a step.
	[[nodiscard]] bool Near(const Color& a, const Color& b)
	{
		return std::abs(a.r - b.r) <= 2 && std::abs(a.g - b.g) <= 2 && std::abs(a.b - b.b) <= 2 && std::abs(a.a - b.a) <= 2;
	}

	// What the running engine holds for the file-info panel's picture.
	[[nodiscard]] Image ShownThumbnail(const TbStageEditorMenuFileInfo& info)
	{
		const Texture& texture = info.window.texture(L"ThumbnailTexture").texture;
		D3D11Device* const device = BrixEngine::GetGraphics()->getDevice();
		const Size size = texture.size();
		return test::ReadBack(device->getDevice(), device->getContext(), BrixEngine::GetTexture()->getTexture2D(texture.id()), Rect(0, 0, size.x, size.y));
	}

	class EditorFileFlowTest : public kestrova::test::EditorWindowTest
	{
	protected:
		test::TempFolder folder;

		TbStageEditorMenuFile file;

		// Holds "Stage/locked/map.csv" open with no sharing while it lives.
		HANDLE lock = INVALID_HANDLE_VALUE;

		void SetUp() override
		{
			EditorWindowTest::SetUp();
			if (!ready())
			{
				return;
			}
			ASSERT_TRUE(test::WriteFileBytes(folder / L"Stage/a/map.csv", DiskMap));
			ASSERT_TRUE(test::WriteFileBytes(folder / L"Stage/locked/map.csv", DiskMap));
			ASSERT_TRUE(FileSystem::CreateDirectories(folder / L"Stage/empty/"));
			ASSERT_TRUE(FileSystem::CreateDirectories(folder / L"Stage/new/"));
			// A folder where the map file should be: nothing can be written there.
			ASSERT_TRUE(FileSystem::CreateDirectories(folder / L"Stage/blocked/map.csv/"));
			lock = ::CreateFileW(NativePath(folder / L"Stage/locked/map.csv").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
			ASSERT_NE(lock, INVALID_HANDLE_VALUE);

			// The stage being edited, never saved.
			StageData& stage = StageData::Instance();
			stage.lapCount = 3;
			stage.folder = L"Editor/";
			MapWall wall;
			wall.x = 123;
			wall.y = 600;
			wall.w = 200;
			wall.h = 40;
			stage.mapObjects.walls.push_back(wall);

			file.build();
			file.show();
			panels = [this] { file.update(); };
			step();
		}

		void TearDown() override
		{
			if (lock != INVALID_HANDLE_VALUE)
			{
				::CloseHandle(lock);
			}
			EditorWindowTest::TearDown();
		}

		[[nodiscard]] static std::wstring NativePath(const String& path)
		{
			return String(path).replaced(L'/', L'\\');
		}

		// A stage folder of the fixture by name, as the folder dialog gives it back.
		[[nodiscard]] String stageFolder(const wchar_t* name) const
		{
			return FileSystem::FullPath(folder / L"Stage/" + name);
		}

		// As the scene does: the capture frame's end asks for the thumbnail.
		void asksForThumbnails()
		{
			panels = [this] {
				file.update();
				if (EditorState::Instance().captureFrame)
				{
					saveEditorThumbnail();
				}
			};
		}

		[[nodiscard]] std::string mapOf(const wchar_t* name) const
		{
			return test::ReadFileBytes(folder / L"Stage/" + name + L"/map.csv");
		}
	};

	TEST_F(EditorFileFlowTest, EachButtonWithItsAnswers)
	{
		if (!ready())
		{
			return;
		}
		enum class Map
		{
			Untouched,
			Memory,
		};
		const struct
		{
			const char* what;

			const wchar_t* button;

			// The stage Save writes to before the click; empty for a stage never saved.
			const wchar_t* savedTo;

			// Folder dialog answers are stage names ("" cancels), message boxes "OK" or "Cancel".
			std::vector<const wchar_t*> answers;

			std::vector<String> requests;

			int32 sceneId;

			int32 returnScene;

			// The stage Save writes to afterwards.
			const wchar_t* saveFolder;

			// The wall of the stage in memory: 123 as edited, 456 as read from "a".
			int32 wallX;

			bool captureFrame;

			// What "map.csv" of the stage named holds afterwards.
			const wchar_t* written;

			Map map;
		} cases[] = {
			{ "New, OK", L"New", L"", { L"OK" }, { L"message box" }, 6, 5, L"", 123, false, L"a", Map::Untouched },
			{ "New, Cancel", L"New", L"", { L"Cancel" }, { L"message box" }, 5, 1, L"", 123, false, L"a", Map::Untouched },
			{ "Open a stage", L"Open", L"", { L"a" }, { L"folder dialog" }, 6, 3, L"a", 456, false, L"a", Map::Untouched },
			{ "Open a folder without a map", L"Open", L"", { L"empty", L"OK" }, { L"folder dialog", L"message box" }, 5, 1, L"", 123, false, L"a", Map::Untouched },
			{ "Open a map that cannot be read", L"Open", L"new", { L"locked", L"OK" }, { L"folder dialog", L"message box" }, 5, 1, L"new", 123, false, L"a", Map::Untouched },
			{ "Open cancelled", L"Open", L"", { L"" }, { L"folder dialog" }, 5, 1, L"", 123, false, L"a", Map::Untouched },
			{ "SaveAs to a new folder", L"SaveAs", L"", { L"new" }, { L"folder dialog" }, 5, 1, L"new", 123, true, L"new", Map::Memory },
			{ "SaveAs onto a stage, OK", L"SaveAs", L"", { L"a", L"OK" }, { L"folder dialog", L"message box" }, 5, 1, L"a", 123, true, L"a", Map::Memory },
			{ "SaveAs onto a stage, Cancel", L"SaveAs", L"new", { L"a", L"Cancel" }, { L"folder dialog", L"message box" }, 5, 1, L"new", 123, false, L"a", Map::Untouched },
			{ "SaveAs cancelled", L"SaveAs", L"", { L"" }, { L"folder dialog" }, 5, 1, L"", 123, false, L"a", Map::Untouched },
			{ "SaveAs that cannot write", L"SaveAs", L"new", { L"blocked", L"OK", L"OK" }, { L"folder dialog", L"message box", L"message box" }, 5, 1, L"new", 123, false, L"a", Map::Untouched },
			{ "Save", L"Save", L"a", {}, {}, 5, 1, L"a", 123, true, L"a", Map::Memory },
			{ "Save that cannot write", L"Save", L"blocked", { L"OK" }, { L"message box" }, 5, 1, L"blocked", 123, false, L"a", Map::Untouched },
		};
		const StageData edited = StageData::Instance();
		for (const auto& c : cases)
		{
			SCOPED_TRACE(c.what);
			ASSERT_TRUE(test::WriteFileBytes(folder / L"Stage/a/map.csv", DiskMap));
			ASSERT_TRUE(FileSystem::Remove(folder / L"Stage/new/map.csv") || !FileSystem::Exists(folder / L"Stage/new/map.csv"));
			GameSystem::Instance().sceneId = 5;
			GameSystem::Instance().returnScene = 1;
			StageData& stage = StageData::Instance();
			stage = edited;
			stage.saveFolder = *c.savedTo ? stageFolder(c.savedTo) : String();
			stage.saveName = c.savedTo;
			EditorState::Instance().captureFrame = false;
			log->clear();
			for (const wchar_t* answer : c.answers)
			{
				const bool isFolder = String(answer) != L"OK" && String(answer) != L"Cancel" && *answer;
				detail::ScriptAnswer(isFolder ? stageFolder(answer) : String(answer));
			}
			step();

			click(file.window, c.button);
			// The capture frame ends in the frame after the save; look at it before.
			EXPECT_EQ(EditorState::Instance().captureFrame, c.captureFrame);
			EXPECT_EQ(answeredRequests(), c.requests);
			EXPECT_EQ(GameSystem::Instance().sceneId, c.sceneId);
			EXPECT_EQ(GameSystem::Instance().returnScene, c.returnScene);
			EXPECT_EQ(stage.saveFolder, *c.saveFolder ? stageFolder(c.saveFolder) : String());
			EXPECT_EQ(stage.saveName, c.saveFolder);
			ASSERT_EQ(stage.mapObjects.walls.size(), 1u);
			EXPECT_EQ(stage.mapObjects.walls[0].x, c.wallX);
			const std::string map = mapOf(c.written);
			if (c.map == Map::Memory)
			{
				EXPECT_NE(map.find(MemoryWallRow), std::string::npos) << map;
			}
			else
			{
				EXPECT_EQ(map, DiskMap);
			}
		}
	}

	TEST_F(EditorFileFlowTest, SaveIsEnabledOnlyWithAFolderToSaveTo)
	{
		if (!ready())
		{
			return;
		}
		StageData& stage = StageData::Instance();
		const struct
		{
			const char* what;

			String saveFolder;

			bool enabled;
		} cases[] = {
			{ "never saved", String(), false },
			{ "opened or saved as", stageFolder(L"a"), true },
		};
		for (const auto& c : cases)
		{
			SCOPED_TRACE(c.what);
			stage.saveFolder = c.saveFolder;
			click(file.window, L"Save");
			EXPECT_EQ(file.window.button(L"Save").enabled, c.enabled);
			EXPECT_EQ(EditorState::Instance().captureFrame, c.enabled) << "only an enabled Save writes";
			step();
		}
		EXPECT_EQ(mapOf(L"a").find(MemoryWallRow) != std::string::npos, true);
	}

	TEST_F(EditorFileFlowTest, TheFrameAfterASaveShowsTheGroupAgainWithTheNewName)
	{
		if (!ready())
		{
			return;
		}
		detail::ScriptAnswer(stageFolder(L"new"));
		EditorState& state = EditorState::Instance();
		click(file.window, L"SaveAs");
		ASSERT_TRUE(state.captureFrame);
		EXPECT_EQ(file.info.window.text(L"MapName").text, L"") << "not before the capture frame is over";
		// As the main bar does in the capture frame.
		file.hide();

		step();
		EXPECT_FALSE(state.captureFrame);
		EXPECT_EQ(file.isShown(), 1);
		EXPECT_EQ(file.info.isShown(), 1);
		EXPECT_EQ(file.option.isShown(), 1);
		EXPECT_EQ(file.info.window.text(L"MapName").text, L"new");
	}

	// The file-info picture: the thumbnail rectangle of the saved frame at half size.
	TEST_F(EditorFileFlowTest, TheThumbnailPreviewCutsTheSavedFrame)
	{
		if (!ready())
		{
			return;
		}
		const Color dark(11, 22, 33, 255);
		const Color red(255, 0, 0, 255);
		const Color clear(0, 0, 0, 0);
		// A whole frame: red inside the thumbnail rectangle (350, 50, 480, 270), blue around it.
		Image frame(960, 540, Color(0, 0, 255, 255));
		for (int32 y = 50; y < 320; ++y)
		{
			for (int32 x = 350; x < 830; ++x)
			{
				frame(x, y) = red;
			}
		}
		ASSERT_TRUE(frame.save(folder / L"Stage/a/thumb.png"));
		// A picture smaller than the frame: what lies past its edge is transparent.
		ASSERT_TRUE(Image(590, 540, red).save(folder / L"Stage/new/thumb.png"));
		ASSERT_TRUE(test::WriteFileBytes(folder / L"Stage/empty/thumb.png", "not a picture"));

		const struct
		{
			const char* what;

			String saveFolder;

			Color left, right;
		} cases[] = {
			{ "a saved frame", stageFolder(L"a"), red, red },
			{ "a smaller picture", stageFolder(L"new"), red, clear },
			{ "an unreadable file", stageFolder(L"empty"), dark, dark },
			{ "a stage without a thumbnail", stageFolder(L"locked"), dark, dark },
			{ "a stage never saved", String(), dark, dark },
		};
		for (const auto& c : cases)
		{
			SCOPED_TRACE(c.what);
			StageData::Instance().saveFolder = c.saveFolder;
			const Image preview = SavedThumbnailPreview();
			ASSERT_EQ(preview.size(), Size(240, 135));
			EXPECT_TRUE(Near(preview(20, 67), c.left));
			EXPECT_TRUE(Near(preview(220, 67), c.right));
		}
	}

	// The thumbnail is written apart from the frame; a failure to write it is still the save's
	// failure, shown as the map's is, and leaves the old thumbnail whole.
	TEST_F(EditorFileFlowTest, AThumbnailThatCannotBeWrittenFailsTheSave)
	{
		if (!ready())
		{
			return;
		}
		asksForThumbnails();
		file.option.window.toggleSwitch(L"ts1").widget->isOn = true;
		const String thumb = folder / L"Stage/a/thumb.png";
		const struct
		{
			const char* what;

			bool blocked;

			std::vector<String> requests;
		} cases[] = {
			{ "written", false, {} },
			{ "not written", true, { L"message box" } },
		};
		for (const auto& c : cases)
		{
			SCOPED_TRACE(c.what);
			ASSERT_TRUE(test::WriteFileBytes(thumb, "the old thumbnail"));
			if (c.blocked)
			{
				ASSERT_TRUE(FileSystem::CreateDirectories(thumb + L".tmp/"));
				detail::ScriptAnswer(L"OK");
			}
			StageData& stage = StageData::Instance();
			stage.saveFolder = stageFolder(L"a");
			stage.saveName = L"a";
			step();
			log->clear();

			click(file.window, L"Save");
			EditorState& state = EditorState::Instance();
			ASSERT_TRUE(state.thumbnailWritten.valid());
			// The frames' presents: the first reads the thumbnail, the writer answers later.
			for (int frame = 0; frame < 200 && state.thumbnailWritten.valid(); ++frame)
			{
				(void)BrixEngine::GetGraphics()->present();
				step();
			}
			EXPECT_FALSE(state.thumbnailWritten.valid()) << "the answer came and was taken";
			EXPECT_EQ(answeredRequests(), c.requests);
			EXPECT_NE(mapOf(L"a").find(MemoryWallRow), std::string::npos) << "the map itself was saved";
			const std::string written = test::ReadFileBytes(thumb);
			if (c.blocked)
			{
				EXPECT_EQ(written, "the old thumbnail");
			}
			else
			{
				EXPECT_EQ(written.substr(1, 3), "PNG");
			}
		}
	}

	// The thumbnail is written presents after the save's capture frame: the panel shows the
	// new cut once it is there, and the old one when the switch leaves it.
	TEST_F(EditorFileFlowTest, TheInfoPanelShowsTheThumbnailTheSaveLeaves)
	{
		if (!ready())
		{
			return;
		}
		asksForThumbnails();
		// Green where the frame is never green: an old picture the new cut cannot match.
		const Image old(960, 540, Color(0, 255, 0, 255));
		const String thumb = folder / L"Stage/a/thumb.png";
		const struct
		{
			const char* what;

			bool thumbnailOn;
		} cases[] = {
			{ "the switch on: the new cut", true },
			{ "the switch off: the old picture", false },
		};
		for (const auto& c : cases)
		{
			SCOPED_TRACE(c.what);
			ASSERT_TRUE(old.save(thumb));
			StageData& stage = StageData::Instance();
			stage.saveFolder = stageFolder(L"a");
			stage.saveName = L"a";
			const Image oldPreview = SavedThumbnailPreview();
			file.option.window.toggleSwitch(L"ts1").widget->isOn = c.thumbnailOn;
			step();

			click(file.window, L"Save");
			EditorState& state = EditorState::Instance();
			ASSERT_EQ(state.thumbnailWritten.valid(), c.thumbnailOn);
			// The capture frame and its refresh come first, then the answer when there is one.
			for (int frame = 0; frame < 200 && (frame < 3 || state.thumbnailWritten.valid()); ++frame)
			{
				(void)BrixEngine::GetGraphics()->present();
				step();
			}
			ASSERT_FALSE(state.thumbnailWritten.valid());
			const Image onDisk = SavedThumbnailPreview();
			EXPECT_EQ(test::CountDifferentPixels(onDisk, oldPreview, 0) != 0, c.thumbnailOn) << "the file was written only with the switch on";
			EXPECT_EQ(test::CountDifferentPixels(ShownThumbnail(file.info), onDisk, 0), 0u);
		}
	}

	// A stage being built holds one checkpoint for a while: saved so, it opens with the
	// checkpoint and its guides, and the next save writes them again.
	TEST_F(EditorFileFlowTest, OneCheckPointAndItsGuidesSurviveSaveAndOpen)
	{
		if (!ready())
		{
			return;
		}
		StageData& stage = StageData::Instance();
		EditorState tooling;
		tooling.reset();
		EditorTool tool;
		tool.reset(tooling);
		// Dragged out with the placing tool, as the checkpoint panels arm it.
		const auto place = [&](const int32 kind, const Vec2& from, const Vec2& to) {
			tooling.placingKind = kind;
			tooling.toolMode = EditorToolMode::Place;
			tooling.hoverKind = EditorObjectKind::None;
			EditorMouse mouse;
			mouse.pos = from;
			mouse.pressed = true;
			tool.update(mouse, tooling, stage);
			mouse.pos = to;
			mouse.pressed = false;
			tool.update(mouse, tooling, stage);
			mouse.released = true;
			tool.update(mouse, tooling, stage);
		};
		place(EditorObjectKind::CheckPoint, { 5.0, 5.0 }, { 95.0, 175.0 });
		tooling.guideCheckPoint = 0;
		place(EditorObjectKind::Guide, { 205.0, 65.0 }, { 205.0, 65.0 });
		place(EditorObjectKind::Guide, { 245.0, 105.0 }, { 245.0, 105.0 });
		const Rect checkPoint(0, 0, 100, 180);
		const std::vector<Rect> guides{ { 200, 60, 20, 20 }, { 240, 100, 20, 20 } };
		const auto expectBuilt = [&](const char* when) {
			SCOPED_TRACE(when);
			ASSERT_EQ(stage.checkPoints.size(), 1u);
			const CheckPointData& built = stage.checkPoints[0];
			EXPECT_EQ(Rect(built.x, built.y, built.w, built.h), checkPoint);
			ASSERT_EQ(built.guides.size(), guides.size());
			for (size_t i = 0; i < guides.size(); ++i)
			{
				EXPECT_EQ(Rect(built.guides[i].x, built.guides[i].y, built.guides[i].w, built.guides[i].h), guides[i]);
			}
		};
		expectBuilt("built");

		detail::ScriptAnswer(stageFolder(L"new"));
		click(file.window, L"SaveAs");
		step();
		detail::ScriptAnswer(stageFolder(L"new"));
		click(file.window, L"Open");
		EXPECT_EQ(GameSystem::Instance().returnScene, 3) << "opened";
		expectBuilt("opened");

		click(file.window, L"Save");
		step();
		StageData saved;
		ASSERT_TRUE(saved.setStage(3, stageFolder(L"new")));
		stage = saved;
		expectBuilt("saved again");
	}
}

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include "engine/core/engine/BrixEngine.h"
#include "engine/graphics2d/renderer2d/IBrixRenderer2D.h"
#include "game/editor/EditorHistory.h"
#include "game/editor/EditorScene.h"
#include "game/editor/EditorState.h"
#include "game/frame/GameSystem.h"
#include "game/play/Player.h"
#include "game/play/StageData.h"
#include "tests/core/engine/EngineFixture.h"
#include "tests/support/ConsoleCapture.h"
#include "tests/support/TempFolder.h"

// Entering the editor and its frame, on the started engine with an editor folder of the test's.
namespace
{
	using brx::int32;

	// Two walls, a slope, the start area and two checkpoints, the second with a guide.
	const std::string EditorMap =
		"System,MapVer,0.3,LapNum,3\n"
		"Map,Type,MaterialType,Direction,DrawType,PosX,PosY,SizeX,SizeY\n"
		",Wall,Stone,,,-200,0,400,40\n"
		",Wall,Stone,,,200,-100,40,140\n"
		",Slope,Stone,UpLeft,Nomal,100,-40,100,40\n"
		"CheckPoint,Id,Type,Shape,PosX,PosY,SizeX,SizeY\n"
		",Player,Player,,-100,-200,60,60\n"
		",CheckPoint,CheckPoint,Rect,-140,-140,140,140\n"
		",CheckPoint,CheckPoint,Circle,100,-200,100,100\n"
		",Guide,Guide,Circle,0,-40,20,20\n";

	class EditorSceneTest : public brx::test::StartedEngineTest
	{
	protected:
		brx::test::TempFolder folder;

		std::unique_ptr<EditorScene> scene;

		void SetUp() override
		{
			StartedEngineTest::SetUp();
			if (!ready())
			{
				return;
			}
			GameSystem& system = GameSystem::Instance();
			system.setDefaults();
			system.editorFolder = folder / L"Editor";
			ASSERT_TRUE(brx::test::WriteFileBytes(folder / L"Editor/map.csv", EditorMap));
			// The camera reads the base size: the scene is made on the started engine.
			scene = std::make_unique<EditorScene>();
		}

		void TearDown() override
		{
			scene.reset();
			// What the singletons hold of this engine goes with it.
			EditorHistory::Instance().release();
			StageData::Instance() = StageData();
			GameSystem::Instance().setDefaults();
			StartedEngineTest::TearDown();
		}

		// The stage of the editor folder, then an edit not saved: one more wall.
		static void editInMemory(const brx::String& editorFolder)
		{
			brx::test::ConsoleCapture quiet;
			StageData& stage = StageData::Instance();
			ASSERT_TRUE(stage.setStage(3, editorFolder + L"/"));
			stage.mapObjects.walls.push_back(MapWall(EnumMaterialType::Stone, 400, 0, 100, 20));
		}

		void frame()
		{
			scene->frame();
			brx::BrixEngine::GetRenderer2D()->discard();
		}
	};

	TEST_F(EditorSceneTest, EntryReloadsTheEditorFolderUnlessBackFromTestPlayOrOpen)
	{
		if (!ready())
		{
			return;
		}
		struct Case
		{
			const char* name;
			int32 sceneId;
			int32 returnScene;
			bool reloads;
		};
		const Case cases[] = {
			{ "from the title", 5, 1, true },
			{ "New", 6, 5, true },
			{ "Open", 6, 3, false },
			{ "back from test play", 5, 3, false },
		};
		GameSystem& system = GameSystem::Instance();
		StageData& stage = StageData::Instance();
		EditorState& state = EditorState::Instance();
		EditorHistory& history = EditorHistory::Instance();
		for (const Case& c : cases)
		{
			SCOPED_TRACE(c.name);
			editInMemory(system.editorFolder);
			history.entries.push_back(std::make_unique<EditorHistoryEntry>());
			state.selectedKind = EditorObjectKind::Wall;
			state.deleteKind = EditorObjectKind::Wall;
			Player::Instance().hitSize = brx::Size(0, 0);
			system.sceneId = c.sceneId;
			system.returnScene = c.returnScene;
			{
				brx::test::ConsoleCapture quiet;
				ASSERT_TRUE(scene->enter());
			}
			EXPECT_EQ(system.sceneId, 5);
			EXPECT_EQ(stage.mapObjects.walls.size(), c.reloads ? 2u : 3u);
			EXPECT_EQ(history.entries.size() == 1, c.reloads);
			// Whichever stage it is, the drawables show it and nothing is selected or pending.
			EXPECT_EQ(scene->mapView.walls.size(), stage.mapObjects.walls.size());
			EXPECT_EQ(scene->mapView.slopes.size(), 1u);
			ASSERT_EQ(scene->mapView.checkPoints.size(), 2u);
			EXPECT_EQ(scene->mapView.checkPoints[1].guides.size(), 1u);
			EXPECT_EQ(scene->mapView.playerArea, brx::Rect(-100, -200, 60, 60));
			EXPECT_EQ(state.selectedKind, 0);
			EXPECT_EQ(state.deleteKind, 0);
			EXPECT_EQ(Player::Instance().hitSize, brx::Size(32, 32));
			// The view glides from the middle of the base size to the world's origin.
			EXPECT_EQ(scene->camera().getTargetCenter(), brx::Vec2(0.0, 0.0));
		}

		// Any other scene is not the editor's.
		system.sceneId = 3;
		EXPECT_FALSE(scene->enter());
	}

	TEST_F(EditorSceneTest, AMissingEditorFolderIsReportedAndTheStageInMemoryStays)
	{
		if (!ready())
		{
			return;
		}
		GameSystem& system = GameSystem::Instance();
		editInMemory(system.editorFolder);
		system.editorFolder = folder / L"Nowhere";
		system.sceneId = 5;
		system.returnScene = 1;
		brx::test::ConsoleCapture console;
		ASSERT_TRUE(scene->enter());
		EXPECT_NE(console.text().narrow().find("EditorNotFoundError!\n"), std::string::npos);
		EXPECT_EQ(StageData::Instance().mapObjects.walls.size(), 3u);
		// Nothing was built from it: the drawables are those of an earlier visit, none here.
		EXPECT_TRUE(scene->mapView.walls.empty());
		frame();
	}

	TEST_F(EditorSceneTest, TheZoomSpringsBackToItsLimits)
	{
		if (!ready())
		{
			return;
		}
		GameSystem::Instance().sceneId = 5;
		{
			brx::test::ConsoleCapture quiet;
			ASSERT_TRUE(scene->enter());
		}
		struct Case
		{
			double target;
			double limit;
		};
		for (const Case c : { Case{ 0.2, 0.5 }, Case{ 5.0, 2.0 } })
		{
			SCOPED_TRACE(c.target);
			scene->camera().setTargetScale(c.target);
			double farthest = scene->camera().getScale();
			for (int i = 0; i < 120; ++i)
			{
				frame();
				const double s = scene->camera().getScale();
				farthest = (c.target < c.limit) ? std::min(farthest, s) : std::max(farthest, s);
			}
			// The view went past the limit before it was pulled back.
			EXPECT_TRUE(c.target < c.limit ? farthest < c.limit : farthest > c.limit) << farthest;
			EXPECT_DOUBLE_EQ(scene->camera().getTargetScale(), c.limit);
			EXPECT_NEAR(scene->camera().getScale(), c.limit, 1e-6);
		}
		EXPECT_NEAR(EditorState::Instance().visibleRegion.w, GameSystem::Instance().windowWidth / 2.0, 1e-3);
	}
}

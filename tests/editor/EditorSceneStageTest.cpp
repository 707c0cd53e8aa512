#include <gtest/gtest.h>
#include <string>
#include "tests/play/RaceFixture.h"
#include "tests/support/ConsoleCapture.h"

// The stage the editor opens on must be playable as it is: test play races it from memory.
namespace
{
	using EditorStarterStageTest = kestrova::test::RaceTest;

	TEST_F(EditorStarterStageTest, IsRacedToTheGoalAndItsGuideIsOnTheWay)
	{
		const std::string map = brx::test::ReadFileBytes(brx::String(std::wstring(L"Z:" BRX_TEST_CONTENT_DIR L"/Editor/map.csv")));
		ASSERT_FALSE(map.empty()) << "missing editor stage";
		// A copy: the race writes its records beside the map.
		ASSERT_TRUE(brx::test::WriteFileBytes(m_folder / L"map.csv", map));
		StageData& stage = StageData::Instance();
		{
			brx::test::ConsoleCapture quiet;
			ASSERT_TRUE(stage.setStage(3, m_folder.path()));
		}
		EXPECT_EQ(stage.getMapVersion(), L"0.3");
		EXPECT_EQ(stage.checkPoints.size(), 2u);
		EXPECT_GT(stage.playerRespawnRect.w, 0);

		GameSystem& system = GameSystem::Instance();
		system.sceneId = 3;
		// Test play: the stage in memory, not the file.
		system.returnScene = 5;
		ASSERT_TRUE(m_scene->enter());
		EXPECT_TRUE(raceUntil(3, 60 * 60)) << Where();
		const Player& player = Player::Instance();
		EXPECT_EQ(player.lapsDone, player.lapCount);
		// The runner heads for each checkpoint along the floor and runs through the guide
		// (it may hop over it later, when it turns round at the start).
		EXPECT_GT(player.guidesToTake, 0);
		EXPECT_GT(player.guidesTaken, 0);
		GameSystem::Instance().setDefaults();
		stage = StageData();
	}
}

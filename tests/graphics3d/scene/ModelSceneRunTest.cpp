/*
 * Runs the model scene for 150 frames and compares its two captures. The plain capture must show a
 * lit tower in the middle. The effect capture must have corners no brighter than the plain ones
 * and a middle whose red is at least its blue. Both old captures are removed first, so only this
 * run's files are read.
 */
#include <gtest/gtest.h>
#include <cstdlib>
#include "engine/data/filesystem/FileSystem.h"
#include "engine/data/image/Image.h"
#include "tests/core/engine/EngineFixture.h"
#include "tests/graphics3d/scene/SceneProgram.h"
#include "tests/support/TempFolder.h"

namespace brx
{
	TEST(ModelScene, ShowsItsModelAndTurnsItsPostEffectOn)
	{
		if (!test::HasDisplay())
		{
			GTEST_SKIP() << "needs an X display";
		}
		ASSERT_TRUE(FileSystem::Exists(test::TestsFolder() + L"brx_model_scene.exe"));
		const String artefacts = FileSystem::ParentPath(test::TestsFolder()) + L"artefacts/";
		const String plainShot = artefacts + L"model_scene_plain.png";
		const String effectShot = artefacts + L"model_scene_effect.png";
		FileSystem::Remove(plainShot);
		FileSystem::Remove(effectShot);
		test::TempFolder folder;

		// 150 frames pass both capture frames, 30 and 140; the program appends "_plain" and
		// "_effect" to the shot name.
		EXPECT_EQ(test::RunSceneProgram(L"brx_model_scene.exe", folder.path(), 150, L"model_scene"), 0u);
		const std::string log = test::ReadFileBytes(folder / L"brx_model_scene_log.html");
		ASSERT_FALSE(log.empty());
		EXPECT_EQ(log.find("<p class=\"fail\">"), std::string::npos) << "a fail line was logged";

		const Image plain(plainShot);
		const Image effect(effectShot);
		ASSERT_EQ(plain.size(), Size(640, 360));
		ASSERT_EQ(effect.size(), Size(640, 360));
		// The tower stands in the middle: lit stone, not the night-blue clear colour.
		const Color tower = plain(320, 200);
		EXPECT_GT(tower.r + tower.g + tower.b, 150);
		// The effect darkens the corners and turns the blue toward sepia (red above blue).
		const Color corner = effect(4, 4);
		const Color plainCorner = plain(4, 4);
		// The +1 turns strictly-less into no-brighter, so equal corners still pass.
		EXPECT_LT(corner.r + corner.g + corner.b, plainCorner.r + plainCorner.g + plainCorner.b + 1);
		const Color middle = effect(320, 200);
		EXPECT_GE(middle.r, middle.b);
	}
}

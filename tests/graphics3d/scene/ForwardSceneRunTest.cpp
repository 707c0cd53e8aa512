#include <gtest/gtest.h>
#include <string>
#include "engine/data/filesystem/FileSystem.h"
#include "engine/data/image/Image.h"
#include "tests/core/engine/EngineFixture.h"
#include "tests/graphics3d/scene/SceneProgram.h"
#include "tests/support/TempFolder.h"

namespace brx
{
	TEST(ForwardScene, RunsItsFramesWithoutAFailureAndKeepsTheLastOne)
	{
		if (!test::HasDisplay())
		{
			GTEST_SKIP() << "needs an X display";
		}
		ASSERT_TRUE(FileSystem::Exists(test::TestsFolder() + L"brx_forward_scene.exe"));
		const String artefacts = FileSystem::ParentPath(test::TestsFolder()) + L"artefacts/forward_scene/";
		FileSystem::CreateDirectories(artefacts);
		const String shot = artefacts + L"last_frame.png";
		FileSystem::Remove(shot);
		test::TempFolder folder;

		EXPECT_EQ(test::RunSceneProgram(L"brx_forward_scene.exe", folder.path(), 40, test::NativePath(shot)), 0u);

		const std::string log = test::ReadFileBytes(folder / L"brx_forward_scene_log.html");
		ASSERT_FALSE(log.empty());
		EXPECT_EQ(log.find("<p class=\"fail\">"), std::string::npos) << "a fail line was logged";
		const Image last(shot);
		ASSERT_EQ(last.size(), Size(640, 360)) << "the last frame is kept at " << std::string(shot.begin(), shot.end());
		// The floor's fog-free middle is neither the clear colour nor black.
		const Color middle = last(320, 250);
		EXPECT_GT(middle.r + middle.g + middle.b, 150);
	}
}

/*
 * Runs the scene program once per mode, forty frames each, in a fresh working folder. It then
 * checks the program's log for fail lines and checks the saved frame for size and a lit middle.
 * The mode reaches the child program only through BRX_SCENE_MODE, which is set around each run and
 * unset after it, so no row of the run table leaks into the next.
 */
#include <gtest/gtest.h>
#include <string>
#include "engine/data/filesystem/FileSystem.h"
#include "engine/data/image/Image.h"
#include "tests/core/engine/EngineFixture.h"
#include "tests/graphics3d/scene/SceneProgram.h"
#include "tests/support/TempFolder.h"

namespace brx
{
	// Each mode of the scene program runs its frames and keeps its last one under artefacts/<folder>/.
	TEST(ForwardScene, RunsItsFramesWithoutAFailureAndKeepsTheLastOne)
	{
		if (!test::HasDisplay())
		{
			GTEST_SKIP() << "needs an X display";
		}
		ASSERT_TRUE(FileSystem::Exists(test::TestsFolder() + L"brx_forward_scene.exe"));
		const struct
		{
			const wchar_t* folder;
			// BRX_SCENE_MODE, unset when null.
			const wchar_t* mode;
		} runs[] = {
			{ L"forward_scene", nullptr },
			{ L"deferred_scene", L"deferred" },
		};
		for (const auto& run : runs)
		{
			const String artefacts = FileSystem::ParentPath(test::TestsFolder()) + L"artefacts/" + run.folder + L"/";
			SCOPED_TRACE(artefacts.narrow());
			FileSystem::CreateDirectories(artefacts);
			const String shot = artefacts + L"last_frame.png";
			// Removing the old shot first makes a run that saves nothing fail the size check
			// instead of passing on a stale file.
			FileSystem::Remove(shot);
			test::TempFolder folder;

			::SetEnvironmentVariableW(L"BRX_SCENE_MODE", run.mode);
			// A null mode removes the variable, so the child inherits no BRX_SCENE_MODE for the
			// first row.
			EXPECT_EQ(test::RunSceneProgram(L"brx_forward_scene.exe", folder.path(), 40, test::NativePath(shot)), 0u);
			::SetEnvironmentVariableW(L"BRX_SCENE_MODE", nullptr);

			const std::string log = test::ReadFileBytes(folder / L"brx_forward_scene_log.html");
			ASSERT_FALSE(log.empty());
			EXPECT_EQ(log.find("<p class=\"fail\">"), std::string::npos) << "a fail line was logged";
			const Image last(shot);
			ASSERT_EQ(last.size(), Size(640, 360)) << "the last frame is kept at " << std::string(shot.begin(), shot.end());
			// The floor's fog-free middle is neither the clear colour nor black.
			const Color middle = last(320, 250);
			// The three channels must sum above 150, so a black pixel fails.
			EXPECT_GT(middle.r + middle.g + middle.b, 150);
		}
	}
}

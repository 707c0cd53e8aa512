#include <gtest/gtest.h>
#include <windows.h>
#include "engine/data/filesystem/FileSystem.h"
#include "engine/data/image/Image.h"
#include "tests/support/GameProcess.h"
#include "tests/support/TempFolder.h"

// PrintScreen in the running game, as a player presses it.
namespace
{
	using namespace brx;

	[[nodiscard]] Array<String> Entries(const String& folder)
	{
		return FileSystem::IsDirectory(folder) ? FileSystem::DirectoryContents(folder) : Array<String>();
	}

	// Only finished files: each is written under a temporary name first.
	[[nodiscard]] Array<String> Screenshots(const String& folder)
	{
		Array<String> files;
		for (const String& entry : Entries(folder))
		{
			if (FileSystem::Extension(entry) == L"png")
			{
				files.push_back(entry);
			}
		}
		return files;
	}

	// A screenshot of the title is written whole under "Screenshot" while the game runs on;
	// one taken just before the game closes is whole or not there, never half written.
	TEST(PrintScreenRun, ScreenshotsAreWholeFilesOfTheWindow)
	{
		test::TempFolder folder;
		const String shots = folder / L"Screenshot/";
		size_t whileRunning = 0;
		RECT client = {};
		test::GameLaunch launch;
		launch.workingFolder = folder.path();
		const test::ShownGameRun run = test::RunShownGame(launch, [&](const HWND window) {
			::GetClientRect(window, &client);
			test::PressKey(VK_SNAPSHOT);
			for (int i = 0; i < 200 && Screenshots(shots).empty(); ++i)
			{
				::Sleep(50);
			}
			whileRunning = Screenshots(shots).size();
			if (whileRunning > 0)
			{
				const Image first(Screenshots(shots)[0]);
				const String kept = test::ArtefactPath(L"PrintScreen.Title");
				FileSystem::CreateDirectories(FileSystem::ParentPath(kept));
				first.save(kept);
			}
			// The game is asked to close right after this one.
			::Sleep(1100);
			test::PressKey(VK_SNAPSHOT);
		});
		ASSERT_TRUE(run.started);
		ASSERT_TRUE(run.framed);
		EXPECT_EQ(run.exitCode, 0u);
		EXPECT_EQ(whileRunning, 1u) << "one file for one PrintScreen, while the game runs";
		const Array<String> files = Entries(shots);
		EXPECT_GE(files.size(), 1u);
		EXPECT_LE(files.size(), 2u);
		for (const String& file : files)
		{
			SCOPED_TRACE(testing::Message() << file.narrow());
			EXPECT_EQ(FileSystem::Extension(file), L"png") << "no temporary file is left";
			const Image shot(file);
			EXPECT_EQ(shot.size(), Size(static_cast<int32>(client.right), static_cast<int32>(client.bottom)));
		}
	}
}

#include <gtest/gtest.h>
#include <string>
#include <windows.h>
#include "engine/data/filesystem/FileSystem.h"
#include "engine/data/image/Image.h"
#include "tests/core/engine/EngineFixture.h"
#include "tests/support/TempFolder.h"

namespace brx
{
	namespace
	{
		[[nodiscard]] std::wstring Native(String path)
		{
			for (wchar_t& c : path)
			{
				if (c == L'/')
				{
					c = L'\\';
				}
			}
			return path;
		}

		// <build>/tests/ holds the test program and the scene.
		[[nodiscard]] String TestsFolder()
		{
			return FileSystem::ParentPath(FileSystem::ModulePath());
		}
	}

	// Each mode of the scene program runs its frames and keeps its last one under artefacts/<folder>/.
	TEST(ForwardScene, RunsItsFramesWithoutAFailureAndKeepsTheLastOne)
	{
		if (!test::HasDisplay())
		{
			GTEST_SKIP() << "needs an X display";
		}
		const String program = TestsFolder() + L"brx_forward_scene.exe";
		ASSERT_TRUE(FileSystem::Exists(program));
		const struct
		{
			const wchar_t* folder;
			const wchar_t* mode;
		} runs[] = {
			{ L"forward_scene", nullptr },
		};
		for (const auto& run : runs)
		{
			const String artefacts = FileSystem::ParentPath(TestsFolder()) + L"artefacts/" + run.folder + L"/";
			SCOPED_TRACE(artefacts.narrow());
			FileSystem::CreateDirectories(artefacts);
			const String shot = artefacts + L"last_frame.png";
			FileSystem::Remove(shot);
			test::TempFolder folder;

			::SetEnvironmentVariableW(L"BRX_TEST_FRAMES", L"40");
			::SetEnvironmentVariableW(L"BRX_SCENE_SHOT", Native(shot).c_str());
			::SetEnvironmentVariableW(L"BRX_SCENE_MODE", run.mode);
			std::wstring commandLine = L"\"" + Native(program) + L"\"";
			STARTUPINFOW startup = {};
			startup.cb = sizeof(startup);
			PROCESS_INFORMATION process = {};
			const bool started = ::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, Native(folder.path()).c_str(), &startup, &process) != FALSE;
			::SetEnvironmentVariableW(L"BRX_TEST_FRAMES", nullptr);
			::SetEnvironmentVariableW(L"BRX_SCENE_SHOT", nullptr);
			::SetEnvironmentVariableW(L"BRX_SCENE_MODE", nullptr);
			ASSERT_TRUE(started);
			if (::WaitForSingleObject(process.hProcess, 120000) != WAIT_OBJECT_0)
			{
				::TerminateProcess(process.hProcess, 99);
				::WaitForSingleObject(process.hProcess, 5000);
			}
			DWORD exitCode = 1;
			::GetExitCodeProcess(process.hProcess, &exitCode);
			::CloseHandle(process.hThread);
			::CloseHandle(process.hProcess);
			EXPECT_EQ(exitCode, 0u);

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
}

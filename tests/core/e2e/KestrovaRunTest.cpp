#include <gtest/gtest.h>
#include <cwchar>
#include <memory>
#include <functional>
#include <string>
#include <vector>
#include <windows.h>
#include "engine/core/geometry/Point.h"
#include "engine/data/filesystem/FileSystem.h"
#include "tests/deps/DepsPaths.h"
#include "tests/support/GameProcess.h"
#include "tests/support/TempFolder.h"

// Runs the real program the way a player starts it, in test mode, and reads its log.
namespace brx
{
	namespace
	{
		using test::ExpectInOrder;
		using test::WaitForGameWindow;

		[[nodiscard]] String RunFolder()
		{
			return test::GameRunFolder();
		}

		[[nodiscard]] std::wstring Native(const String& path)
		{
			return test::NativePath(path);
		}

		using ProgramRun = test::GameRun;

		// A registry value of Wine's prefix, set for the life of this object; Wine reads these
		// as each process starts. What was there before is put back.
		class ScopedRegistryValue
		{
		public:
			ScopedRegistryValue(const HKEY root, const wchar_t* key, const wchar_t* name, const DWORD type, const void* data, const DWORD size)
				: m_name(name)
			{
				if (::RegCreateKeyExW(root, key, 0, nullptr, 0, KEY_QUERY_VALUE | KEY_SET_VALUE, nullptr, &m_key, nullptr) != ERROR_SUCCESS)
				{
					m_key = nullptr;
					return;
				}
				DWORD previousSize = 0;
				if (::RegQueryValueExW(m_key, name, nullptr, &m_previousType, nullptr, &previousSize) == ERROR_SUCCESS)
				{
					m_previous.resize(previousSize);
					m_hadValue = ::RegQueryValueExW(m_key, name, nullptr, &m_previousType, m_previous.data(), &previousSize) == ERROR_SUCCESS;
				}
				::RegSetValueExW(m_key, name, 0, type, static_cast<const BYTE*>(data), size);
			}

			~ScopedRegistryValue()
			{
				if (!m_key)
				{
					return;
				}
				if (m_hadValue)
				{
					::RegSetValueExW(m_key, m_name.c_str(), 0, m_previousType, m_previous.data(), static_cast<DWORD>(m_previous.size()));
				}
				else
				{
					::RegDeleteValueW(m_key, m_name.c_str());
				}
				::RegCloseKey(m_key);
			}

			ScopedRegistryValue(const ScopedRegistryValue&) = delete;

			ScopedRegistryValue& operator=(const ScopedRegistryValue&) = delete;

		private:
			std::wstring m_name;

			HKEY m_key = nullptr;

			DWORD m_previousType = 0;

			std::vector<BYTE> m_previous;

			bool m_hadValue = false;
		};

		using Variables = std::vector<std::pair<const wchar_t*, const wchar_t*>>;

		// Runs Kestrova.exe from the program folder. Each variable is set for the child only.
		ProgramRun RunProgramFrom(const String& programFolder, const String& workingFolder, const Variables& variables,
			const std::wstring& arguments = L"", std::function<void(const PROCESS_INFORMATION&)> whileRunning = {})
		{
			test::GameLaunch launch;
			launch.programFolder = programFolder;
			launch.workingFolder = workingFolder;
			launch.variables = variables;
			launch.arguments = arguments;
			launch.whileRunning = std::move(whileRunning);
			return test::RunGame(launch);
		}

		// The same from the build's run folder.
		ProgramRun RunProgram(const String& workingFolder, const Variables& variables,
			const std::wstring& arguments = L"", std::function<void(const PROCESS_INFORMATION&)> whileRunning = {})
		{
			return RunProgramFrom(RunFolder(), workingFolder, variables, arguments, std::move(whileRunning));
		}
	}

	TEST(KestrovaRun, RunsTheGivenFramesAndShutsDownInOrder)
	{
		ASSERT_TRUE(FileSystem::Exists(RunFolder() + L"Kestrova.exe")) << "build the run folder first";
		test::TempFolder folder;
		const ProgramRun run = RunProgram(folder.path(), { { L"BRX_TEST_FRAMES", L"5" } });
		ASSERT_TRUE(run.started);
		EXPECT_EQ(run.exitCode, 0u);

		const std::string log = test::ReadFileBytes(folder / L"Kestrova_log.html");
		ExpectInOrder(log, {
			"<title>Kestrova Log</title>",
			"アプリケーションを開始します。",
			"エンジンを初期化します。",
			"Brix Engine version August 2016 v2 (x86)",
			"ウィンドウクラスを登録しました。",
			"エンジンの初期化が完了しました。",
			"メインスレッドを開始しました。",
			"<hr width=\"76%\">",
			"System::Update() : ExitEvent System::Exit() called",
			"<hr width=\"76%\">",
			"メインスレッドを終了しました。",
			"ウィンドウメッセージの終了を待機中です。",
			"ウィンドウ表示を終了しました。",
			"ウィンドウクラスの登録を解除しました。",
			"エンジンを終了しました。",
			"</html>",
		});
		// Without the depth-sensor runtimes start-up says so and goes on.
		ExpectInOrder(log, {
			"Kinect v1 は使用できません。",
			"Kinect v2 は使用できません。",
			"エンジンの初期化が完了しました。",
		});
		EXPECT_EQ(log.find("[error]"), std::string::npos);
		// The real media framework starts.
		EXPECT_EQ(log.find("Media Foundation に対応していないため"), std::string::npos);
		EXPECT_EQ(log.find("MFStartup"), std::string::npos);
	}

	TEST(KestrovaRun, DepthSensorRuntimesBesideTheProgramAreFound)
	{
		// A copy of the run folder with the two stand-in runtimes added.
		const test::TempFolder program;
		const test::TempFolder folder;
		const String runtimes[] = {
			String(test::WindowsPath(BRX_STANDIN_KINECT10_DIR)) + L"\\kinect10.dll",
			String(test::WindowsPath(BRX_STANDIN_KINECT20_DIR)) + L"\\kinect20.dll",
		};
		ASSERT_TRUE(::CopyFileW(Native(RunFolder() + L"Kestrova.exe").c_str(), Native(program / L"Kestrova.exe").c_str(), FALSE));
		for (const String& runtime : runtimes)
		{
			const String name = runtime.substr(runtime.rfind(L'\\') + 1);
			ASSERT_TRUE(::CopyFileW(runtime.c_str(), Native(program / name).c_str(), FALSE)) << name.narrow();
		}
		const ProgramRun run = RunProgramFrom(program.path(), folder.path(), { { L"BRX_TEST_FRAMES", L"3" } }, L"",
			[](const PROCESS_INFORMATION&) {});
		ASSERT_TRUE(run.started);
		EXPECT_EQ(run.exitCode, 0u);
		const std::string log = test::ReadFileBytes(folder / L"Kestrova_log.html");
		ExpectInOrder(log, {
			"Kinect v1 を使用できます。",
			"Kinect v2 を使用できます。",
			"エンジンの初期化が完了しました。",
			"エンジンを終了しました。",
		});
	}

	// A shortcut or a shell can start the game in any folder: libraries named like the
	// system's, like the device runtimes or like the bundled eye tracker's are never taken
	// from there. Under Wine a library loaded by its bare name is found in the system folder
	// first, which would hide the fault, so this run changes both.
	TEST(KestrovaRun, LibrariesInTheWorkingFolderAreNotLoaded)
	{
		const test::TempFolder folder;
		const std::string planted = test::ReadFileBytes(String(test::WindowsPath(BRX_STANDIN_PLANTED_DLL)));
		ASSERT_FALSE(planted.empty());
		const wchar_t* const systemLibraries[] = { L"xaudio2_8.dll", L"x3daudio1_7.dll", L"xinput1_4.dll", L"xinput9_1_0.dll" };
		for (const wchar_t* name : systemLibraries)
		{
			ASSERT_TRUE(test::WriteFileBytes(folder / String(name), planted)) << String(name).narrow();
		}
		for (const wchar_t* name : { L"Wintab32.dll", L"kinect10.dll", L"kinect20.dll", L"engine/dll(x86)/TobiiEyeX/Tobii.EyeX.Client.dll" })
		{
			ASSERT_TRUE(test::WriteFileBytes(folder / String(name), planted)) << String(name).narrow();
		}
		// Windows without the safe search order looks in the working folder before the system
		// folder. The game's own copy of Wine counts the system's libraries as missing.
		const DWORD unsafe = 0;
		const ScopedRegistryValue searchOrder(HKEY_LOCAL_MACHINE, L"System\\CurrentControlSet\\Control\\Session Manager",
			L"SafeDllSearchMode", REG_DWORD, &unsafe, sizeof(unsafe));
		std::vector<std::unique_ptr<ScopedRegistryValue>> missing;
		for (const wchar_t* name : systemLibraries)
		{
			static const wchar_t native[] = L"native";
			missing.push_back(std::make_unique<ScopedRegistryValue>(HKEY_CURRENT_USER, L"Software\\Wine\\AppDefaults\\Kestrova.exe\\DllOverrides",
				std::wstring(name, std::wcslen(name) - 4).c_str(), REG_SZ, native, static_cast<DWORD>(sizeof(native))));
		}
		const ProgramRun run = RunProgram(folder.path(), { { L"BRX_TEST_FRAMES", L"3" } });
		ASSERT_TRUE(run.started);
		EXPECT_EQ(run.exitCode, 0u);
		EXPECT_FALSE(FileSystem::Exists(folder / L"planted_loaded.txt")) << test::ReadFileBytes(folder / L"planted_loaded.txt");
		const std::string log = test::ReadFileBytes(folder / L"Kestrova_log.html");
		ExpectInOrder(log, {
			"XInput コントローラーは使用できません。",
			"Kinect v1 は使用できません。",
			"Kinect v2 は使用できません。",
			"X3DAudioInitialize のロードに失敗しました。",
			"エンジンを終了しました。",
		});
	}

	TEST(KestrovaRun, AComponentThatFailsToStartEndsTheRunWithMinusOne)
	{
		test::TempFolder folder;
		const ProgramRun run = RunProgram(folder.path(), { { L"BRX_TEST_FAIL_INIT", L"Window" } });
		ASSERT_TRUE(run.started);
		EXPECT_EQ(run.exitCode, DWORD(-1));

		const std::string log = test::ReadFileBytes(folder / L"Kestrova_log.html");
		ExpectInOrder(log, {
			"アプリケーションを開始します。",
			"ウィンドウの初期化でエラーが発生しました。",
			"エンジンの初期化に失敗したため、アプリケーションを終了します。",
			"エンジンを終了しました。",
			"</html>",
		});
		EXPECT_EQ(log.find("メインスレッドを開始しました。"), std::string::npos);
	}

	TEST(KestrovaRun, OneExistingPathArgumentMovesTheLogToTheProgramFolder)
	{
		test::TempFolder folder;
		ASSERT_TRUE(test::WriteFileBytes(folder / L"stage.txt", "x"));
		const String programLog = RunFolder() + L"Kestrova_log.html";
		::DeleteFileW(Native(programLog).c_str());

		// Two arguments: the working folder stays.
		const std::wstring file = L" \"" + Native(folder / L"stage.txt") + L"\"";
		ProgramRun run = RunProgram(folder.path(), { { L"BRX_TEST_FRAMES", L"1" } }, file + L" second");
		EXPECT_EQ(run.exitCode, 0u);
		EXPECT_TRUE(FileSystem::Exists(folder / L"Kestrova_log.html"));
		EXPECT_FALSE(FileSystem::Exists(programLog));

		::DeleteFileW(Native(folder / L"Kestrova_log.html").c_str());
		run = RunProgram(folder.path(), { { L"BRX_TEST_FRAMES", L"1" } }, file);
		EXPECT_EQ(run.exitCode, 0u);
		EXPECT_FALSE(FileSystem::Exists(folder / L"Kestrova_log.html"));
		EXPECT_TRUE(FileSystem::Exists(programLog));
		::DeleteFileW(Native(programLog).c_str());
	}

	TEST(KestrovaRun, TheCloseButtonEndsTheRun)
	{
		test::TempFolder folder;
		HWND found = nullptr;
		Size clientSize;
		const ProgramRun run = RunProgram(folder.path(), { { L"BRX_TEST_MODE", L"1" } }, L"", [&](const PROCESS_INFORMATION& process) {
			found = WaitForGameWindow(process);
			if (found)
			{
				RECT rect = {};
				::GetClientRect(found, &rect);
				clientSize = Size(static_cast<int32>(rect.right), static_cast<int32>(rect.bottom));
				::PostMessageW(found, WM_CLOSE, 0, 0);
			}
		});
		ASSERT_TRUE(run.started);
		ASSERT_NE(found, nullptr);
		EXPECT_EQ(clientSize, Size(960, 540));
		EXPECT_EQ(run.exitCode, 0u);
		const std::string log = test::ReadFileBytes(folder / L"Kestrova_log.html");
		ExpectInOrder(log, {
			"System::Update() : ExitEvent CloseButton",
			"メインスレッドを終了しました。",
			"エンジンを終了しました。",
		});
	}

	// A quit message taken by the UI loop starts the shutdown at once; the game is asked
	// to leave as System::Exit does, and the engine goes only after the game thread.
	TEST(KestrovaRun, AQuitMessageShutsDownAfterTheGameThreadHasEnded)
	{
		test::TempFolder folder;
		bool posted = false;
		const ProgramRun run = RunProgram(folder.path(), { { L"BRX_TEST_MODE", L"1" } }, L"", [&](const PROCESS_INFORMATION& process) {
			if (WaitForGameWindow(process))
			{
				posted = ::PostThreadMessageW(process.dwThreadId, WM_QUIT, 0, 0) != FALSE;
			}
		});
		ASSERT_TRUE(run.started);
		ASSERT_TRUE(posted);
		EXPECT_EQ(run.exitCode, 0u);
		const std::string log = test::ReadFileBytes(folder / L"Kestrova_log.html");
		ExpectInOrder(log, {
			"メインスレッドを終了しました。",
			"ウィンドウ表示を終了しました。",
			"System::Update() : ExitEvent System::Exit() called",
			"ウィンドウクラスの登録を解除しました。",
			"エンジンを終了しました。",
		});
	}

	TEST(KestrovaRun, StartsWithoutSoundWhenTheConfigurationAllowsIt)
	{
		test::TempFolder folder;
		ASSERT_TRUE(test::WriteFileBytes(folder / L"Engine/config.ini", "[Window]\r\nbDisplaySplash = false\r\n[Sound]\r\nbIgnoreError = true\r\n"));
		const ProgramRun run = RunProgram(folder.path(), { { L"BRX_TEST_FRAMES", L"2" }, { L"BRX_TEST_FAIL_INIT", L"Sound" } });
		ASSERT_TRUE(run.started);
		EXPECT_EQ(run.exitCode, 0u);
		const std::string log = test::ReadFileBytes(folder / L"Kestrova_log.html");
		ExpectInOrder(log, {
			"サウンドデバイスは使用できません。",
			"エンジンの初期化が完了しました。",
			"エンジンを終了しました。",
		});
	}

	// A start-up failure after the window exists: the window is destroyed, so its class
	// really goes (the line is written only when it does).
	TEST(KestrovaRun, AFailedStartUpDestroysTheWindowAndUnregistersItsClass)
	{
		test::TempFolder folder;
		const ProgramRun run = RunProgram(folder.path(), { { L"BRX_TEST_FAIL_INIT", L"Graphics" } });
		ASSERT_TRUE(run.started);
		EXPECT_EQ(run.exitCode, DWORD(-1));
		const std::string log = test::ReadFileBytes(folder / L"Kestrova_log.html");
		ExpectInOrder(log, {
			"ウィンドウクラスを登録しました。",
			"エンジンの初期化に失敗したため、アプリケーションを終了します。",
			"ウィンドウクラスの登録を解除しました。",
			"エンジンを終了しました。",
		});
		EXPECT_EQ(log.find("ウィンドウの破棄に失敗しました。"), std::string::npos);
	}

	// A run that is killed keeps every line logged so far, without the closing block.
	TEST(KestrovaRun, AKilledRunLeavesItsLogSoFar)
	{
		test::TempFolder folder;
		bool killed = false;
		const ProgramRun run = RunProgram(folder.path(), { { L"BRX_TEST_MODE", L"1" } }, L"", [&](const PROCESS_INFORMATION& process) {
			if (WaitForGameWindow(process))
			{
				// The game's first frames log nothing more; the kill comes after Main has started.
				::Sleep(200);
				killed = ::TerminateProcess(process.hProcess, 7) != FALSE;
			}
		});
		ASSERT_TRUE(run.started);
		ASSERT_TRUE(killed);
		EXPECT_EQ(run.exitCode, 7u);
		const std::string log = test::ReadFileBytes(folder / L"Kestrova_log.html");
		ExpectInOrder(log, {
			"<title>Kestrova Log</title>",
			"アプリケーションを開始します。",
			"エンジンの初期化が完了しました。",
			"メインスレッドを開始しました。",
		});
		EXPECT_EQ(log.find("</html>"), std::string::npos);
	}
}

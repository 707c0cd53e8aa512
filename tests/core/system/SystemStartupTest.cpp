/*
 * Drives engine start-up with one step made to fail, then drives a full start followed by an exit.
 * FailingStartupStep puts each step's name in BRX_TEST_FAIL_INIT before the body builds a
 * TestEngine. The body then checks that start-up stops, that the completion line is never logged
 * and that the system's state reads 0. The frame test checks several things in turn: the opening
 * log lines, a window that stays hidden until the first System::Update, a frame count that rises
 * by one per update, and Update returning false after System::Exit.
 */
#include <gtest/gtest.h>
#include <windows.h>
#include "engine/core/engine/BrixEngine.h"
#include "engine/core/system/CSystem.h"
#include "engine/core/system/System.h"
#include "engine/core/window/IBrixWindow.h"
#include "tests/core/engine/EngineFixture.h"
#include "tests/support/LogCapture.h"

namespace brx
{
	namespace
	{
		class FailingStartupStep : public testing::TestWithParam<std::pair<const wchar_t*, const wchar_t*>>
		{
		protected:
			void SetUp() override
			{
				// The skip comes before the variable is set, so a skipped case never sets it.
				if (!test::HasDisplay())
				{
					GTEST_SKIP() << "needs an X display";
				}
				::SetEnvironmentVariableW(L"BRX_TEST_FAIL_INIT", GetParam().first);
			}

			// Passing nullptr removes the variable, so tests that follow in the same process start
			// every step normally.
			void TearDown() override
			{
				::SetEnvironmentVariableW(L"BRX_TEST_FAIL_INIT", nullptr);
			}
		};

		// The step that fails, and the line the system itself writes for it (empty: the component writes its own).
		const std::pair<const wchar_t*, const wchar_t*> FailingSteps[] = {
			{ L"FileMonitor", L"" },
			{ L"GDIPlus", L"" },
			{ L"MF", L"Media Foundation に対応していないため AAC / WMA オーディオファイルを読み込めません。" },
			{ L"Window", L"ウィンドウの初期化でエラーが発生しました。" },
			{ L"Sound", L"" },
			{ L"MediaPlayer", L"" },
			{ L"Graphics", L"" },
			{ L"Font", L"" },
			{ L"GUI", L"" },
			{ L"Effect", L"" },
		};
	}

	TEST_P(FailingStartupStep, EndsTheStartUp)
	{
		test::LogCapture log;
		test::TestEngine engine;
		EXPECT_FALSE(engine.started());
		const String expected = GetParam().second;
		// An empty expected line means the failing component writes its own message, so only the
		// system's own lines are matched against the last entry.
		if (!expected.empty())
		{
			EXPECT_EQ(log.texts().back(), expected);
		}
		EXPECT_FALSE(log.contains(L"エンジンの初期化が完了しました。"));
		// A failed start leaves the system in state 0.
		EXPECT_EQ(static_cast<CSystem*>(BrixEngine::GetSystem())->getState(), 0);
	}

	// Each pair in FailingSteps becomes one instance of the test.
	INSTANTIATE_TEST_SUITE_P(System, FailingStartupStep, testing::ValuesIn(FailingSteps));

	TEST(SystemFrame, StartsThenShowsTheWindowOnTheFirstFrameAndEndsOnExit)
	{
		if (!test::HasDisplay())
		{
			GTEST_SKIP() << "needs an X display";
		}
		test::LogCapture log;
		test::TestEngine engine;
		ASSERT_TRUE(engine.started());
		const std::vector<String> start = log.texts();
		// Only the first, third and last lines are checked; the second may vary.
		ASSERT_GE(start.size(), 4u);
		EXPECT_EQ(start[0], L"アプリケーションを開始します。");
		EXPECT_EQ(start[2], L"エンジンを初期化します。");
		EXPECT_EQ(start.back(), L"エンジンの初期化が完了しました。");

		const HWND window = BrixEngine::GetWindow()->getHandle();
		ASSERT_TRUE(::IsWindow(window));
		// The window exists but stays hidden until the first frame shows it.
		EXPECT_FALSE(::IsWindowVisible(window));
		EXPECT_TRUE(System::Update());
		EXPECT_TRUE(::IsWindowVisible(window));
		EXPECT_EQ(System::FrameCount(), 1u);
		EXPECT_TRUE(System::Update());
		EXPECT_EQ(System::FrameCount(), 2u);

		System::Exit();
		// The log is cleared so only the exit lines are counted.
		log.clear();
		// The exit request is not used up by being reported: every later Update returns false and
		// logs the same line again.
		EXPECT_FALSE(System::Update());
		EXPECT_FALSE(System::Update());
		EXPECT_EQ(log.texts(), (std::vector<String>{ L"System::Update() : ExitEvent System::Exit() called", L"System::Update() : ExitEvent System::Exit() called" }));
	}
}

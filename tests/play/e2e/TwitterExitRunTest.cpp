#include <gtest/gtest.h>
#include <cstdlib>
#include <string>
#include <windows.h>
#include "tests/play/e2e/PostRun.h"
#include "tests/support/GameProcess.h"
#include "tests/support/RaceScript.h"
#include "tests/support/TwitterServiceStandIn.h"

// The real program closed while its post waits on a service that stopped answering: the
// process must end at once and cleanly, not when the request's deadline has passed.
namespace
{
	using namespace brx;
	using namespace brx::test::post;

	enum class Step { RequestToken, PIN, Upload, Status };

	struct ExitRunCase
	{
		const char* name;
		Step step;
		const char* path;
		bool silent;
	};

	void PrintTo(const ExitRunCase& c, std::ostream* out)
	{
		*out << c.name;
	}

	// The client's deadline is 15 s: an exit that waits for the request cannot come in this.
	constexpr ULONGLONG MaxMsFromCloseToEnd = 5000;

	struct ExitRun
	{
		bool raced = false;

		bool stalled = false;

		// From the close to the process's end, in ms; -1 when it did not end in 30 s.
		long long msToEnd = -1;

		test::ShownGameRun run;
	};

	// Races to the goal, goes through the dialog up to the step whose request the service
	// leaves hanging, and closes the window once that request has arrived. After the
	// service's own timeout when waitForTimeoutMs is given.
	ExitRun RunUntilStalledThenClose(const ExitRunCase& c, const DWORD waitForTimeoutMs = 0)
	{
		test::TwitterServiceStandIn service(ConsumerKey, ConsumerSecret);
		service.stallPath = c.path;
		// The status's reply body is not read: its headers trickle instead.
		service.stallReply = c.silent ? test::SilentReply() : c.step == Step::Status ? test::TricklingHeadersReply() : test::TricklingReply();
		const PostRunFolder folder(service);
		const RecordingBrowser browser(folder.urlFile);
		ExitRun result;
		if (!service.api.started() || !service.upload.started() || !folder.written || !browser.set())
		{
			return result;
		}
		const auto arrived = [&service](const std::string& path)
		{
			return FindRequest(service.api.requests(), path) || FindRequest(service.upload.requests(), path);
		};
		result.run = test::RunShownGame(folder.launch(), [&](const HWND window) {
			DWORD processId = 0;
			::GetWindowThreadProcessId(window, &processId);
			const HANDLE process = ::OpenProcess(SYNCHRONIZE, FALSE, processId);
			result.raced = process && test::RaceToGoal(window, folder.recordPath()) >= 0;
			if (!result.raced)
			{
				if (process)
				{
					::CloseHandle(process);
				}
				return;
			}
			ChoosePost(window);
			if (c.step > Step::RequestToken)
			{
				WaitFor(20000, [&] { return !test::ReadFileBytes(folder.urlFile).empty(); });
				::Sleep(1000);
				// Typed again before each try: a field that lost keys gets its seven, and a
				// full one takes no more.
				ClickUntil(window, AuthButton, [&] { return arrived("/oauth/access_token"); }, [window] { TypePIN(window); });
			}
			if (c.step > Step::PIN)
			{
				ClickUntil(window, TweetButton, [&] { return arrived("/1.1/media/upload.json"); });
			}
			result.stalled = WaitFor(30000, [&] { return arrived(c.path); });
			::Sleep(waitForTimeoutMs);
			const ULONGLONG closed = ::GetTickCount64();
			::PostMessageW(window, WM_CLOSE, 0, 0);
			if (::WaitForSingleObject(process, 30000) == WAIT_OBJECT_0)
			{
				result.msToEnd = static_cast<long long>(::GetTickCount64() - closed);
			}
			::CloseHandle(process);
		});
		return result;
	}

	class TwitterExitRun : public testing::TestWithParam<ExitRunCase> {};

	TEST_P(TwitterExitRun, TheCloseEndsTheProcessAtOnce)
	{
		const ExitRunCase& c = GetParam();
		const ExitRun result = RunUntilStalledThenClose(c);
		ASSERT_TRUE(result.run.started);
		ASSERT_TRUE(result.raced) << "the race did not reach the goal";
		ASSERT_TRUE(result.stalled) << "the dialog never reached the request";
		ASSERT_GE(result.msToEnd, 0) << "the process did not end";
		EXPECT_LT(static_cast<ULONGLONG>(result.msToEnd), MaxMsFromCloseToEnd);
		EXPECT_EQ(result.run.exitCode, 0u);
		std::printf("[ exit ] %s: %lld ms from the close to the end\n", c.name, result.msToEnd);
	}

	INSTANTIATE_TEST_SUITE_P(Post, TwitterExitRun, testing::Values(
		ExitRunCase{ "token request, silent", Step::RequestToken, "/oauth/request_token", true },
		ExitRunCase{ "token request, trickling", Step::RequestToken, "/oauth/request_token", false },
		ExitRunCase{ "PIN, silent", Step::PIN, "/oauth/access_token", true },
		ExitRunCase{ "PIN, trickling", Step::PIN, "/oauth/access_token", false },
		ExitRunCase{ "upload, silent", Step::Upload, "/1.1/media/upload.json", true },
		ExitRunCase{ "upload, trickling", Step::Upload, "/1.1/media/upload.json", false },
		ExitRunCase{ "status, silent", Step::Status, "/1.1/statuses/update.json", true },
		ExitRunCase{ "status, trickling", Step::Status, "/1.1/statuses/update.json", false }));

	// Not part of the suite: tools/exit-soak runs it. Exits after the upload's timeout on a
	// silent service, BRX_EXIT_RUNS times (50 unless set); every one must end with code 0.
	TEST(TwitterExitSoak, DISABLED_ExitsAfterATimedOutUpload)
	{
		const char* runsText = std::getenv("BRX_EXIT_RUNS");
		const int runs = runsText ? std::atoi(runsText) : 50;
		const ExitRunCase upload{ "upload, silent", Step::Upload, "/1.1/media/upload.json", true };
		int clean = 0;
		for (int i = 0; i < runs; ++i)
		{
			// Past the client's 15 s deadline: the dialog has shown its failure by then.
			const ExitRun result = RunUntilStalledThenClose(upload, 17000);
			const bool ok = result.run.started && result.stalled && result.msToEnd >= 0 && result.run.exitCode == 0;
			clean += ok ? 1 : 0;
			std::printf("[ soak ] run %d: raced %d, stalled %d, %lld ms to the end, exit code 0x%lx\n", i + 1, result.raced ? 1 : 0, result.stalled ? 1 : 0, result.msToEnd,
				static_cast<unsigned long>(result.run.exitCode));
			std::fflush(stdout);
		}
		std::printf("[ soak ] %d of %d exits clean\n", clean, runs);
		EXPECT_EQ(clean, runs);
	}
}

#include <gtest/gtest.h>
#include <cstdio>
#include <string>
#include <vector>
#include <windows.h>
#include "engine/core/text/CharacterSet.h"
#include "engine/data/image/Image.h"
#include "engine/data/memory/ByteArray.h"
#include "game/frame/TimeText.h"
#include "tests/support/GameProcess.h"
#include "tests/support/RaceScript.h"
#include "tests/support/TempFolder.h"
#include "tests/play/e2e/PostRun.h"
#include "tests/support/TwitterServiceStandIn.h"

// The real program, after a raced clear, posts the result with its screenshot to the local
// stand-in of the service: the player's clicks and keys through the pause menu and the dialog.
namespace
{
	using namespace brx;
	using namespace brx::test::post;

	// The PNG inside the upload's multipart body.
	[[nodiscard]] Image UploadedImage(const std::string& body)
	{
		const size_t start = body.find("\x89PNG");
		const size_t end = body.rfind("\r\n--kkkqqqzzz777www--");
		if (start == std::string::npos || end == std::string::npos || end <= start)
		{
			return {};
		}
		ByteArray bytes(body.data() + start, static_cast<int64>(end - start));
		return Image(bytes);
	}

	TEST(TwitterPostRun, AClearIsPostedWithItsScreenshotAfterThePIN)
	{
		test::TwitterServiceStandIn service(ConsumerKey, ConsumerSecret);
		ASSERT_TRUE(service.api.started());
		ASSERT_TRUE(service.upload.started());

		const test::post::PostRunFolder folder(service);
		ASSERT_TRUE(folder.written);
		const String& urlFile = folder.urlFile;
		const RecordingBrowser browser(urlFile);
		ASSERT_TRUE(browser.set());

		long long best = -1;
		bool tokenPageOpened = false;
		bool posted = false;
		test::GameLaunch launch = folder.launch();
		launch.captureOutput = true;
		const test::ShownGameRun run = test::RunShownGame(launch, [&](const HWND window) {
			best = test::RaceToGoal(window, folder.recordPath());
			if (best < 0)
			{
				test::SaveWindowShot(window, L"TwitterPostRun.NoGoal");
				::PostMessageW(window, WM_CLOSE, 0, 0);
				return;
			}
			test::post::ChoosePost(window);
			tokenPageOpened = WaitFor(20000, [&] { return !test::ReadFileBytes(urlFile).empty(); });
			::Sleep(1000);
			test::SaveWindowShot(window, L"TwitterPostRun.PIN");

			test::post::EnterPIN(window);
			::Sleep(1000);
			test::SaveWindowShot(window, L"TwitterPostRun.Tweet");
			test::ClickAt(window, TweetButton.x, TweetButton.y);
			posted = WaitFor(20000, [&] { return FindRequest(service.api.requests(), "/1.1/statuses/update.json") != nullptr; });
			::Sleep(1000);
			test::SaveWindowShot(window, L"TwitterPostRun.Success");
		});
		ASSERT_TRUE(run.started);
		ASSERT_TRUE(run.framed) << "no frame was presented";
		ASSERT_GE(best, 0) << "the race did not reach the goal";
		EXPECT_EQ(run.exitCode, 0u);

		EXPECT_TRUE(tokenPageOpened);
		EXPECT_NE(test::ReadFileBytes(urlFile).find("/oauth/authorize?oauth_token=reqToken"), std::string::npos) << test::ReadFileBytes(urlFile);
		ASSERT_TRUE(posted);
		EXPECT_EQ(service.badSignatures, 0);

		const std::vector<test::HTTPRequest> api = service.api.requests();
		const test::HTTPRequest* const update = FindRequest(api, "/1.1/statuses/update.json");
		ASSERT_NE(update, nullptr);
		const std::string status = test::ParameterValue(test::FormParameters(update->body), "status");
		const std::string expectedTail = " でクリア！\n #Kestrova " + WebPage;
		EXPECT_TRUE(status.starts_with("Sprint を ")) << status;
		// The time the record file kept, as the tweet writes it.
		const std::string time = CharacterSet::NarrowASCII(StrFromTime(static_cast<double>(best)));
		EXPECT_NE(status.find(" を " + time + ", Guide："), std::string::npos) << status << " / " << time;
		EXPECT_TRUE(status.ends_with(expectedTail)) << status;

		const std::vector<test::HTTPRequest> uploads = service.upload.requests();
		ASSERT_EQ(uploads.size(), 1u);
		const Image uploaded = UploadedImage(uploads[0].body);
		EXPECT_EQ(uploaded.size(), Size(960, 540)) << "the whole frame is posted";

		// No key, secret, PIN or token in what the program wrote.
		const std::string log = test::ReadFileBytes(folder.folder / L"Kestrova_log.html");
		ASSERT_FALSE(log.empty());
		for (const std::string& secret : { ConsumerKey, ConsumerSecret, std::string(test::TwitterServiceStandIn::Verifier),
				 std::string(test::TwitterServiceStandIn::RequestToken), std::string(test::TwitterServiceStandIn::RequestSecret),
				 std::string(test::TwitterServiceStandIn::AccessToken), std::string(test::TwitterServiceStandIn::AccessSecret) })
		{
			EXPECT_EQ(log.find(secret), std::string::npos) << secret;
			EXPECT_EQ(run.output.find(secret), std::string::npos) << secret;
		}
	}
}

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
#include "tests/support/RecordingBrowser.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TwitterServiceStandIn.h"

// The real program, after a raced clear, posts the result with its screenshot to the local
// stand-in of the service: the player's clicks and keys through the pause menu and the dialog.
namespace
{
	using namespace brx;

	// The application's keys as the deployment would supply them: 25 and 50 letters and digits.
	const std::string ConsumerKey = "KestrovaE2EConsumerKey025";
	const std::string ConsumerSecret = "KestrovaE2EConsumerSecret0123456789abcdefghijklmno";

	const std::string WebPage = "https://kestrova.example/";

	// One lap out and back along a short floor: a loaded machine's slow frames still reach
	// the goal well within the race script's time.
	const std::string SprintMap =
		"\"System\",\"AppVer\",\"0.3\",\"MapVer\",\"0.3\",\"LapNum\",\"1\",\"RecommendStyle\",\"Archetype\"\n"
		"\"Map\",\"Type\",\"MaterialType\",\"Direction\",\"DrawType\",\"PosX\",\"PosY\",\"SizeX\",\"SizeY\"\n"
		"\"\",\"Wall\",\"Stone\",\"\",\"\",\"-60\",\"0\",\"60\",\"660\"\n"
		"\"\",\"Wall\",\"Stone\",\"\",\"\",\"900\",\"0\",\"60\",\"660\"\n"
		"\"\",\"Wall\",\"Stone\",\"\",\"\",\"-60\",\"-60\",\"1020\",\"60\"\n"
		"\"\",\"Wall\",\"Stone\",\"\",\"\",\"0\",\"600\",\"900\",\"60\"\n"
		"\"CheckPoint\",\"Id\",\"Type\",\"Shape\",\"PosX\",\"PosY\",\"SizeX\",\"SizeY\"\n"
		"\"\",\"Player\",\"Player\",\"\",\"100\",\"400\",\"60\",\"60\"\n"
		"\"\",\"CheckPoint\",\"CheckPoint\",\"Rect\",\"60\",\"460\",\"140\",\"140\"\n"
		"\"\",\"Guide\",\"Guide\",\"Circle\",\"420\",\"520\",\"20\",\"20\"\n"
		"\"\",\"CheckPoint\",\"CheckPoint\",\"Rect\",\"700\",\"440\",\"140\",\"160\"\n";

	// Where the dialog's widgets lie in the 960 x 540 client area.
	const POINT PINField = { 115, 85 };
	const POINT AuthButton = { 87, 120 };
	const POINT TweetButton = { 128, 355 };

	// Returns the first request whose path matches exactly, or null. The pointer points into the
	// vector passed in, so the caller must keep that vector alive, as the copy at the call below
	// does.
	[[nodiscard]] const test::HTTPRequest* FindRequest(const std::vector<test::HTTPRequest>& requests, const std::string& path)
	{
		for (const test::HTTPRequest& request : requests)
		{
			if (request.path() == path)
			{
				return &request;
			}
		}
		return nullptr;
	}

	// The PNG inside the upload's multipart body.
	[[nodiscard]] Image UploadedImage(const std::string& body)
	{
		// The image runs from the first PNG signature to the start of the multipart closing
		// delimiter. rfind takes the last delimiter, so earlier bytes that happen to look like it
		// do not cut the image short.
		const size_t start = body.find("\x89PNG");
		const size_t end = body.rfind("\r\n--kkkqqqzzz777www--");
		// A missing or out-of-order marker gives an empty Image, which then fails the 960 x 540
		// size check in the test.
		if (start == std::string::npos || end == std::string::npos || end <= start)
		{
			return {};
		}
		// Copies end - start bytes, which is every byte from the signature up to the CRLF before
		// the delimiter.
		ByteArray bytes(body.data() + start, static_cast<int64>(end - start));
		return Image(bytes);
	}

	TEST(TwitterPostRun, AClearIsPostedWithItsScreenshotAfterThePIN)
	{
		test::TwitterServiceStandIn service(ConsumerKey, ConsumerSecret);
		ASSERT_TRUE(service.api.started());
		ASSERT_TRUE(service.upload.started());

		test::TempFolder folder;
		const String stage = folder / L"Stage/Sprint/";
		ASSERT_TRUE(test::WriteFileBytes(stage + L"map.csv", SprintMap));
		ASSERT_TRUE(test::WriteFileBytes(folder / L"twitter.ini",
			"[Twitter]\nConsumerKey=" + ConsumerKey + "\nConsumerSecret=" + ConsumerSecret + "\nWebPage=" + WebPage + "\n"));
		ASSERT_TRUE(test::WriteFileBytes(folder / L"Engine/config.ini", service.ini()));
		const String urlFile = folder / L"browser_urls.txt";
		const test::RecordingBrowser browser(urlFile);
		ASSERT_TRUE(browser.set());

		const String recordPath = stage + L"record.csv";
		// Stays -1 unless RaceToGoal reports a goal; afterwards it holds the time the record file
		// kept.
		long long best = -1;
		bool tokenPageOpened = false;
		bool posted = false;
		test::GameLaunch launch;
		launch.workingFolder = folder.path();
		launch.variables = { { L"BRX_TEST_STAGE", stage.c_str() } };
		// Needed so run.output can be searched for the secrets at the end.
		launch.captureOutput = true;
		const test::ShownGameRun run = test::RunShownGame(launch, [&](const HWND window) {
			best = test::RaceToGoal(window, recordPath);
			if (best < 0)
			{
				test::SaveWindowShot(window, L"TwitterPostRun.NoGoal");
				::PostMessageW(window, WM_CLOSE, 0, 0);
				return;
			}
			// Past the goal's fade, the clear menu: "Post Twitter" is the second item.
			::Sleep(2500);
			test::PressKey(VK_ESCAPE);
			::Sleep(500);
			test::PressKey(VK_DOWN);
			test::SaveWindowShot(window, L"TwitterPostRun.ClearMenu");
			test::PressKey(VK_RETURN);
			// The recording browser writes each address it is asked to open into urlFile, so a
			// non-empty file means the program opened the authorize page.
			tokenPageOpened = test::WaitFor(20000, [&] { return !test::ReadFileBytes(urlFile).empty(); });
			::Sleep(1000);
			test::SaveWindowShot(window, L"TwitterPostRun.PIN");

			test::ClickAt(window, PINField.x, PINField.y);
			// Each character is pressed as its own virtual-key code; for '0'..'9' these codes
			// equal the ASCII codes.
			for (const char digit : std::string(test::TwitterServiceStandIn::Verifier))
			{
				test::PressKey(static_cast<WORD>(digit));
			}
			test::SaveWindowShot(window, L"TwitterPostRun.PINTyped");
			test::ClickAt(window, AuthButton.x, AuthButton.y);
			::Sleep(1000);
			test::SaveWindowShot(window, L"TwitterPostRun.Tweet");
			test::ClickAt(window, TweetButton.x, TweetButton.y);
			posted = test::WaitFor(20000, [&] { return FindRequest(service.api.requests(), "/1.1/statuses/update.json") != nullptr; });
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
		// The status is read from the form-encoded body of the update request.
		const std::string status = test::ParameterValue(test::FormParameters(update->body), "status");
		const std::string expectedTail = " でクリア！\n #Kestrova " + WebPage;
		EXPECT_TRUE(status.starts_with("Sprint を ")) << status;
		// The time the record file kept, as the tweet writes it.
		const std::string time = CharacterSet::NarrowASCII(StrFromTime(static_cast<double>(best)));
		EXPECT_NE(status.find(" を " + time + ", Guide："), std::string::npos) << status << " / " << time;
		EXPECT_TRUE(status.ends_with(expectedTail)) << status;

		const std::vector<test::HTTPRequest> uploads = service.upload.requests();
		// Exactly one upload: a repeated click or a retry would show up here as a second request.
		ASSERT_EQ(uploads.size(), 1u);
		const Image uploaded = UploadedImage(uploads[0].body);
		EXPECT_EQ(uploaded.size(), Size(960, 540)) << "the whole frame is posted";

		// No key, secret, PIN or token in what the program wrote.
		const std::string log = test::ReadFileBytes(folder / L"Kestrova_log.html");
		// Without a log, the absence checks below would pass vacuously.
		ASSERT_FALSE(log.empty());
		for (const std::string& secret : { ConsumerKey, ConsumerSecret, std::string(test::TwitterServiceStandIn::Verifier),
				 std::string(test::TwitterServiceStandIn::RequestToken), std::string(test::TwitterServiceStandIn::RequestSecret),
				 std::string(test::TwitterServiceStandIn::AccessToken), std::string(test::TwitterServiceStandIn::AccessSecret) })
		{
			EXPECT_EQ(log.find(secret), std::string::npos) << secret;
			// The captured stdout and stderr are checked as well as the log file.
			EXPECT_EQ(run.output.find(secret), std::string::npos) << secret;
		}
	}
}

#pragma once
#include <functional>
#include <string>
#include <vector>
#include <windows.h>
#include "engine/core/text/CharacterSet.h"
#include "tests/support/GameProcess.h"
#include "tests/support/RaceScript.h"
#include "tests/support/RecordingBrowser.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TwitterServiceStandIn.h"

// What the end-to-end runs of the post share: the stage, the settings that point the game
// at the local stand-in of the service, the browser that only notes the address, and the
// player's way through the clear menu and the dialog.
namespace brx::test::post
{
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

	// The browser that only notes the address, and the wait, as the other runs have them.
	using test::RecordingBrowser;
	using test::WaitFor;

	[[nodiscard]] inline const HTTPRequest* FindRequest(const std::vector<HTTPRequest>& requests, const std::string& path)
	{
		for (const HTTPRequest& request : requests)
		{
			if (request.path() == path)
			{
				return &request;
			}
		}
		return nullptr;
	}

	// A folder the game runs in: the stage, the application's keys, the stand-in's addresses.
	struct PostRunFolder
	{
		explicit PostRunFolder(const TwitterServiceStandIn& service)
			: stage(folder / L"Stage/Sprint/")
			, urlFile(folder / L"browser_urls.txt")
		{
			written = WriteFileBytes(stage + L"map.csv", SprintMap)
				&& WriteFileBytes(folder / L"twitter.ini", "[Twitter]\nConsumerKey=" + ConsumerKey + "\nConsumerSecret=" + ConsumerSecret + "\nWebPage=" + WebPage + "\n")
				&& WriteFileBytes(folder / L"Engine/config.ini", service.ini());
		}

		[[nodiscard]] GameLaunch launch() const
		{
			GameLaunch launch;
			launch.workingFolder = folder.path();
			launch.variables = { { L"BRX_TEST_STAGE", stage.c_str() } };
			return launch;
		}

		[[nodiscard]] String recordPath() const { return stage + L"record.csv"; }

		TempFolder folder;

		String stage;

		String urlFile;

		bool written = false;
	};

	// Past the goal's fade, the clear menu: "Post Twitter" is the second item.
	inline void ChoosePost(const HWND window)
	{
		::Sleep(2500);
		PressKey(VK_ESCAPE);
		::Sleep(500);
		PressKey(VK_DOWN);
		SaveWindowShot(window, L"TwitterPostRun.ClearMenu");
		PressKey(VK_RETURN);
	}

	inline void TypePIN(const HWND window)
	{
		ClickAt(window, PINField.x, PINField.y);
		for (const char digit : std::string(TwitterServiceStandIn::Verifier))
		{
			PressKey(static_cast<WORD>(digit));
		}
	}

	inline void EnterPIN(const HWND window)
	{
		TypePIN(window);
		ClickAt(window, AuthButton.x, AuthButton.y);
	}

	// Clicks the point again every few seconds, each time after `prepare`, until the condition
	// holds: a loaded machine's frames may come too late for the first keys or click to meet
	// the field or an enabled button. True when it held.
	template <class Condition>
	bool ClickUntil(const HWND window, const POINT point, Condition condition, const std::function<void()>& prepare = {}, const DWORD milliseconds = 30000)
	{
		const ULONGLONG end = ::GetTickCount64() + milliseconds;
		do
		{
			if (prepare)
			{
				prepare();
			}
			ClickAt(window, point.x, point.y);
			if (WaitFor(3000, condition))
			{
				return true;
			}
		} while (::GetTickCount64() < end);
		return false;
	}
}

#pragma once
#include <functional>
#include <string>
#include <vector>
#include <windows.h>
#include "engine/core/text/CharacterSet.h"
#include "tests/support/GameProcess.h"
#include "tests/support/RaceScript.h"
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

	// Wine opens web pages with the first program of this setting; the test's only writes the
	// address into a file. The old setting comes back at the end.
	class RecordingBrowser
	{
	public:
		explicit RecordingBrowser(const String& urlFile)
		{
			using UnixName = char*(CDECL*)(LPCWSTR);
			const auto toUnix = reinterpret_cast<UnixName>(reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
			char* const unixPath = toUnix ? toUnix(urlFile.c_str()) : nullptr;
			if (!unixPath)
			{
				return;
			}
			const std::string command = "/bin/sh -c \"printf '%s\\n' \\\"$0\\\" >> '" + std::string(unixPath) + "'\"";
			::HeapFree(::GetProcessHeap(), 0, unixPath);
			if (::RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Wine\\WineBrowser", 0, nullptr, 0, KEY_READ | KEY_WRITE, nullptr, &m_key, nullptr) != ERROR_SUCCESS)
			{
				return;
			}
			wchar_t old[1024] = {};
			DWORD size = sizeof(old) - sizeof(wchar_t);
			m_hadValue = ::RegQueryValueExW(m_key, L"Browsers", nullptr, nullptr, reinterpret_cast<BYTE*>(old), &size) == ERROR_SUCCESS;
			m_old = old;
			const std::wstring value = CharacterSet::Widen(command);
			m_set = ::RegSetValueExW(m_key, L"Browsers", 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()), static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
		}

		~RecordingBrowser()
		{
			if (!m_key)
			{
				return;
			}
			if (m_hadValue)
			{
				::RegSetValueExW(m_key, L"Browsers", 0, REG_SZ, reinterpret_cast<const BYTE*>(m_old.c_str()), static_cast<DWORD>((m_old.size() + 1) * sizeof(wchar_t)));
			}
			else
			{
				::RegDeleteValueW(m_key, L"Browsers");
			}
			::RegCloseKey(m_key);
		}

		RecordingBrowser(const RecordingBrowser&) = delete;

		RecordingBrowser& operator=(const RecordingBrowser&) = delete;

		[[nodiscard]] bool set() const { return m_set; }

	private:
		HKEY m_key = nullptr;

		bool m_hadValue = false;

		bool m_set = false;

		std::wstring m_old;
	};

	// Waits up to the time for the condition, checking every 100 ms.
	template <class Condition>
	bool WaitFor(const DWORD milliseconds, Condition condition)
	{
		const ULONGLONG end = ::GetTickCount64() + milliseconds;
		while (!condition())
		{
			if (::GetTickCount64() > end)
			{
				return false;
			}
			::Sleep(100);
		}
		return true;
	}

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

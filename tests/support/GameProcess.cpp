/*
 * Drives the game executable from end-to-end tests. RunGame builds the child's command line,
 * environment and optional stdout file, starts it in the test's working folder, hands the running
 * process to a callback and waits for its end. RunShownGame adds test mode on top through a named
 * first-frame event and a window search, passing the window to the test's play callback, which
 * uses the SendInput helpers to press keys, click and drag. WindowShot, SaveWindowShot and
 * SettledShot capture the client area as PNG files under the artefacts folder, and the log helpers
 * pick error and fail paragraphs out of the game's HTML log and check their order.
 */
#include "tests/support/GameProcess.h"
#include <gtest/gtest.h>
#include <cstring>
#include <memory>
#include <string_view>
#include "engine/data/filesystem/FileSystem.h"
#include "engine/data/image/Image.h"
#include "tests/support/ScopedVariable.h"
#include "tests/support/TempFolder.h"

namespace brx::test
{
	String GameRunFolder()
	{
		// Two ParentPath calls step from the executable to its folder and then to that folder's
		// parent.
		return FileSystem::ParentPath(FileSystem::ParentPath(FileSystem::ModulePath())) + L"run/";
	}

	// Taken by value so the copy can be rewritten in place, e.g. "C:/w/stdout.txt" becomes
	// "C:\w\stdout.txt" before it reaches CreateFileW or CreateProcessW.
	std::wstring NativePath(String path)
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

	GameRun RunGame(const GameLaunch& launch)
	{
		GameRun run;
		// The file sits in the child's working folder, so workingFolder is expected to end with a
		// slash; ReadFileBytes reads it back from this same path after the child has ended.
		const String outputPath = launch.workingFolder + L"stdout.txt";
		HANDLE output = INVALID_HANDLE_VALUE;
		STARTUPINFOW startup = {};
		startup.cb = sizeof(startup);
		if (launch.captureOutput)
		{
			// bInheritHandle TRUE makes the file handle inheritable, and CreateProcessW passes it
			// on because its inherit argument is also TRUE when captureOutput is set; output and
			// error share the one file.
			SECURITY_ATTRIBUTES inherit = { sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE };
			output = ::CreateFileW(NativePath(outputPath).c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
			if (output == INVALID_HANDLE_VALUE)
			{
				// A file that cannot be created gives a run with started false, before any
				// variable has been set.
				return run;
			}
			startup.dwFlags = STARTF_USESTDHANDLES;
			startup.hStdOutput = output;
			startup.hStdError = output;
			startup.hStdInput = nullptr;
		}

		// For the child only: this process gets back what it had once the child has started.
		std::vector<std::unique_ptr<ScopedVariable>> variables;
		// CreateProcessW gets a null environment block, so the child inherits this process's
		// environment, which is why the variables must be set here before the start.
		for (const auto& [name, value] : launch.variables)
		{
			variables.push_back(std::make_unique<ScopedVariable>(name, value));
		}
		// The executable path is quoted so spaces in the folder survive; arguments follow the
		// closing quote directly, so they need their own leading space, e.g. L" -x".
		std::wstring commandLine = L"\"" + NativePath((launch.programFolder.empty() ? GameRunFolder() : launch.programFolder) + L"Kestrova.exe") + L"\"" + launch.arguments;
		PROCESS_INFORMATION process = {};
		// commandLine.data() is passed as a writable buffer because CreateProcessW may modify the
		// command line it is given.
		run.started = ::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, launch.captureOutput ? TRUE : FALSE, 0, nullptr,
			NativePath(launch.workingFolder).c_str(), &startup, &process) != FALSE;
		// Last first, so a name given twice gets back the value from before.
		while (!variables.empty())
		{
			variables.pop_back();
		}
		// The parent's copy of the file handle is closed at once; the child keeps its inherited
		// one, and the file is read only after the child has ended.
		if (output != INVALID_HANDLE_VALUE)
		{
			::CloseHandle(output);
		}
		if (!run.started)
		{
			return run;
		}
		// The callback runs before the wait begins, so time it spends is not counted in the 90 s.
		if (launch.whileRunning)
		{
			launch.whileRunning(process);
		}
		// The second, 5 s wait lets termination finish before GetExitCodeProcess reads the code,
		// which could otherwise still be STILL_ACTIVE.
		if (::WaitForSingleObject(process.hProcess, 90000) != WAIT_OBJECT_0)
		{
			::TerminateProcess(process.hProcess, 99);
			::WaitForSingleObject(process.hProcess, 5000);
		}
		::GetExitCodeProcess(process.hProcess, &run.exitCode);
		::CloseHandle(process.hThread);
		::CloseHandle(process.hProcess);
		if (launch.captureOutput)
		{
			run.output = ReadFileBytes(outputPath);
		}
		return run;
	}

	ShownGameRun RunShownGame(GameLaunch launch, const std::function<void(HWND)>& play)
	{
		// The event exists before the launch so its name can go into the child's environment; the
		// lambda below captures it by reference, and RunGame returns before it is destroyed.
		const FirstFrameEvent firstFrame;
		launch.variables.emplace_back(L"BRX_TEST_MODE", L"1");
		launch.variables.emplace_back(L"BRX_FIRST_FRAME_EVENT", firstFrame.name());
		ShownGameRun run;
		launch.whileRunning = [&](const PROCESS_INFORMATION& process) {
			// framed is recorded even when false and the window search still follows, so a game
			// that never signals still gets its own 60 s to show a window.
			run.framed = firstFrame.wait(60000);
			const HWND window = WaitForGameWindow(process);
			if (!window)
			{
				return;
			}
			run.shown = true;
			::SetForegroundWindow(window);
			::Sleep(300);
			// play runs on the test's thread while the game runs; WM_CLOSE afterwards asks the
			// game to end on its own rather than be killed after 90 s.
			play(window);
			::PostMessageW(window, WM_CLOSE, 0, 0);
		};
		// Assigning through the GameRun base fills started, exitCode and output while keeping
		// framed and shown as the lambda set them.
		static_cast<GameRun&>(run) = RunGame(launch);
		return run;
	}

	HWND WaitForGameWindow(const PROCESS_INFORMATION& process)
	{
		// 600 tries 100 ms apart make 60 s; the sleep comes first, so the earliest check is after
		// 100 ms.
		for (int32 i = 0; i < 600; ++i)
		{
			::Sleep(100);
			// A null parent walks top-level windows, and passing the last one found continues the
			// walk, so every window with this title is checked, not just the first.
			for (HWND found = ::FindWindowExW(nullptr, nullptr, nullptr, L"Kestrova ver0.3"); found;
				found = ::FindWindowExW(nullptr, found, nullptr, L"Kestrova ver0.3"))
			{
				DWORD owner = 0;
				::GetWindowThreadProcessId(found, &owner);
				if (owner == process.dwProcessId)
				{
					return found;
				}
			}
		}
		return nullptr;
	}

	// The process id and tick count keep names apart between test processes; the event is
	// manual-reset and starts unset, so once the engine sets it a later wait still succeeds.
	FirstFrameEvent::FirstFrameEvent()
		: m_name(L"KestrovaFirstFrame" + std::to_wstring(::GetCurrentProcessId()) + L"_" + std::to_wstring(::GetTickCount()))
		, m_event(::CreateEventW(nullptr, TRUE, FALSE, m_name.c_str()))
	{
	}

	FirstFrameEvent::~FirstFrameEvent()
	{
		if (m_event)
		{
			::CloseHandle(m_event);
		}
	}

	bool FirstFrameEvent::wait(const DWORD milliseconds) const
	{
		// A failed CreateEventW leaves m_event null, and wait then returns false without waiting.
		return m_event && ::WaitForSingleObject(m_event, milliseconds) == WAIT_OBJECT_0;
	}

	void PressKey(const WORD vk)
	{
		INPUT input = {};
		input.type = INPUT_KEYBOARD;
		input.ki.wVk = vk;
		// Both the virtual key and its scan code go into the press; the release below reuses the
		// same fields with only KEYEVENTF_KEYUP added.
		input.ki.wScan = static_cast<WORD>(::MapVirtualKeyW(vk, MAPVK_VK_TO_VSC));
		::SendInput(1, &input, sizeof(INPUT));
		::Sleep(150);
		input.ki.dwFlags = KEYEVENTF_KEYUP;
		::SendInput(1, &input, sizeof(INPUT));
		::Sleep(150);
	}

	void SendMouse(const DWORD flags)
	{
		INPUT input = {};
		input.type = INPUT_MOUSE;
		input.mi.dwFlags = flags;
		::SendInput(1, &input, sizeof(INPUT));
	}

	void MoveCursor(const HWND window, const int x, const int y)
	{
		POINT p = { x, y };
		::ClientToScreen(window, &p);
		::SetCursorPos(p.x, p.y);
		// The zeroed input gives a relative move of 0, 0, so the event reports motion at the
		// position SetCursorPos has just set.
		SendMouse(MOUSEEVENTF_MOVE);
	}

	void ClickAt(const HWND window, const int x, const int y)
	{
		MoveCursor(window, x, y);
		// A slow frame must see the cursor over the widget before the press, and the press
		// before the release.
		::Sleep(500);
		SendMouse(MOUSEEVENTF_LEFTDOWN);
		::Sleep(400);
		SendMouse(MOUSEEVENTF_LEFTUP);
		::Sleep(400);
	}

	void DragWith(const HWND window, const int fromX, const int fromY, const int toX, const int toY)
	{
		MoveCursor(window, fromX, fromY);
		::Sleep(400);
		SendMouse(MOUSEEVENTF_LEFTDOWN);
		::Sleep(300);
		constexpr int steps = 8;
		for (int i = 1; i <= steps; ++i)
		{
			// Integer interpolation lands exactly on the end at i == steps; from x 100 to 180 the
			// cursor goes 110, 120, ..., 180.
			MoveCursor(window, fromX + (toX - fromX) * i / steps, fromY + (toY - fromY) * i / steps);
			::Sleep(80);
		}
		::Sleep(300);
		SendMouse(MOUSEEVENTF_LEFTUP);
		::Sleep(300);
	}

	Image WindowShot(const HWND window)
	{
		RECT client = {};
		if (!::GetClientRect(window, &client) || client.right <= 0 || client.bottom <= 0)
		{
			return Image();
		}
		// GetClientRect's left and top are always 0, so right and bottom are the width and height.
		const int32 w = client.right;
		const int32 h = client.bottom;
		// The screen under the client area: the game draws through the GPU, which a copy
		// from the window's own device context does not always see.
		POINT origin = {};
		::ClientToScreen(window, &origin);
		const HDC source = ::GetDC(nullptr);
		const HDC memory = ::CreateCompatibleDC(source);
		BITMAPINFO info = {};
		info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
		info.bmiHeader.biWidth = w;
		// A negative height makes the DIB top-down, so its rows are read in the image's
		// top-to-bottom order.
		info.bmiHeader.biHeight = -h;
		info.bmiHeader.biPlanes = 1;
		info.bmiHeader.biBitCount = 32;
		info.bmiHeader.biCompression = BI_RGB;
		void* bits = nullptr;
		const HBITMAP bitmap = ::CreateDIBSection(source, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
		Image image;
		if (bitmap && bits)
		{
			const HGDIOBJ old = ::SelectObject(memory, bitmap);
			// Copying from the screen DC at the client origin means anything covering the window
			// also appears in the shot.
			if (::BitBlt(memory, 0, 0, w, h, source, origin.x, origin.y, SRCCOPY))
			{
				image = Image(w, h, Color(0, 0, 0, 255));
				const uint8* bgra = static_cast<const uint8*>(bits);
				for (int32 i = 0; i < w * h; ++i)
				{
					// The DIB's bytes are blue, green, red and a fourth byte; that fourth byte is
					// ignored and alpha set to 255.
					image.data()[i] = Color(bgra[i * 4 + 2], bgra[i * 4 + 1], bgra[i * 4], 255);
				}
			}
			::SelectObject(memory, old);
			::DeleteObject(bitmap);
		}
		::DeleteDC(memory);
		::ReleaseDC(nullptr, source);
		return image;
	}

	bool SaveWindowShot(const HWND window, const String& name)
	{
		const Image image = WindowShot(window);
		if (image.isEmpty())
		{
			return false;
		}
		const String path = ArtefactPath(name);
		// The artefacts folder is created first, so a shot can be saved into a fresh build tree.
		FileSystem::CreateDirectories(FileSystem::ParentPath(path));
		return image.save(path);
	}

	String ArtefactPath(const String& name)
	{
		// <build>/tests/x.exe -> <build>/artefacts/.
		return FileSystem::ParentPath(FileSystem::ParentPath(FileSystem::ModulePath())) + L"artefacts/" + name + L".png";
	}

	Image SettledShot(const HWND window, const String& name, const std::function<bool(const Image&)>& done)
	{
		Image last;
		// GetTickCount64 does not wrap, so the 20 s deadline holds however long the machine has
		// run.
		const ULONGLONG end = ::GetTickCount64() + 20000;
		while (::GetTickCount64() < end)
		{
			::Sleep(500);
			// Each shot is saved and read back, so the compared image is exactly the PNG left on
			// disk.
			if (!SaveWindowShot(window, name))
			{
				return Image();
			}
			Image image(ArtefactPath(name));
			// Two equal consecutive shots are needed, so the earliest return is on the second
			// pass, about 1 s in; the first pass compares against the empty last and fails.
			const bool rested = !image.isEmpty() && image.size() == last.size() && std::memcmp(image.data(), last.data(), image.size_bytes()) == 0;
			// done is asked only of a settled frame; one it rejects becomes last, so the loop
			// waits for the screen to change and settle again.
			if (rested && (!done || done(image)))
			{
				return image;
			}
			last = std::move(image);
		}
		// On timeout the latest shot comes back rather than an empty image, so the checks can
		// report what was on screen.
		return last;
	}

	std::vector<std::string> FailLines(const std::string& log)
	{
		std::vector<std::string> lines;
		// Each "<p class=\"" opening is tested against both wanted classes; paragraphs of other
		// classes are skipped.
		for (size_t at = log.find("<p class=\""); at != std::string::npos; at = log.find("<p class=\"", at + 1))
		{
			for (const std::string_view opening : { "<p class=\"error\">", "<p class=\"fail\">" })
			{
				if (log.compare(at, opening.size(), opening) == 0)
				{
					// The kept text runs from the opening tag up to, not including, "</p>"; with
					// no closing tag find gives npos and substr takes the rest of the log.
					lines.push_back(log.substr(at, log.find("</p>", at) - at));
				}
			}
		}
		return lines;
	}

	std::vector<std::string> MissingSettingsLines()
	{
		// Like FailLines' results these keep the opening tag and stop before "</p>", so they
		// compare equal to its entries and can be found in the log by ExpectInOrder.
		return {
			"<p class=\"fail\">BinaryReader &quot;config.ini&quot; のオープンに失敗しました。",
			"<p class=\"fail\">TextReader &quot;config.ini&quot; のオープンに失敗しました。",
			"<p class=\"fail\">INIReader &quot;config.ini&quot; のオープンに失敗しました。",
		};
	}

	std::string MissingCreditPageLine()
	{
		return "<p class=\"fail\">アーカイブされたファイル &quot;Param/MenuParam/CreditMenu_2.csv&quot; が見つかりません。";
	}

	void ExpectInOrder(const std::string& log, const std::vector<std::string>& lines)
	{
		size_t from = 0;
		for (const std::string& line : lines)
		{
			// Searching from just past the previous match enforces the order, and a line listed
			// twice must occur twice.
			const size_t at = log.find(line, from);
			// ASSERT_NE returns from this function at the first missing line, so later lines are
			// not reported.
			ASSERT_NE(at, std::string::npos) << "missing or out of order: " << line;
			from = at + line.size();
		}
	}

	bool WaitFor(const DWORD milliseconds, const std::function<bool()>& condition)
	{
		const ULONGLONG end = ::GetTickCount64() + milliseconds;
		// A condition true at the first check returns at once; the last check can come up to 100
		// ms after the deadline.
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
}

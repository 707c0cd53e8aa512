#pragma once
#include <functional>
#include <string>
#include <utility>
#include <vector>
#include <windows.h>
#include "engine/core/text/String.h"
#include "engine/data/image/Image.h"

// Starts the real Kestrova.exe the way a player does, for the end-to-end tests: in a
// working folder of the test's, with test-mode variables for the child only.
namespace brx::test
{
	// <build>/run/, beside the test executables' <build>/tests/.
	[[nodiscard]] String GameRunFolder();

	[[nodiscard]] std::wstring NativePath(String path);

	struct GameRun
	{
		bool started = false;

		DWORD exitCode = 0;

		// What the game wrote to its standard output, when asked for.
		std::string output;
	};

	struct GameLaunch
	{
		// Empty: the build's run folder.
		String programFolder;

		String workingFolder;

		std::vector<std::pair<const wchar_t*, const wchar_t*>> variables;

		std::wstring arguments;

		// Called once the process has started, before the wait for its end.
		std::function<void(const PROCESS_INFORMATION&)> whileRunning;

		// The game's standard output goes to this file and comes back in GameRun::output.
		bool captureOutput = false;
	};

	// Waits at most 90 s for the end, then kills the process (exit code 99).
	GameRun RunGame(const GameLaunch& launch);

	struct ShownGameRun : GameRun
	{
		// The engine presented its first frame within 60 s.
		bool framed = false;

		// The game's window came; `play` ran on it.
		bool shown = false;
	};

	// RunGame in test mode (BRX_TEST_MODE and BRX_FIRST_FRAME_EVENT join the launch's
	// variables): once the first frame and the window are there, the window is brought to
	// the front and handed to `play`, and the game is asked to close after it.
	ShownGameRun RunShownGame(GameLaunch launch, const std::function<void(HWND)>& play);

	// The game's window once it carries the game's title; only this process's window
	// counts, since other runs may share the display. Null after 60 s.
	HWND WaitForGameWindow(const PROCESS_INFORMATION& process);

	// A named event the engine sets after it has presented its first frame; give its
	// name to the child as BRX_FIRST_FRAME_EVENT.
	class FirstFrameEvent
	{
	public:
		FirstFrameEvent();

		~FirstFrameEvent();

		FirstFrameEvent(const FirstFrameEvent&) = delete;

		FirstFrameEvent& operator=(const FirstFrameEvent&) = delete;

		[[nodiscard]] const wchar_t* name() const { return m_name.c_str(); }

		// True when the frame came within the time.
		bool wait(DWORD milliseconds) const;

	private:
		std::wstring m_name;

		HANDLE m_event = nullptr;
	};

	// The window's client area as a person sees it; empty when it could not be taken.
	[[nodiscard]] Image WindowShot(HWND window);

	// The same saved as PNG under the build's artefacts folder with the test's name; false
	// when it could not be taken.
	bool SaveWindowShot(HWND window, const String& name);

	// Where SaveWindowShot keeps the shot of that name: <build>/artefacts/<name>.png.
	[[nodiscard]] String ArtefactPath(const String& name);

	// The shot of that name, read back, once `done` holds for it and the frame has come to rest
	// (it equals the shot before it): a busy machine's frames may lag the input by a while. The
	// last shot after 20 s otherwise, for the checks to report; empty when none could be taken.
	Image SettledShot(HWND window, const String& name, const std::function<bool(const Image&)>& done = {});

	// A key pressed and let go through SendInput, each held over a few of the game's frames
	// so its per-frame snapshot sees it go down and up.
	void PressKey(WORD vk);

	// The cursor put on a point of the window's client area, with a move event after it.
	void MoveCursor(HWND window, int x, int y);

	// One mouse event through SendInput (MOUSEEVENTF_LEFTDOWN, ...).
	void SendMouse(DWORD flags);

	// A left click held long enough for a slow frame to see the button go down and up.
	void ClickAt(HWND window, int x, int y);

	// A left-button drag in small steps, so each frame sees the cursor between the ends.
	void DragWith(HWND window, int fromX, int fromY, int toX, int toY);

	// Waits up to the time for the condition, checking every 100 ms; false when it never held.
	bool WaitFor(DWORD milliseconds, const std::function<bool()>& condition);

	// The error- and fail-level paragraphs of a game's HTML log, in order: a clean run has none.
	[[nodiscard]] std::vector<std::string> FailLines(const std::string& log);

	// The fail lines of a start whose working folder has no settings file yet: the binary, text
	// and INI readers each say that "config.ini" is missing.
	[[nodiscard]] std::vector<std::string> MissingSettingsLines();

	// The fail line of every entry into the title, whose credits look for the page after the last.
	[[nodiscard]] std::string MissingCreditPageLine();

	// Each line must be found after the previous one; a missing line fails the test.
	void ExpectInOrder(const std::string& log, const std::vector<std::string>& lines);
}

#pragma once
#include "engine/core/types/Types.h"

namespace brx::detail
{
	using ApplicationMain = void (*)();

	// The whole run of the program on the calling (UI) thread: builds the engine, starts
	// it, runs main on the game thread while this thread pumps messages, then tears
	// everything down. 0 after a normal run, -1 when start-up fails.
	int RunApplication(ApplicationMain main);

	// The game thread's routine: the start lines, then the application's Main.
	unsigned gameThreadProc();

	// Serves at most one pending request of the game thread (message box, dialogs).
	void processNotifierRequests();

	// Closes the splash and the main window and drains the window messages left.
	void waitForWindowClose();
}

#pragma once
#include "engine/core/types/Types.h"

namespace brx::detail
{
	using ApplicationMain = void (*)();

	// Work a program begins before the engine starts, to run beside the engine's start-up.
	// All three run on the UI thread. `start` runs once the log is open and before any other
	// component starts; `decodersReady`, when the start-up gets that far, once the audio
	// decoders' components (Media Foundation, MP3) have started; `stop` on every way out
	// after a start, while the engine still exists, and must end whatever was begun.
	struct EntryWork
	{
		void (*start)() = nullptr;

		void (*decodersReady)() = nullptr;

		void (*stop)() = nullptr;
	};

	// Set before RunApplication, e.g. by a static object of the program's; returns true so
	// such an object can be initialised from it.
	bool SetEntryWork(EntryWork work) noexcept;

	// The system's start-up says the decoders' components have started; nothing when no
	// entry work was started.
	void NotifyDecodersReady();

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

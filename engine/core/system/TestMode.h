#pragma once
#include "engine/core/text/String.h"
#include "engine/core/types/Optional.h"

namespace brx::detail
{
	// Whole-program test mode, for tests that start the real executable:
	//   BRX_TEST_FRAMES=N        the run ends as System::Exit does after N frames;
	//   BRX_TEST_FAIL_INIT=Name  the start-up step of that component fails (Window, Graphics, ...);
	//   BRX_TEST_MODE=1          test mode with no other change;
	//   BRX_TEST_MISSING_LIBRARY=F  the delay-loaded system DLL F (winhttp.dll, ...) fails to load;
	//   BRX_FIRST_FRAME_EVENT=N  the named event N is set once the first frame is presented
	//                            (start-up timing; no test mode by itself).
	//   BRX_STARTUP_PROFILE=F    each start-up step named to MarkStartupStep is appended to
	//                            file F with its time since BRX_STARTUP_T0, a performance-
	//                            counter value taken by whoever started the program.
	// In test mode no message box is shown: it would block the test; the log still says why.
	[[nodiscard]] bool IsTestMode();

	[[nodiscard]] Optional<uint32> TestFrameLimit();

	// Empty when no step is to fail.
	[[nodiscard]] String TestFailingStep();

	// Empty when every system DLL loads.
	[[nodiscard]] String TestMissingLibrary();

	// Sets the event named by BRX_FIRST_FRAME_EVENT, if any; once per process.
	void SignalFirstFrame();

	// A line "<milliseconds>\t<name>" in the start-up profile; nothing when none was asked for.
	void MarkStartupStep(const wchar_t* name);
}

#pragma once
#include "engine/core/system/WindowEvent.h"
#include "engine/core/types/Types.h"

namespace brx
{
	namespace System
	{
		// One frame; false when the application must leave its loop.
		bool Update();

		// Any thread: every later Update returns false.
		void Exit();

		// WindowEvent bits that end the program; an Exit request always does.
		void SetExitEvent(uint32 mask);

		// The event word as the last frame saw it.
		[[nodiscard]] uint32 PreviousEvent();

		[[nodiscard]] uint32 FrameCount();

		// A negative time sleeps 0 ms.
		void Sleep(int32 milliseconds);
	}

	void ClearPrint();

	namespace detail
	{
		// Any thread: an event that ends the program has been reported (the window's close,
		// System::Exit). A wait that would hold the exit back, such as a network request on
		// the game thread, gives up once this is true.
		[[nodiscard]] bool ExitPending();
	}
}

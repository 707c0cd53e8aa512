/*
 * A thin front end: each System function forwards to the engine's current system object, and
 * ClearPrint forwards to the application utility.
 */
#include "engine/core/system/System.h"
#include <windows.h>
#include "engine/core/engine/BrixEngine.h"
#include "engine/text_gui/console/IBrixApplicationUtility.h"
#include "engine/core/system/IBrixSystem.h"

namespace brx
{
	namespace System
	{
		bool Update()
		{
			return BrixEngine::GetSystem()->update();
		}

		void Exit()
		{
			BrixEngine::GetSystem()->exit();
		}

		void SetExitEvent(const uint32 mask)
		{
			BrixEngine::GetSystem()->setExitEvent(mask);
		}

		uint32 PreviousEvent()
		{
			return BrixEngine::GetSystem()->getPreviousEvent();
		}

		uint32 FrameCount()
		{
			return BrixEngine::GetSystem()->getFrameCount();
		}

		// Negative times are clamped to 0, since the DWORD cast would otherwise turn them into a
		// very long wait.
		void Sleep(const int32 milliseconds)
		{
			::Sleep(static_cast<DWORD>(milliseconds < 0 ? 0 : milliseconds));
		}
	}

	void ClearPrint()
	{
		BrixEngine::GetApplicationUtility()->clearPrint();
	}
}

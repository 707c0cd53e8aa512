#pragma once
#include "engine/core/types/Types.h"

namespace brx
{
	// Bits of the event word through which the window procedure tells the game thread what the user did.
	namespace WindowEvent
	{
		enum : uint32
		{
			CloseButton = 0x1,

			EscapeKey = 0x2,

			LeftClick = 0x4,

			RightClick = 0x8,

			Unfocus = 0x10,

			AnyKey = 0x20,

			// Set by System::Exit; counts whatever the exit mask says.
			ExitRequest = 0x10000000,
		};
	}
}

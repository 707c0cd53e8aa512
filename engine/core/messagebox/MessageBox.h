#pragma once
// First, so that the system's MessageBox macro renames this namespace everywhere alike.
#include <windows.h>
#include "engine/core/text/String.h"
#include "engine/core/types/Types.h"

namespace brx
{
	enum class MessageBoxStyle : int32
	{
		OK = 0,
		OKCancel = 1,
		YesNo = 2,
		YesNoCancel = 3,
		RetryCancel = 4,
		CancelTryContinue = 5,
	};

	enum class MessageBoxSelection : int32
	{
		OK = 0,
		Cancel = 1,
		Yes = 2,
		No = 3,
		Continue = 4,
		Retry = 5,
	};

	namespace MessageBox
	{
		// Game thread: a system-modal box shown by the UI thread; the default button index
		// is clamped to 0 to 3.
		MessageBoxSelection Show(const String& caption, const String& text, MessageBoxStyle style = MessageBoxStyle::OK, int32 defaultButton = 0);
	}

	namespace detail
	{
		[[nodiscard]] uint32 MessageBoxFlags(MessageBoxStyle style, int32 defaultButton);

		[[nodiscard]] MessageBoxSelection ToSelection(int32 buttonId);
	}
}

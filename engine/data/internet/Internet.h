#pragma once
#include "engine/core/text/String.h"

namespace brx::Internet
{
	// False without the engine's Internet component.
	[[nodiscard]] bool IsConnected();

	// Opens an http:// or https:// page in the default browser, at most once a second.
	bool LaunchWebBrowser(const String& url);
}

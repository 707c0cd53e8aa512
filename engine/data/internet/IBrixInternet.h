#pragma once
#include "engine/core/engine/BrixEngine.h"
#include "engine/core/text/String.h"

namespace brx
{
	class IBrixInternet
	{
	public:
		virtual ~IBrixInternet() = default;

		[[nodiscard]] virtual bool isConnected() = 0;

		// False when a page was opened less than a second ago; otherwise starts a new second.
		virtual bool checkLaunchInterval() = 0;

		// Opens the page through the system's own browser component.
		virtual bool launchURL(const String& url) = 0;
	};

	namespace detail
	{
		// A component that tests stand in for the engine's; null otherwise.
		inline IBrixInternet* InternetComponent = nullptr;

		// The stand-in when set, else the engine's component while the engine exists.
		[[nodiscard]] inline IBrixInternet* CurrentInternet() noexcept
		{
			if (InternetComponent)
			{
				return InternetComponent;
			}
			return BrixEngine::Exists() ? BrixEngine::GetInternet() : nullptr;
		}
	}
}

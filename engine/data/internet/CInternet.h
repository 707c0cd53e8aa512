/*
 * Windows implementation of the Internet component. It holds the stopwatch for the launch throttle
 * and the browser module loaded on demand, together with its cached launch entry point. It cannot
 * be copied because it owns the module handle, which its destructor frees.
 */
#pragma once
#include <windows.h>
#include "engine/core/time/Stopwatch.h"
#include "engine/data/internet/IBrixInternet.h"

namespace brx
{
	class CInternet : public IBrixInternet
	{
	public:
		CInternet() = default;

		~CInternet() override;

		CInternet(const CInternet&) = delete;

		CInternet& operator=(const CInternet&) = delete;

		[[nodiscard]] bool isConnected() override;

		bool checkLaunchInterval() override;

		bool launchURL(const String& url) override;

	private:
		using LaunchFunction = HRESULT(WINAPI*)(LPCWSTR, PROCESS_INFORMATION*, void*);

		Stopwatch m_stopwatch;

		HMODULE m_ieframe = nullptr;

		LaunchFunction m_launch = nullptr;
	};
}

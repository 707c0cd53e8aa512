/*
 * Implements the Internet component on Windows, and the free Internet functions that forward to
 * whichever component is current. IsConnected loads wininet and asks for the connection state.
 * LaunchWebBrowser checks the scheme and a one-second throttle kept in a stopwatch, then opens the
 * URL through the shell. launchURL loads Ieframe.dll once, caches its IELaunchURL entry point and
 * calls it with a launch record; the destructor frees the module.
 */
#include "engine/data/internet/CInternet.h"
#include <shellapi.h>
#include <wininet.h>
#include "engine/core/library/SystemLibrary.h"
#include "engine/data/internet/Internet.h"

namespace brx
{
	namespace
	{
		// The launch record the browser component expects: size, creation flags, option flags.
		struct LaunchInfo
		{
			DWORD size;
			DWORD creationFlags;
			DWORD optionFlags;
		};

		constexpr uint32 LaunchIntervalMs = 1000;

		[[nodiscard]] bool HasWebScheme(const String& url)
		{
			return url.starts_with(L"http://") || url.starts_with(L"https://");
		}
	}

	CInternet::~CInternet()
	{
		if (m_ieframe)
		{
			::FreeLibrary(m_ieframe);
		}
	}

	bool CInternet::isConnected()
	{
		DWORD flags = 0;
		return detail::LoadSystemLibrary(L"wininet.dll") && ::InternetGetConnectedState(&flags, 0) != FALSE;
	}

	bool CInternet::checkLaunchInterval()
	{
		// The first call finds the stopwatch not started and passes. Calls within 1000 ms fail
		// without restarting it, so the window counts from the last accepted launch. Example:
		// launches at 0 ms and 600 ms, where the second is refused, and at 1100 ms, which is
		// allowed.
		if (m_stopwatch.isStarted() && m_stopwatch.ms() < LaunchIntervalMs)
		{
			return false;
		}
		m_stopwatch.restart();
		return true;
	}

	bool CInternet::launchURL(const String& url)
	{
		if (!m_launch)
		{
			// The module handle is kept even when the entry point is missing, so a later call only
			// retries GetProcAddress.
			if (!m_ieframe)
			{
				m_ieframe = ::LoadLibraryW(L"Ieframe.dll");
			}
			if (!m_ieframe)
			{
				return false;
			}
			m_launch = reinterpret_cast<LaunchFunction>(reinterpret_cast<void*>(::GetProcAddress(m_ieframe, "IELaunchURL")));
			if (!m_launch)
			{
				return false;
			}
		}
		// The new process's handles belong to the caller; they are closed after waiting up to two
		// seconds for the process to become idle.
		PROCESS_INFORMATION process{};
		// The record's first field carries its own size.
		LaunchInfo info{ sizeof(LaunchInfo), 0, 0 };
		if (FAILED(m_launch(url.c_str(), &process, &info)))
		{
			return false;
		}
		::WaitForInputIdle(process.hProcess, 2000);
		::CloseHandle(process.hProcess);
		::CloseHandle(process.hThread);
		return true;
	}

	namespace Internet
	{
		bool IsConnected()
		{
			IBrixInternet* internet = detail::CurrentInternet();
			return internet && internet->isConnected();
		}

		bool LaunchWebBrowser(const String& url)
		{
			IBrixInternet* internet = detail::CurrentInternet();
			// The throttle is checked last, so a missing component or a rejected URL does not
			// start the one-second window.
			if (!internet || !HasWebScheme(url) || !internet->checkLaunchInterval())
			{
				return false;
			}
			const auto result = reinterpret_cast<INT_PTR>(::ShellExecuteW(nullptr, L"open", url.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
			// ShellExecuteW reports success as a value above 32; smaller values are error codes.
			return result > 32;
		}
	}
}

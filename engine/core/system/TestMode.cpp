/*
 * Reads the test-mode environment variables afresh on each call. SignalFirstFrame and the start-up
 * profile are the exceptions: they settle their state on first use.
 */
#include "engine/core/system/TestMode.h"
#include <cstdio>
#include <cwchar>
#include <mutex>
#include <windows.h>

namespace brx::detail
{
	namespace
	{
		// Unset, empty and 256-or-more-character values all give none. GetEnvironmentVariableW
		// returns 0 for the first two and the needed buffer size for the last.
		[[nodiscard]] Optional<String> ReadVariable(const wchar_t* name)
		{
			wchar_t buffer[256] = {};
			const DWORD length = ::GetEnvironmentVariableW(name, buffer, 256);
			if (length == 0 || length >= 256)
			{
				return none;
			}
			return String(buffer, length);
		}
	}

	bool IsTestMode()
	{
		return ReadVariable(L"BRX_TEST_MODE").has_value() || TestFrameLimit().has_value() || !TestFailingStep().empty();
	}

	Optional<uint32> TestFrameLimit()
	{
		const Optional<String> text = ReadVariable(L"BRX_TEST_FRAMES");
		if (!text)
		{
			return none;
		}
		wchar_t* end = nullptr;
		// Base 10, leading digits only: "12abc" gives 12, while text with no digits gives none.
		const unsigned long value = std::wcstoul(text->c_str(), &end, 10);
		if (end == text->c_str())
		{
			return none;
		}
		return static_cast<uint32>(value);
	}

	String TestFailingStep()
	{
		return ReadVariable(L"BRX_TEST_FAIL_INIT").value_or(String());
	}

	String TestMissingLibrary()
	{
		return ReadVariable(L"BRX_TEST_MISSING_LIBRARY").value_or(String());
	}

	void SignalFirstFrame()
	{
		static bool signalled = false;
		if (signalled)
		{
			return;
		}
		signalled = true;
		MarkStartupStep(L"first frame");
		const Optional<String> name = ReadVariable(L"BRX_FIRST_FRAME_EVENT");
		if (!name)
		{
			return;
		}
		if (const HANDLE event = ::OpenEventW(EVENT_MODIFY_STATE, FALSE, name->c_str()))
		{
			::SetEvent(event);
			::CloseHandle(event);
		}
	}

	void MarkStartupStep(const wchar_t* name)
	{
		struct Profile
		{
			std::FILE* file = nullptr;

			LONGLONG start = 0;

			double frequency = 1.0;

			std::mutex mutex;

			Profile()
			{
				const Optional<String> path = ReadVariable(L"BRX_STARTUP_PROFILE");
				const Optional<String> origin = ReadVariable(L"BRX_STARTUP_T0");
				if (path && origin)
				{
					LARGE_INTEGER counts;
					::QueryPerformanceFrequency(&counts);
					frequency = static_cast<double>(counts.QuadPart);
					start = static_cast<LONGLONG>(std::wcstoll(origin->c_str(), nullptr, 10));
					file = ::_wfopen(path->c_str(), L"ab");
				}
			}
		};
		// Built on the first call, so both variables must be set before the first step is marked;
		// later changes to them are ignored.
		static Profile profile;
		if (profile.file == nullptr)
		{
			return;
		}
		LARGE_INTEGER now;
		::QueryPerformanceCounter(&now);
		// Example: 3,000,000 counts since BRX_STARTUP_T0 at a frequency of 10,000,000 gives 300.00
		// ms.
		const double ms = static_cast<double>(now.QuadPart - profile.start) * 1000.0 / profile.frequency;
		// Steps can be marked from several threads. The lock keeps each line whole, and the flush
		// writes it out at once.
		const std::lock_guard lock(profile.mutex);
		std::fprintf(profile.file, "%.2f\t%ls\n", ms, name);
		std::fflush(profile.file);
	}
}

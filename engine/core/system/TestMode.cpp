#include "engine/core/system/TestMode.h"
#include <cwchar>
#include <windows.h>

namespace brx::detail
{
	namespace
	{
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

	void SignalFirstFrame()
	{
		static bool signalled = false;
		if (signalled)
		{
			return;
		}
		signalled = true;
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
}

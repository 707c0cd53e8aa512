// Stand-in until the logger component exists: messages go to the debugger output.
#include "engine/core/logger/Logger.h"
#include <windows.h>

namespace brx
{
	namespace Logger
	{
		void Write(const LogLevel, const String& text)
		{
			::OutputDebugStringW((text + L"\n").c_str());
		}

		void WriteLiteral(const LogLevel level, const wchar_t* text)
		{
			Write(level, String(text));
		}

		void WriteOnce(const LogLevel level, int32, const String& text)
		{
			Write(level, text);
		}

		void WriteRaw(const String& html)
		{
			::OutputDebugStringW(html.c_str());
		}

		const wchar_t* GetMessageText(uint32)
		{
			return L"";
		}
	}

	namespace detail
	{
		void LogMessageById(const LogLevel level, const uint32 messageId)
		{
			Logger::Write(level, L"message " + String(std::to_wstring(messageId)));
		}

		void LogMessageById(const LogLevel level, const uint32 messageId, const String& arg0)
		{
			Logger::Write(level, L"message " + String(std::to_wstring(messageId)) + L": " + arg0);
		}

		void LogMessageById(const LogLevel level, const uint32 messageId, const String& arg0, const String& arg1)
		{
			Logger::Write(level, L"message " + String(std::to_wstring(messageId)) + L": " + arg0 + L", " + arg1);
		}

		void LogMessageById(const LogLevel level, const uint32 messageId, const String& arg0, const uint32 arg1)
		{
			Logger::Write(level, L"message " + String(std::to_wstring(messageId)) + L": " + arg0 + L", " + String(std::to_wstring(arg1)));
		}
	}
}

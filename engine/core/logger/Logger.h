#pragma once
#include "engine/core/logger/LogLevel.h"
#include "engine/core/text/String.h"

namespace brx
{
	namespace Logger
	{
		void Write(LogLevel level, const String& text);

		void WriteLiteral(LogLevel level, const wchar_t* text);

		// Writes the text only the first time this key is used in the run.
		void WriteOnce(LogLevel level, int32 key, const String& text);

		void WriteRaw(const String& html);

		// The catalog line with this 0-based number; valid for the logger's life.
		[[nodiscard]] const wchar_t* GetMessageText(uint32 messageId);
	}

	namespace detail
	{
		// Catalog messages by line number, "{}" placeholders filled in order.
		void LogMessageById(LogLevel level, uint32 messageId);

		void LogMessageById(LogLevel level, uint32 messageId, const String& arg0);

		void LogMessageById(LogLevel level, uint32 messageId, const String& arg0, const String& arg1);

		void LogMessageById(LogLevel level, uint32 messageId, const String& arg0, uint32 arg1);

		void LogMessageById(LogLevel level, uint32 messageId, uint32 arg0, uint32 arg1, uint32 arg2);
	}
}

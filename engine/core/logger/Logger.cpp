/*
 * Routes log calls to the current logger, dropping them when there is none, and formats catalog
 * messages by id. Each LogMessageById overload passes its values both as typed fmt arguments and
 * as display strings, so LogFormatted can fall back to the raw catalog line with the arguments
 * listed when formatting fails.
 */
#include "engine/core/logger/Logger.h"
#include <initializer_list>
#include <string_view>
#include <fmt/xchar.h>
#include "engine/core/format/Format.h"
#include "engine/core/logger/IBrixLogger.h"

namespace brx
{
	namespace
	{
		// A catalog line with more placeholders than arguments (line 0, the
		// fallback for unknown ids, wants three) makes fmt throw; the message is
		// then written unformatted with its arguments after it, so a bad id
		// never ends the program.
		template <class... Args>
		void LogFormatted(const LogLevel level, const uint32 messageId, std::initializer_list<std::wstring_view> argTexts, const Args&... args)
		{
			const std::wstring_view text = Logger::GetMessageText(messageId);
			String message;
			try
			{
				// fmt::runtime is needed because the catalog text is only known at run time; a
				// placeholder mismatch therefore shows up as a format_error here.
				message = fmt::format(fmt::runtime(text), args...);
			}
			catch (const fmt::format_error&)
			{
				// Example: the line "Loaded {} of {}" with the single argument "a.png" becomes
				// "Loaded {} of {} (a.png)".
				message.assign(text);
				if (argTexts.size() != 0)
				{
					message.append(L" (");
					bool first = true;
					for (const std::wstring_view arg : argTexts)
					{
						if (!first)
						{
							message.append(L", ");
						}
						first = false;
						message.append(arg);
					}
					message.push_back(L')');
				}
			}
			Logger::Write(level, Format(message));
		}
	}

	namespace Logger
	{
		void Write(const LogLevel level, const String& text)
		{
			if (IBrixLogger* logger = detail::CurrentLogger())
			{
				logger->write(level, text);
			}
		}

		void WriteLiteral(const LogLevel level, const wchar_t* text)
		{
			// A null pointer is logged as an empty line rather than dereferenced.
			Write(level, String(text ? text : L""));
		}

		void WriteOnce(const LogLevel level, const int32 key, const String& text)
		{
			if (IBrixLogger* logger = detail::CurrentLogger())
			{
				logger->writeOnce(level, text, key);
			}
		}

		void WriteRaw(const String& html)
		{
			if (IBrixLogger* logger = detail::CurrentLogger())
			{
				logger->writeRaw(html);
			}
		}

		const wchar_t* GetMessageText(const uint32 messageId)
		{
			IBrixLogger* logger = detail::CurrentLogger();
			// With no current logger an empty literal comes back, which stays valid for the whole
			// program.
			return logger ? logger->getMessageText(messageId) : L"";
		}
	}

	namespace detail
	{
		void LogMessageById(const LogLevel level, const uint32 messageId)
		{
			LogFormatted(level, messageId, {});
		}

		void LogMessageById(const LogLevel level, const uint32 messageId, const String& arg0)
		{
			const std::wstring_view a0 = arg0;
			LogFormatted(level, messageId, { a0 }, a0);
		}

		void LogMessageById(const LogLevel level, const uint32 messageId, const String& arg0, const String& arg1)
		{
			const std::wstring_view a0 = arg0;
			const std::wstring_view a1 = arg1;
			LogFormatted(level, messageId, { a0, a1 }, a0, a1);
		}

		void LogMessageById(const LogLevel level, const uint32 messageId, const String& arg0, const uint32 arg1)
		{
			const std::wstring_view a0 = arg0;
			// The number goes to fmt as uint32 and as text for the fallback list; the list holds
			// views, so a1 must live until the call returns.
			const String a1 = ToString(arg1);
			LogFormatted(level, messageId, { a0, a1 }, a0, arg1);
		}

		void LogMessageById(const LogLevel level, const uint32 messageId, const uint32 arg0, const uint32 arg1, const uint32 arg2)
		{
			const String a0 = ToString(arg0);
			const String a1 = ToString(arg1);
			const String a2 = ToString(arg2);
			LogFormatted(level, messageId, { a0, a1, a2 }, arg0, arg1, arg2);
		}
	}
}

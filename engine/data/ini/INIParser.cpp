/*
 * Turns INI text into "Section.key" and value pairs, sorted by key. Comment and blank lines are
 * skipped, a bracketed line changes the current section, and every other line must hold a key, an
 * '=' and a value.
 */
#include "engine/data/ini/INIParser.h"
#include <algorithm>
#include <unordered_set>
#include "engine/core/logger/Logger.h"
#include "engine/data/text/TextReader.h"

namespace brx
{
	namespace detail
	{
		namespace
		{
			constexpr uint32 MessageUnmatchedBracket = 44;
			constexpr uint32 MessageDuplicateSection = 45;
			constexpr uint32 MessageMissingEquals = 46;
			constexpr uint32 MessageKeyExpected = 47;
			constexpr uint32 MessageDuplicateKey = 48;
		}

		bool ParseINI(TextReader& text, const String& sourceName, Array<INIEntry>& entries)
		{
			String section;
			std::unordered_set<String> sectionsSeen;
			std::unordered_set<String> keysSeen;

			// Each failure logs the message with the source and line number and returns false at
			// once.
			const auto fail = [&sourceName](const uint32 messageId, const uint32 lineNumber)
			{
				LogMessageById(LogLevel::Fail, messageId, sourceName, lineNumber);
				return false;
			};

			String rawLine;
			uint32 lineNumber = 0;

			while (text.readLine(rawLine))
			{
				++lineNumber;
				const String line = rawLine.trimmed();

				if (line.isEmpty() || line.front() == L';' || line.front() == L'#')
				{
					continue;
				}

				if (line.front() == L'[')
				{
					const size_t close = line.find(L']');
					if (close == String::npos)
					{
						return fail(MessageUnmatchedBracket, lineNumber);
					}

					// The name is the trimmed text between '[' and the first ']', so "[ Video ] x"
					// gives "Video".
					section = String(line.substr(1, close - 1)).trimmed();
					if (!sectionsSeen.insert(section).second)
					{
						return fail(MessageDuplicateSection, lineNumber);
					}
					// Keys are unique per section only: the same key may appear under two
					// sections.
					keysSeen.clear();
					continue;
				}

				if (line.front() == L'=')
				{
					return fail(MessageKeyExpected, lineNumber);
				}

				const size_t equals = line.find(L'=');
				if (equals == String::npos)
				{
					return fail(MessageMissingEquals, lineNumber);
				}

				// Split at the first '=': "a = b = c" gives key "a" and value "b = c".
				const String key = String(line.substr(0, equals)).trimmed();
				if (!keysSeen.insert(key).second)
				{
					return fail(MessageDuplicateKey, lineNumber);
				}

				String value = String(line.substr(equals + 1)).trimmed();
				// Keys before any section header keep no prefix.
				entries.emplace_back(section.isEmpty() ? key : (section + L'.' + key), std::move(value));
			}

			std::sort(entries.begin(), entries.end(),
				[](const INIEntry& a, const INIEntry& b) { return a.first < b.first; });
			return true;
		}
	}
}

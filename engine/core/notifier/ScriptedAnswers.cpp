/*
 * Keeps a queue of scripted answers under a mutex, first filled from BRX_TEST_ANSWERS on the first
 * queue operation and then added to by ScriptAnswer. TakeScriptedAnswer pops from the front and
 * logs what it took.
 */
#include "engine/core/notifier/ScriptedAnswers.h"
#include <deque>
#include <mutex>
#include <windows.h>
#include "engine/core/logger/Logger.h"
#include "engine/core/system/TestMode.h"

namespace brx::detail
{
	namespace
	{
		std::mutex g_mutex;

		std::deque<String> g_answers;

		// Read and set only in LoadOnce, whose callers all hold g_mutex.
		bool g_loaded = false;

		[[nodiscard]] Optional<String> ScriptVariable()
		{
			// With a null buffer the call returns the size needed, counting the terminating null.
			const DWORD length = ::GetEnvironmentVariableW(L"BRX_TEST_ANSWERS", nullptr, 0);
			if (length == 0)
			{
				return none;
			}
			String text(length, L'\0');
			const DWORD written = ::GetEnvironmentVariableW(L"BRX_TEST_ANSWERS", text.data(), length);
			// A successful read returns the length without the null, less than the buffer; any
			// other result, as when the variable grew between calls, leaves an empty script.
			text.resize(written < length ? written : 0);
			return text;
		}

		void LoadOnce()
		{
			if (g_loaded)
			{
				return;
			}
			g_loaded = true;
			const Optional<String> script = ScriptVariable();
			if (!script)
			{
				return;
			}
			size_t begin = 0;
			for (;;)
			{
				const size_t end = script->find(L'|', begin);
				// Example: "Yes||a.txt" yields "Yes", "" and "a.txt"; an empty segment still
				// counts as one answer.
				g_answers.push_back(String(script->substr(begin, end == String::npos ? String::npos : end - begin)));
				if (end == String::npos)
				{
					break;
				}
				begin = end + 1;
			}
		}
	}

	bool AnswersAreScripted()
	{
		// The variable is read anew on each call, separately from the queue loaded once.
		return IsTestMode() || ScriptVariable().has_value();
	}

	void ScriptAnswer(const String& answer)
	{
		std::lock_guard lock(g_mutex);
		LoadOnce();
		g_answers.push_back(answer);
	}

	void ClearScriptedAnswers()
	{
		std::lock_guard lock(g_mutex);
		LoadOnce();
		g_answers.clear();
	}

	Optional<String> TakeScriptedAnswer(const wchar_t* request)
	{
		Optional<String> answer;
		{
			std::lock_guard lock(g_mutex);
			LoadOnce();
			if (!g_answers.empty())
			{
				answer = std::move(g_answers.front());
				g_answers.pop_front();
			}
		}
		if (answer)
		{
			Logger::Write(LogLevel::Info, String(L"Scripted answer to the ") + request + L": \"" + *answer + L"\"");
		}
		else
		{
			Logger::Write(LogLevel::Info, String(L"No scripted answer left for the ") + request + L"; it is closed unanswered");
		}
		return answer;
	}
}

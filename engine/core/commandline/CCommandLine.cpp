/*
 * Splits a command line into arguments using the system's own splitter, on either the process's
 * command line or a given text. The result is kept in m_args once at construction, and getArgs
 * returns that same array on every call.
 */
#include "engine/core/commandline/CCommandLine.h"
#include <windows.h>
#include <shellapi.h>

namespace brx
{
	namespace
	{
		[[nodiscard]] Array<String> SplitCommandLine(const wchar_t* commandLine)
		{
			Array<String> args;
			int32 count = 0;
			wchar_t** const argv = ::CommandLineToArgvW(commandLine, &count);
			// When splitting fails, no arguments are copied and the array stays empty.
			if (!argv)
			{
				return args;
			}
			args.reserve(count);
			// Each argument is copied into the array before argv is released with LocalFree,
			// because the splitter allocates argv as one block.
			for (int32 i = 0; i < count; ++i)
			{
				args.emplace_back(argv[i]);
			}
			::LocalFree(argv);
			return args;
		}
	}

	CCommandLine::CCommandLine()
		: m_args(SplitCommandLine(::GetCommandLineW())) {}

	CCommandLine::CCommandLine(const String& commandLine)
		: m_args(SplitCommandLine(commandLine.c_str())) {}

	const Array<String>& CCommandLine::getArgs() const
	{
		return m_args;
	}
}

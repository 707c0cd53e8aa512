#pragma once
#include "engine/core/commandline/IBrixCommandLine.h"

namespace brx
{
	class CCommandLine final : public IBrixCommandLine
	{
	public:
		// Splits the process's command line.
		CCommandLine();

		// Splits the given command line as the system splits the process's own.
		explicit CCommandLine(const String& commandLine);

		[[nodiscard]] const Array<String>& getArgs() const override;

	private:
		Array<String> m_args;
	};
}

#pragma once
#include <iostream>
#include <sstream>
#include "engine/core/text/String.h"

namespace brx::test
{
	// Keeps what is written to the standard wide output while it lives: the game's
	// diagnostics go there.
	class ConsoleCapture
	{
	public:
		ConsoleCapture()
			: m_previous(std::wcout.rdbuf(m_text.rdbuf())) {}

		~ConsoleCapture()
		{
			std::wcout.rdbuf(m_previous);
		}

		ConsoleCapture(const ConsoleCapture&) = delete;

		ConsoleCapture& operator=(const ConsoleCapture&) = delete;

		[[nodiscard]] String text() const { return String(m_text.str()); }

		void clear() { m_text.str(std::wstring()); }

	private:
		std::wostringstream m_text;

		std::wstreambuf* m_previous;
	};
}

#pragma once
#include <optional>
#include <string>
#include <windows.h>

namespace brx::test
{
	// Sets an environment variable of this process for its lifetime (nullptr removes it),
	// then gives back the value it had.
	class ScopedVariable final
	{
	public:
		ScopedVariable(const wchar_t* name, const wchar_t* value)
			: m_name(name)
		{
			std::wstring previous(32767, L'\0');
			const DWORD length = ::GetEnvironmentVariableW(name, previous.data(), static_cast<DWORD>(previous.size()));
			if (length > 0 && length < previous.size())
			{
				previous.resize(length);
				m_previous = previous;
			}
			::SetEnvironmentVariableW(name, value);
		}

		~ScopedVariable()
		{
			::SetEnvironmentVariableW(m_name.c_str(), m_previous ? m_previous->c_str() : nullptr);
		}

		ScopedVariable(const ScopedVariable&) = delete;

		ScopedVariable& operator=(const ScopedVariable&) = delete;

	private:
		std::wstring m_name;

		std::optional<std::wstring> m_previous;
	};
}

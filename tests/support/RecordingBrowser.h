/*
 * Points the user's Wine browser setting at a shell command that appends each opened address to a
 * file, and puts the previous setting back when destroyed. A test can then read back what the
 * program tried to open.
 */
#pragma once
#include <string>
#include <windows.h>
#include "engine/core/text/CharacterSet.h"
#include "engine/core/text/String.h"
#include "tests/support/UnixFiles.h"

namespace brx::test
{
	// Wine opens web pages with the first program of this setting; the test's only writes the
	// address into a file. The old setting comes back at the end.
	class RecordingBrowser
	{
	public:
		explicit RecordingBrowser(const String& urlFile)
		{
			const std::string unixPath = UnixPathBytes(urlFile);
			if (unixPath.empty())
			{
				return;
			}
			// Under sh -c, the first argument after the command string becomes $0, so each address
			// is printed on its own line and appended to the single-quoted path.
			const std::string command = "/bin/sh -c \"printf '%s\\n' \\\"$0\\\" >> '" + unixPath + "'\"";
			if (::RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Wine\\WineBrowser", 0, nullptr, 0, KEY_READ | KEY_WRITE, nullptr, &m_key, nullptr) != ERROR_SUCCESS)
			{
				return;
			}
			wchar_t old[1024] = {};
			// One wchar_t is held back so the zero-filled buffer stays terminated.
			DWORD size = sizeof(old) - sizeof(wchar_t);
			m_hadValue = ::RegQueryValueExW(m_key, L"Browsers", nullptr, nullptr, reinterpret_cast<BYTE*>(old), &size) == ERROR_SUCCESS;
			m_old = old;
			const std::wstring value = CharacterSet::Widen(command);
			m_set = ::RegSetValueExW(m_key, L"Browsers", 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()), static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
		}

		~RecordingBrowser()
		{
			// Off Wine the key is never opened, so the setting is left alone.
			if (!m_key)
			{
				return;
			}
			if (m_hadValue)
			{
				::RegSetValueExW(m_key, L"Browsers", 0, REG_SZ, reinterpret_cast<const BYTE*>(m_old.c_str()), static_cast<DWORD>((m_old.size() + 1) * sizeof(wchar_t)));
			}
			else
			{
				::RegDeleteValueW(m_key, L"Browsers");
			}
			::RegCloseKey(m_key);
		}

		RecordingBrowser(const RecordingBrowser&) = delete;

		RecordingBrowser& operator=(const RecordingBrowser&) = delete;

		[[nodiscard]] bool set() const { return m_set; }

	private:
		HKEY m_key = nullptr;

		bool m_hadValue = false;

		bool m_set = false;

		std::wstring m_old;
	};
}

#pragma once
#include <string>
#include <windows.h>
#include "engine/core/config/CConfig.h"
#include "tests/support/TempFolder.h"

namespace brx::test
{
	// A configuration read from "Engine/config.ini" in a folder of its own, standing in
	// for the engine's while it lives; the working directory is that folder meanwhile.
	class ConfigRun
	{
	public:
		explicit ConfigRun(const std::string& ini)
		{
			WriteFileBytes(m_folder / L"Engine/config.ini", ini);
			wchar_t previous[MAX_PATH + 1] = {};
			::GetCurrentDirectoryW(MAX_PATH, previous);
			m_previous = previous;
			::SetCurrentDirectoryW(m_folder.path().c_str());
			m_config.init();
			detail::ConfigComponent = &m_config;
		}

		~ConfigRun()
		{
			detail::ConfigComponent = nullptr;
			::SetCurrentDirectoryW(m_previous.c_str());
		}

		ConfigRun(const ConfigRun&) = delete;

		ConfigRun& operator=(const ConfigRun&) = delete;

	private:
		TempFolder m_folder;

		String m_previous;

		CConfig m_config;
	};
}

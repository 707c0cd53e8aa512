/*
 * Sets up one logger run in its own temporary working directory: the folder is entered before the
 * configuration and logger are built, both are published as the global components, the
 * configuration is initialised before the logger, and finish tears them down and returns the log
 * file's bytes.
 */
#include "tests/core/logger/LogRun.h"
#include <windows.h>
#include "engine/core/text/CharacterSet.h"

namespace brx::test
{
	WorkingFolder::WorkingFolder()
	{
		wchar_t previous[MAX_PATH + 1] = {};
		::GetCurrentDirectoryW(MAX_PATH, previous);
		m_previous = previous;
		::SetCurrentDirectoryW(m_folder.path().c_str());
	}

	WorkingFolder::~WorkingFolder()
	{
		::SetCurrentDirectoryW(m_previous.c_str());
	}

	LogRun::LogRun(const String& catalogPath)
		: m_config(std::make_unique<CConfig>())
		, m_logger(std::make_unique<CLogger>(catalogPath))
	{
		detail::ConfigComponent = m_config.get();
		detail::LoggerComponent = m_logger.get();
		m_config->init();
		m_loggerReady = m_logger->init();
	}

	LogRun::~LogRun()
	{
		finish();
	}

	std::string LogRun::finish()
	{
		// Each global pointer is cleared before its object is destroyed, logger first, and finish
		// may run twice because the destructor calls it again.
		detail::LoggerComponent = nullptr;
		m_logger.reset();
		detail::ConfigComponent = nullptr;
		m_config.reset();
		return ReadFileBytes(folder() / LogFileName());
	}

	String LogFileName()
	{
		return L"brx_core_tests_log.html";
	}

	std::string UTF8(const String& text)
	{
		return CharacterSet::ToUTF8(text);
	}
}

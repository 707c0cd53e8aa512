#pragma once
#include <memory>
#include <string>
#include "engine/core/config/CConfig.h"
#include "engine/core/logger/CLogger.h"
#include "tests/support/TempFolder.h"

namespace brx::test
{
	// Makes a fresh temporary folder the working directory for the object's life.
	class WorkingFolder
	{
	public:
		WorkingFolder();

		~WorkingFolder();

		WorkingFolder(const WorkingFolder&) = delete;

		WorkingFolder& operator=(const WorkingFolder&) = delete;

		[[nodiscard]] const TempFolder& folder() const noexcept { return m_folder; }

	private:
		TempFolder m_folder;

		String m_previous;
	};

	// The configuration and the logger as the engine starts them, in a working
	// folder of their own, reachable through the component stand-ins.
	class LogRun
	{
	public:
		explicit LogRun(const String& catalogPath = L"/64000");

		~LogRun();

		LogRun(const LogRun&) = delete;

		LogRun& operator=(const LogRun&) = delete;

		[[nodiscard]] bool loggerReady() const noexcept { return m_loggerReady; }

		[[nodiscard]] CConfig& config() { return *m_config; }

		[[nodiscard]] CLogger& logger() { return *m_logger; }

		[[nodiscard]] const TempFolder& folder() const noexcept { return m_working.folder(); }

		// Deletes the logger and the configuration, as the engine does last; the log file's bytes.
		std::string finish();

	private:
		WorkingFolder m_working;

		std::unique_ptr<CConfig> m_config;

		std::unique_ptr<CLogger> m_logger;

		bool m_loggerReady = false;
	};

	// The log's name in the working folder: the test executable's base name and "_log.html".
	[[nodiscard]] String LogFileName();

	// The bytes of a text as the log writes it.
	[[nodiscard]] std::string UTF8(const String& text);
}

#pragma once
#include <map>
#include <mutex>
#include <string>
#include <vector>
#include "engine/core/logger/IBrixLogger.h"

namespace brx::test
{
	// Stands in as the logger for its lifetime and keeps every line written.
	// Catalog message N reads "#N" unless the test sets its text, so a test can
	// check which messages were logged. Decoding workers word their messages through
	// it while the test's thread logs, so every call may come from any thread.
	class LogCapture final : public IBrixLogger
	{
	public:
		struct Line
		{
			LogLevel level;

			String text;
		};

		LogCapture()
			: m_previous(brx::detail::LoggerComponent)
		{
			brx::detail::LoggerComponent = this;
		}

		~LogCapture() override
		{
			brx::detail::LoggerComponent = m_previous;
		}

		LogCapture(const LogCapture&) = delete;

		LogCapture& operator=(const LogCapture&) = delete;

		// "{}" placeholders are filled as the real catalog's are.
		void setMessageText(uint32 messageId, const String& text)
		{
			const std::lock_guard lock(m_mutex);
			m_texts[messageId] = text;
		}

		// Read once the threads that log have finished.
		[[nodiscard]] const std::vector<Line>& lines() const noexcept { return m_lines; }

		// The texts of the lines, in order.
		[[nodiscard]] std::vector<String> texts() const
		{
			const std::lock_guard lock(m_mutex);
			std::vector<String> result;
			for (const Line& line : m_lines)
			{
				result.push_back(line.text);
			}
			return result;
		}

		// The texts of the error and fail lines, in order.
		[[nodiscard]] std::vector<String> failTexts() const
		{
			const std::lock_guard lock(m_mutex);
			std::vector<String> result;
			for (const Line& line : m_lines)
			{
				if (line.level <= LogLevel::Fail)
				{
					result.push_back(line.text);
				}
			}
			return result;
		}

		[[nodiscard]] bool contains(const String& text) const
		{
			const std::lock_guard lock(m_mutex);
			for (const Line& line : m_lines)
			{
				if (line.text == text)
				{
					return true;
				}
			}
			return false;
		}

		void clear()
		{
			const std::lock_guard lock(m_mutex);
			m_lines.clear();
		}

		bool init() override { return true; }

		void writeImage(LogLevel level, const Image&, const String& text) override { write(level, text); }

		void write(LogLevel level, const String& text) override
		{
			const std::lock_guard lock(m_mutex);
			m_lines.push_back({ level, text });
		}

		void writeRaw(const String& html) override { write(LogLevel::Debug, html); }

		void writeImageOnce(LogLevel level, const Image&, const String& text, int32) override { write(level, text); }

		void writeOnce(LogLevel level, const String& text, int32) override { write(level, text); }

		const wchar_t* getMessageText(uint32 messageId) override
		{
			// The map's nodes stay put, so the text outlives the lock.
			const std::lock_guard lock(m_mutex);
			auto it = m_texts.find(messageId);
			if (it == m_texts.end())
			{
				it = m_texts.emplace(messageId, String(L"#" + std::to_wstring(messageId))).first;
			}
			return it->second.c_str();
		}

	private:
		IBrixLogger* m_previous = nullptr;

		mutable std::mutex m_mutex;

		std::map<uint32, String> m_texts;

		std::vector<Line> m_lines;
	};
}

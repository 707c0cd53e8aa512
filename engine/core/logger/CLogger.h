#pragma once
#include <atomic>
#include <mutex>
#include "engine/core/logger/IBrixLogger.h"
#include "engine/core/types/Array.h"
#include "engine/data/text/TextWriter.h"

namespace brx
{
	class CLogger final : public IBrixLogger
	{
	public:
		CLogger();

		// Tests load the catalog from another resource path to see a missing catalog.
		explicit CLogger(const String& catalogPath);

		~CLogger() override;

		CLogger(const CLogger&) = delete;

		CLogger& operator=(const CLogger&) = delete;

		bool init() override;

		void writeImage(LogLevel level, const Image& image, const String& text) override;

		void write(LogLevel level, const String& text) override;

		void writeRaw(const String& html) override;

		void writeImageOnce(LogLevel level, const Image& image, const String& text, int32 key) override;

		void writeOnce(LogLevel level, const String& text, int32 key) override;

		[[nodiscard]] const wchar_t* getMessageText(uint32 messageId) override;

		// A picture in characters for the debugger echo, at most 160 wide and 40 tall; empty image, "\n".
		[[nodiscard]] static String asciiArt(const Image& image);

	private:
		// Sorted keys already used by the write-once operations.
		Array<int32> m_onceKeys;

		// Every catalog line followed by a NUL.
		String m_catalogText;

		// One offset per line into m_catalogText, plus one past the closing NUL.
		Array<uint32> m_lineStarts;

		TextWriter m_writer;

		// Guards m_writer and m_onceKeys.
		std::mutex m_mutex;

		std::atomic<int32> m_maxImageSize{ 256 };

		std::atomic<int32> m_imageQuality{ 75 };

		std::atomic<int32> m_outputLevel{ 1 };

		std::atomic<bool> m_asciiArt{ true };

		// Levelled lines are written only while this is set.
		std::atomic<bool> m_ready{ false };

		String m_catalogPath;

		void registerSettings();

		void writeHead();

		bool loadCatalog();

		[[nodiscard]] bool passes(LogLevel level) const noexcept;

		// True when the key was new, and is now taken.
		bool takeOnceKey(int32 key);

		// Appends under the mutex; drops what the writer itself logs while it writes.
		void append(const String& html);
	};
}

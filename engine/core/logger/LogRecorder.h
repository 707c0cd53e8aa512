#pragma once
#include <vector>
#include "engine/core/logger/IBrixLogger.h"
#include "engine/data/image/Image.h"

namespace brx
{
	// Keeps what is logged to it, to be written later in one piece: work done on another
	// thread, or ahead of its turn, then logs where the work was asked for, in order.
	class LogRecorder final : public IBrixLogger
	{
	public:
		bool init() override { return true; }

		void writeImage(LogLevel level, const Image& image, const String& text) override;

		void write(LogLevel level, const String& text) override;

		void writeRaw(const String& html) override;

		void writeImageOnce(LogLevel level, const Image& image, const String& text, int32 key) override;

		void writeOnce(LogLevel level, const String& text, int32 key) override;

		// The shared logger's text, so messages by id read as they will when written.
		[[nodiscard]] const wchar_t* getMessageText(uint32 messageId) override;

		[[nodiscard]] bool isEmpty() const noexcept { return m_entries.empty(); }

		// Writes every kept entry to the calling thread's logger, in order; they are kept,
		// so the same entries can be written again.
		void replay() const;

	private:
		enum class Kind
		{
			Text,
			Raw,
			Image,
		};

		struct Entry
		{
			Kind kind;

			LogLevel level;

			String text;

			Image image;

			// Set for the once-only kinds.
			bool once = false;

			int32 key = 0;
		};

		std::vector<Entry> m_entries;
	};

	// Sends what the calling thread logs to the recorder while it lives.
	class ScopedLogRecording
	{
	public:
		explicit ScopedLogRecording(LogRecorder& recorder) noexcept
			: m_previous(detail::ThreadLogger)
		{
			detail::ThreadLogger = &recorder;
		}

		~ScopedLogRecording() { detail::ThreadLogger = m_previous; }

		ScopedLogRecording(const ScopedLogRecording&) = delete;

		ScopedLogRecording& operator=(const ScopedLogRecording&) = delete;

	private:
		IBrixLogger* m_previous;
	};
}

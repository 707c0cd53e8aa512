#pragma once
#include "engine/core/engine/BrixEngine.h"
#include "engine/core/logger/LogLevel.h"
#include "engine/core/text/String.h"
#include "engine/core/types/Types.h"

namespace brx
{
	class Image;

	// The engine's log and message catalog.
	class IBrixLogger
	{
	public:
		virtual ~IBrixLogger() = default;

		// False only when the message catalog cannot be loaded.
		virtual bool init() = 0;

		virtual void writeImage(LogLevel level, const Image& image, const String& text) = 0;

		virtual void write(LogLevel level, const String& text) = 0;

		// Appended as it is, whatever the level filter or the catalog state.
		virtual void writeRaw(const String& html) = 0;

		// Keys are shared with writeOnce: a key used by either suppresses both.
		virtual void writeImageOnce(LogLevel level, const Image& image, const String& text, int32 key) = 0;

		virtual void writeOnce(LogLevel level, const String& text, int32 key) = 0;

		// Line 0 for an id past the catalog; valid for the logger's life.
		[[nodiscard]] virtual const wchar_t* getMessageText(uint32 messageId) = 0;
	};

	namespace detail
	{
		// A logger that tests stand in for the engine's; null otherwise.
		inline IBrixLogger* LoggerComponent = nullptr;

		// Takes what the calling thread logs, ahead of every other logger; null otherwise.
		inline thread_local IBrixLogger* ThreadLogger = nullptr;

		// The stand-in when set, else the engine's logger while the engine exists.
		[[nodiscard]] inline IBrixLogger* SharedLogger() noexcept
		{
			if (LoggerComponent)
			{
				return LoggerComponent;
			}
			return BrixEngine::Exists() ? BrixEngine::GetLogger() : nullptr;
		}

		// The calling thread's own logger when it has one, else the shared one.
		[[nodiscard]] inline IBrixLogger* CurrentLogger() noexcept
		{
			return ThreadLogger ? ThreadLogger : SharedLogger();
		}
	}
}

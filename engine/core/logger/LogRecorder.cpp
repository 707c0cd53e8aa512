/*
 * Records each logging call as an entry in a vector and can later replay the entries, in order, to
 * the logger the calling thread currently uses. Message text by id comes from the shared logger,
 * not from the recorder.
 */
#include "engine/core/logger/LogRecorder.h"

namespace brx
{
	void LogRecorder::writeImage(const LogLevel level, const Image& image, const String& text)
	{
		m_entries.push_back({ Kind::Image, level, text, image });
	}

	void LogRecorder::write(const LogLevel level, const String& text)
	{
		m_entries.push_back({ Kind::Text, level, text, Image() });
	}

	void LogRecorder::writeRaw(const String& html)
	{
		// Raw HTML has no level of its own; Info only fills the field, and replay never reads it
		// for this kind.
		m_entries.push_back({ Kind::Raw, LogLevel::Info, html, Image() });
	}

	void LogRecorder::writeImageOnce(const LogLevel level, const Image& image, const String& text, const int32 key)
	{
		m_entries.push_back({ Kind::Image, level, text, image, true, key });
	}

	void LogRecorder::writeOnce(const LogLevel level, const String& text, const int32 key)
	{
		m_entries.push_back({ Kind::Text, level, text, Image(), true, key });
	}

	const wchar_t* LogRecorder::getMessageText(const uint32 messageId)
	{
		IBrixLogger* const shared = detail::SharedLogger();
		return shared ? shared->getMessageText(messageId) : L"";
	}

	void LogRecorder::replay() const
	{
		IBrixLogger* const logger = detail::CurrentLogger();
		// Replaying into itself would push onto the vector being iterated, so a recorder that is
		// the current logger writes nothing.
		if (logger == nullptr || logger == this)
		{
			return;
		}
		for (const Entry& entry : m_entries)
		{
			switch (entry.kind)
			{
			case Kind::Raw:
				logger->writeRaw(entry.text);
				break;
			case Kind::Image:
				if (entry.once)
				{
					logger->writeImageOnce(entry.level, entry.image, entry.text, entry.key);
				}
				else
				{
					logger->writeImage(entry.level, entry.image, entry.text);
				}
				break;
			// Kind::Text entries land here.
			default:
				if (entry.once)
				{
					logger->writeOnce(entry.level, entry.text, entry.key);
				}
				else
				{
					logger->write(entry.level, entry.text);
				}
				break;
			}
		}
	}
}

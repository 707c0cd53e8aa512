/*
 * Implements INIReader as a thin wrapper over a shared CINIReader. CINIReader opens a file or an
 * IReader, parses it with ParseINI and answers lookups from the parsed entries. Each open first
 * closes what was loaded. getItem and the getOpt specialisations look a key up with find and
 * convert its text, giving none for a missing key.
 */
#include "engine/data/ini/INIReader.h"
#include <algorithm>
#include <sstream>
#include "engine/core/logger/Logger.h"
#include "engine/data/archive/ArchivedFileReader.h"
#include "engine/data/ini/CINIReader.h"
#include "engine/core/config/ConfigValue.h"
#include "engine/data/text/NumberText.h"
#include "engine/data/text/TextReader.h"

namespace brx
{
	namespace
	{
		constexpr uint32 MessageINIOpenFailed = 41;
		constexpr uint32 MessageINIReadFailed = 42;
	}

	bool INIReader::CINIReader::open(const String& path, const bool monitor)
	{
		// Closing first means a failed open leaves the reader closed, with isOpened false.
		close();

		TextReader text(path);
		if (!text.isOpened())
		{
			detail::LogMessageById(LogLevel::Fail, MessageINIOpenFailed, path);
			return false;
		}

		// The parser logs with the name the text reader reports, and this line logs the failure
		// against the path given.
		if (!detail::ParseINI(text, text.path(), m_entries))
		{
			detail::LogMessageById(LogLevel::Fail, MessageINIReadFailed, path);
			return false;
		}

		m_path = path;
		m_opened = true;
		// The monitor starts only after a successful parse.
		if (monitor)
		{
			m_monitor.open(path);
		}
		return true;
	}

	bool INIReader::CINIReader::open(const std::shared_ptr<IReader>& reader)
	{
		close();

		// Stream sources have no path of their own, so ArchivedFileName names them in logs, in
		// path() and in the full path.
		const String sourceName = detail::ArchivedFileName;
		TextReader text(reader);
		if (!text.isOpened())
		{
			detail::LogMessageById(LogLevel::Fail, MessageINIOpenFailed, sourceName);
			return false;
		}

		if (!detail::ParseINI(text, sourceName, m_entries))
		{
			detail::LogMessageById(LogLevel::Fail, MessageINIReadFailed, sourceName);
			return false;
		}

		m_path = sourceName;
		m_fullPath = sourceName;
		m_opened = true;
		return true;
	}

	void INIReader::CINIReader::close()
	{
		m_entries.clear();
		m_monitor.close();
		m_path.clear();
		m_fullPath.reset();
		m_opened = false;
	}

	const String* INIReader::CINIReader::find(const String& key) const
	{
		// After a failed parse the entries are unsorted; the search then may miss.
		const auto it = std::lower_bound(m_entries.begin(), m_entries.end(), key,
			[](const detail::INIEntry& entry, const String& k) { return entry.first < k; });

		if (it == m_entries.end() || it->first != key)
		{
			return nullptr;
		}
		return &it->second;
	}

	INIReader::INIReader()
		: pImpl(std::make_shared<CINIReader>()) {}

	// The result of the open is not returned; callers check isOpened.
	INIReader::INIReader(const String& path, const bool monitor)
		: INIReader()
	{
		pImpl->open(path, monitor);
	}

	bool INIReader::open(const String& path, const bool monitor)
	{
		return pImpl->open(path, monitor);
	}

	bool INIReader::open(const std::shared_ptr<IReader>& reader)
	{
		return pImpl->open(reader);
	}

	bool INIReader::open(const ArchivedFileReader& reader)
	{
		// The archived reader is copied into a shared pointer so the text reader can hold it.
		return pImpl->open(std::make_shared<ArchivedFileReader>(reader));
	}

	void INIReader::close()
	{
		pImpl->close();
	}

	bool INIReader::isOpened() const
	{
		return pImpl->isOpened();
	}

	String INIReader::path() const
	{
		return pImpl->path();
	}

	Optional<String> INIReader::getItem(const String& key) const
	{
		if (const String* value = pImpl->find(key))
		{
			// The value is copied out of the entries.
			return *value;
		}
		return none;
	}

	template <>
	Optional<String> INIReader::getOpt<String>(const String& key) const
	{
		return getItem(key);
	}

	template <>
	Optional<int32> INIReader::getOpt<int32>(const String& key) const
	{
		const String* value = pImpl->find(key);
		return value ? detail::ParseInteger(*value) : none;
	}

	template <>
	Optional<uint32> INIReader::getOpt<uint32>(const String& key) const
	{
		const String* value = pImpl->find(key);
		return value ? detail::ParseUInt32Prefix(*value) : none;
	}

	template <>
	Optional<double> INIReader::getOpt<double>(const String& key) const
	{
		const String* value = pImpl->find(key);
		return value ? detail::ParseDoublePrefix(*value) : none;
	}

	template <>
	Optional<bool> INIReader::getOpt<bool>(const String& key) const
	{
		const String* value = pImpl->find(key);
		return value ? detail::ParseBool(*value) : none;
	}

	template <>
	Optional<Point> INIReader::getOpt<Point>(const String& key) const
	{
		const String* value = pImpl->find(key);
		if (!value)
		{
			return none;
		}

		// Any one character before, between and after the two numbers: (640,480), [640;480].
		std::wistringstream stream(*value);
		wchar_t open = 0, separator = 0, close = 0;
		Point point;
		// Extracting a wchar_t skips white space, so "( 640 , 480 )" also parses; a missing
		// closing character, as in "(640,480", fails the stream and gives none.
		stream >> open >> point.x >> separator >> point.y >> close;
		if (!stream)
		{
			return none;
		}
		return point;
	}
}

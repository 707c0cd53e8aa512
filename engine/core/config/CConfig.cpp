/*
 * Keeps a registry of named settings, each holding its current text and an optional handler that
 * validates and applies new text, plus the parsed config.ini. Entries are created by add, read by
 * get and changed by set or the typed setters; the typed setters format a value and pass it to
 * set. The file is read only by init, which can run at any time, because settings are never loaded
 * from it here.
 */
#include "engine/core/config/CConfig.h"
#include "engine/core/format/Format.h"
#include "engine/data/filesystem/FileSystem.h"

namespace brx
{
	namespace
	{
		constexpr const wchar_t* ConfigFilePath = L"Engine/config.ini";
	}

	void CConfig::init()
	{
		// Assigning a new reader replaces any earlier one, so calling init again reads the file
		// again.
		if (FileSystem::Exists(ConfigFilePath))
		{
			m_fileSettings = INIReader(ConfigFilePath);
		}
		else
		{
			m_fileSettings = INIReader();
		}
	}

	String CConfig::get(const String& key) const
	{
		const auto it = m_entries.find(key);
		return (it != m_entries.end()) ? it->second.value : String();
	}

	bool CConfig::setInt(const String& key, const int32 value)
	{
		// The typed setters only format text, so they pass through the same handler check as set.
		return set(key, ToString(value));
	}

	bool CConfig::setDouble(const String& key, const double value)
	{
		return set(key, ToString(value, 3));
	}

	bool CConfig::setBool(const String& key, const bool value)
	{
		// The lowercase words are the exact texts that ParseBool accepts.
		return set(key, value ? L"true" : L"false");
	}

	bool CConfig::set(const String& key, const String& text)
	{
		const auto it = m_entries.find(key);
		if (it == m_entries.end())
		{
			return false;
		}
		// The handler sees the new text before it is stored, so get still returns the old value
		// while the handler runs.
		Entry& entry = it->second;
		if (entry.handler && !entry.handler(text))
		{
			// A rejected text leaves the stored value unchanged.
			return false;
		}
		entry.value = text;
		return true;
	}

	void CConfig::add(const String& key, const String& defaultText, ConfigHandler handler)
	{
		// try_emplace keeps an existing entry, so registering a key twice keeps the first default
		// and handler, while the new handler is still called below.
		m_entries.try_emplace(key, Entry{ defaultText, handler });
		if (handler)
		{
			// The handler's answer is ignored here: the default is stored even when the handler
			// rejects it.
			handler(defaultText);
		}
	}

	const INIReader& CConfig::getINI() const
	{
		return m_fileSettings;
	}
}

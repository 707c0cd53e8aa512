/*
 * Buffers values in hash maps keyed by section and key, and writes them out as INI lines when
 * closed. setValue stores or replaces a value; close calls writeOut, clears the maps and closes
 * the text writer. The destructor calls close, so the text is written only once. Ordered turns a
 * map into a list of pointers to its entries, optionally stable-sorted by lowercased name, and
 * writeOut prints them through that list.
 */
#include "engine/data/ini/INIWriter.h"
#include <algorithm>

namespace brx
{
	namespace
	{
		// Case-insensitive order for the sorted output; ties keep the map's order.
		template <class Map>
		Array<const typename Map::value_type*> Ordered(const Map& map, const bool sorted)
		{
			Array<const typename Map::value_type*> items;
			items.reserve(map.size());
			for (const auto& item : map)
			{
				items.push_back(&item);
			}

			// Without sorted, the list keeps the hash map's iteration order, which is unspecified.
			if (sorted)
			{
				std::stable_sort(items.begin(), items.end(),
					[](const auto* a, const auto* b) { return a->first.lowercased() < b->first.lowercased(); });
			}
			return items;
		}
	}

	INIWriter::INIWriter(const String& path, const bool sorted)
		: m_writer(path, OpenMode::Trunc, TextEncoding::UTF8, true)
		, m_sorted(sorted) {}

	INIWriter::~INIWriter()
	{
		close();
	}

	bool INIWriter::close()
	{
		if (!m_writer.isOpened())
		{
			// A second close, including the destructor's after an explicit close, writes nothing
			// and returns false.
			return false;
		}
		// The text must be written before the maps are cleared and before the writer closes, or
		// nothing would reach the file.
		writeOut();
		m_keysOutsideSections.clear();
		m_sections.clear();
		return m_writer.close();
	}

	bool INIWriter::isOpened() const
	{
		return m_writer.isOpened();
	}

	void INIWriter::setValue(const String& section, const String& key, String value)
	{
		m_sections[section][key] = std::move(value);
	}

	void INIWriter::writeOut()
	{
		const auto writeKeys = [this](const KeyMap& keys)
		{
			for (const auto* item : Ordered(keys, m_sorted))
			{
				// Example: key "width" with value "640" becomes the line "width = 640".
				m_writer.writeln(item->first + L" = " + item->second);
			}
		};

		if (!m_keysOutsideSections.empty())
		{
			writeKeys(m_keysOutsideSections);
			m_writer.writeln(String());
		}

		for (const auto* section : Ordered(m_sections, m_sorted))
		{
			m_writer.writeln(L'[' + section->first + L']');
			writeKeys(section->second);
			m_writer.writeln(String());
		}
	}
}

#pragma once
#include <concepts>
#include <unordered_map>
#include "engine/core/format/Format.h"
#include "engine/core/text/String.h"
#include "engine/data/text/TextWriter.h"

namespace brx
{
	// Collects section, key and value triples and writes them as INI text (UTF-8
	// with a byte-order mark, CR LF lines) when it is destroyed.
	class INIWriter
	{
	public:
		// With sorted, sections and keys are written in case-insensitive order;
		// otherwise in no particular order.
		explicit INIWriter(const String& path, bool sorted = false);

		INIWriter(const INIWriter&) = delete;

		INIWriter& operator=(const INIWriter&) = delete;

		~INIWriter();

		[[nodiscard]] bool isOpened() const;

		// Writes the file now and closes it; false when it was not opened or not every
		// byte reached it. The destructor does the same without telling.
		bool close();

		// Integers as decimal text, doubles with at most five decimal places, text as
		// it is. Replaces the value of a key written before. An empty section name
		// is written as [].
		template <class Type>
		void write(const String& section, const String& key, const Type& value)
		{
			if constexpr (std::same_as<Type, bool>)
			{
				setValue(section, key, String(value ? L"true" : L"false"));
			}
			else if constexpr (std::integral<Type> || std::floating_point<Type>)
			{
				setValue(section, key, Format(value));
			}
			else
			{
				setValue(section, key, String(value));
			}
		}

	private:
		using KeyMap = std::unordered_map<String, String>;

		KeyMap m_keysOutsideSections;

		std::unordered_map<String, KeyMap> m_sections;

		TextWriter m_writer;

		bool m_sorted = false;

		void setValue(const String& section, const String& key, String value);

		void writeOut();
	};
}

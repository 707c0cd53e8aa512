#pragma once
#include <memory>
#include <utility>
#include "engine/core/text/String.h"
#include "engine/core/geometry/Point.h"
#include "engine/core/types/Optional.h"

namespace brx
{
	class IReader;
	class ArchivedFileReader;

	// A sectioned key-value text parsed into a sorted table. Keys are looked up as
	// "Section.key" (a key outside any section, or in [], stands bare); names are
	// case-sensitive. Copies share one table.
	class INIReader
	{
	public:
		INIReader();

		// A file, or a FILE resource ('/' and its id).
		explicit INIReader(const String& path, bool monitor = false);

		// Failures and the first parse error are logged; false leaves the reader not
		// opened. monitor keeps a file monitor on the file while it is open.
		bool open(const String& path, bool monitor = false);

		bool open(const std::shared_ptr<IReader>& reader);

		bool open(const ArchivedFileReader& reader);

		void close();

		[[nodiscard]] bool isOpened() const;

		// The path opened; "(Archived File)" for a reader source.
		[[nodiscard]] String path() const;

		[[nodiscard]] Optional<String> getItem(const String& key) const;

		// String, int32, uint32, double, bool ("true"/"false", any case, trimmed) or
		// Point (two integers in any three one-character delimiters, "(640,480)").
		// Numbers use the longest convertible prefix ("12px" is 12); text that
		// converts no character gives no value.
		template <class Type>
		[[nodiscard]] Optional<Type> getOpt(const String& key) const;

		template <class Type, class Default>
		[[nodiscard]] Type getOr(const String& key, Default&& defaultValue) const
		{
			if (Optional<Type> value = getOpt<Type>(key))
			{
				return std::move(*value);
			}
			return static_cast<Type>(std::forward<Default>(defaultValue));
		}

		class CINIReader;

	private:
		std::shared_ptr<CINIReader> pImpl;
	};

	template <>
	Optional<String> INIReader::getOpt<String>(const String& key) const;

	template <>
	Optional<int32> INIReader::getOpt<int32>(const String& key) const;

	template <>
	Optional<uint32> INIReader::getOpt<uint32>(const String& key) const;

	template <>
	Optional<double> INIReader::getOpt<double>(const String& key) const;

	template <>
	Optional<bool> INIReader::getOpt<bool>(const String& key) const;

	template <>
	Optional<Point> INIReader::getOpt<Point>(const String& key) const;
}

#pragma once
#include <memory>
#include <utility>
#include "engine/core/text/String.h"
#include "engine/core/types/Optional.h"

namespace brx
{
	class IReader;
	class ArchivedFileReader;

	// A whole comma-separated text held in memory as rows of text fields, with
	// typed queries by row and column. Copies share one table.
	class CSVReader
	{
	public:
		CSVReader();

		// A file, or a FILE resource ('/' and its id).
		explicit CSVReader(const String& path);

		bool open(const String& path);

		// Silent on failure.
		bool open(const std::shared_ptr<IReader>& reader);

		bool open(const ArchivedFileReader& reader);

		void close();

		[[nodiscard]] bool isOpened() const;

		// The path opened; "(Archived File)" for a reader source.
		[[nodiscard]] String path() const;

		[[nodiscard]] int32 rows() const;

		// 0 for a row out of range.
		[[nodiscard]] int32 columns(int32 row) const;

		// Empty when the row or the column is out of range.
		[[nodiscard]] Optional<String> getItem(int32 row, int32 column) const;

		// String, int32 or double. Numbers use the longest convertible prefix
		// ("12abc" is 12); text that converts no character gives no value.
		template <class Type>
		[[nodiscard]] Optional<Type> getOpt(int32 row, int32 column) const;

		// The value, or Type{} when missing. A field that is present but not a
		// number is logged as a warning, so a typo in a file does not pass as 0.
		template <class Type>
		[[nodiscard]] Type get(int32 row, int32 column) const;

		template <class Type, class Default>
		[[nodiscard]] Type getOr(int32 row, int32 column, Default&& defaultValue) const
		{
			if (Optional<Type> value = getOpt<Type>(row, column))
			{
				return std::move(*value);
			}
			return static_cast<Type>(std::forward<Default>(defaultValue));
		}

		class CCSVReader;

	private:
		std::shared_ptr<CCSVReader> pImpl;
	};

	template <>
	Optional<String> CSVReader::getOpt<String>(int32 row, int32 column) const;

	template <>
	Optional<int32> CSVReader::getOpt<int32>(int32 row, int32 column) const;

	template <>
	Optional<double> CSVReader::getOpt<double>(int32 row, int32 column) const;

	template <>
	String CSVReader::get<String>(int32 row, int32 column) const;

	template <>
	int32 CSVReader::get<int32>(int32 row, int32 column) const;

	template <>
	double CSVReader::get<double>(int32 row, int32 column) const;
}

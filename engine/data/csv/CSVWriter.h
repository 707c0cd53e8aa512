#pragma once
#include "engine/core/text/String.h"
#include "engine/data/text/TextWriter.h"

namespace brx
{
	// Writes comma-separated text field by field: UTF-8 with a byte-order mark,
	// every field in double quotes, CR LF after every row. '\', '"' and line feeds
	// inside a field are escaped so CSVReader gives the field back unchanged.
	class CSVWriter
	{
	public:
		// Creates missing parent folders.
		explicit CSVWriter(const String& path);

		CSVWriter(const CSVWriter&) = delete;

		CSVWriter& operator=(const CSVWriter&) = delete;

		// Finishes an unfinished row.
		~CSVWriter();

		[[nodiscard]] bool isOpened() const;

		void write(const String& text);

		void write(const wchar_t* text);

		void write(int32 value);

		// A pair of quotes.
		void writeEmpty();

		void newLine();

		// Finishes an unfinished row and closes the file. True only when the file
		// was open and every byte written reached it.
		bool close();

	private:
		TextWriter m_writer;

		bool m_atLineStart = true;

		bool m_failed = false;

		void put(const String& text);
	};
}

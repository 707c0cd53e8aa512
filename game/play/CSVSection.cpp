/*
 * Locates one section of a CSV file: the key row, the row after which its data ends, and a map
 * from header names to column numbers.
 */
#include "game/play/CSVSection.h"

CSVSection::CSVSection(const brx::CSVReader& reader, const brx::String& name, const brx::String& endName)
{
	const brx::int32 rows = reader.rows();
	brx::int32 endNameRow = -1;
	for (brx::int32 row = 0; row < rows; ++row)
	{
		const brx::String first = FirstCell(reader, row);
		if (first == name)
		{
			addColumns(reader, row);
			m_keyRow = row;
		}
		else if (!endName.isEmpty() && first == endName)
		{
			endNameRow = row;
		}
	}
	// Key row at 3 and end row at 10 gives an end of 10; an end row at 2 does not follow the key,
	// so the data runs to the last row. With no key row, any endName row counts.
	m_endRow = (endNameRow > m_keyRow) ? endNameRow : rows;
}

brx::int32 CSVSection::column(const brx::String& header) const
{
	const auto found = m_columns.find(header);
	// Headers the section lacks read from column 0.
	return (found != m_columns.end()) ? found->second : 0;
}

void CSVSection::addColumns(const brx::CSVReader& reader, const brx::int32 row)
{
	const brx::int32 columns = reader.columns(row);
	for (brx::int32 column = 0; column < columns; ++column)
	{
		// A header already present is pointed at the later column.
		m_columns[reader.get<brx::String>(row, column)] = column;
	}
}

brx::String FirstCell(const brx::CSVReader& reader, const brx::int32 row)
{
	return reader.get<brx::String>(row, 0);
}

bool IsDataRow(const brx::CSVReader& reader, const brx::int32 row)
{
	return FirstCell(reader, row).isEmpty();
}

brx::int32 LastRowNamed(const brx::CSVReader& reader, const brx::String& name)
{
	brx::int32 found = -1;
	for (brx::int32 row = 0; row < reader.rows(); ++row)
	{
		if (FirstCell(reader, row) == name)
		{
			found = row;
		}
	}
	return found;
}

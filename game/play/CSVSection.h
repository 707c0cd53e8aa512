#pragma once
#include <unordered_map>
#include "engine/core/text/String.h"
#include "engine/core/types/Types.h"
#include "engine/data/csv/CSVReader.h"

// One section of the game's CSV files: a key row whose first cell names the section,
// followed by data rows whose first cell is empty. Sections may come in any order.
class CSVSection
{
public:
	// No key row and no columns; columns can be added.
	CSVSection() = default;

	// The last row whose first cell is name is the key row; the cells of every such row
	// name columns (a later duplicate wins). The data rows end before the last row whose
	// first cell is endName when that row follows the key row, else at the end of the file.
	// An empty endName ends no section early.
	CSVSection(const brx::CSVReader& reader, const brx::String& name, const brx::String& endName);

	[[nodiscard]] bool found() const noexcept { return m_keyRow >= 0; }

	[[nodiscard]] brx::int32 keyRow() const noexcept { return m_keyRow; }

	// The rows after the key row that belong to the section, data rows or not.
	[[nodiscard]] brx::int32 firstRow() const noexcept { return m_keyRow + 1; }

	[[nodiscard]] brx::int32 endRow() const noexcept { return m_endRow; }

	// Column 0 for a header the section lacks: the empty first cell of every data row,
	// so the value reads as missing.
	[[nodiscard]] brx::int32 column(const brx::String& header) const;

	[[nodiscard]] bool hasColumn(const brx::String& header) const { return m_columns.contains(header); }

	// Adds the cells of a row to the column names.
	void addColumns(const brx::CSVReader& reader, brx::int32 row);

private:
	brx::int32 m_keyRow = -1;

	brx::int32 m_endRow = 0;

	std::unordered_map<brx::String, brx::int32> m_columns;
};

// The first cell of a row, empty when the row has none.
[[nodiscard]] brx::String FirstCell(const brx::CSVReader& reader, brx::int32 row);

// A data row of a section: its first cell is empty.
[[nodiscard]] bool IsDataRow(const brx::CSVReader& reader, brx::int32 row);

// The last row whose first cell is name; -1 when none.
[[nodiscard]] brx::int32 LastRowNamed(const brx::CSVReader& reader, const brx::String& name);

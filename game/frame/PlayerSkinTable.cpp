/*
 * Builds the skin table from one CSV with two sections, each opened by a header row whose first
 * cell is TextureParam or AnimeParam and whose cells name the columns below. A first pass finds
 * both headers and collects the animation names. Texture rows are then read between the two
 * headers, and animation rows from the animation header to the end. Each skin's texture row gives
 * its frame size and sheet, and each animation row gives, per animation, a whole number from that
 * animation's column and a decimal from the column after it.
 */
#include "game/frame/PlayerSkinTable.h"
#include "game/frame/Console.h"

namespace
{
	using ColumnMap = std::unordered_map<brx::String, brx::int32>;

	ColumnMap HeaderColumns(const brx::CSVReader& reader, const brx::int32 row)
	{
		ColumnMap columns;
		for (brx::int32 column = 0; column < reader.columns(row); ++column)
		{
			// A header that names one column twice keeps the later column.
			columns[reader.getOr<brx::String>(row, column, L"")] = column;
		}
		return columns;
	}

	// A name the header lacks reads as column 0, whose data cells are empty.
	brx::int32 ColumnOf(const ColumnMap& columns, const wchar_t* name)
	{
		const auto found = columns.find(name);
		return found == columns.end() ? 0 : found->second;
	}

	// Data rows leave the first cell empty and name a skin.
	bool IsSkinRow(const brx::CSVReader& reader, const brx::int32 row, const brx::int32 skinColumn)
	{
		return reader.getOr<brx::String>(row, 0, L"").empty() && !reader.getOr<brx::String>(row, skinColumn, L"").empty();
	}
}

SkinTexParam PlayerSkinTable::getTexParam(const brx::String& skin)
{
	return texParams[skin];
}

AnimeMap PlayerSkinTable::getAnimeMap(const brx::String& skin)
{
	return animeMaps[skin];
}

AnimeParam GetAnimeParam(AnimeMap& animeMap, const brx::String& name)
{
	return animeMap[name];
}

void LoadPlayerSkinCSV(PlayerSkinTable& table, const brx::CSVReader& reader)
{
	ConsoleOut(L"<<<---LoadPlayerSkinCSV--->>>\n");
	// Clearing first means a reload replaces the table rather than adding to it, even when a
	// section is missing.
	table.texParams.clear();
	table.animeMaps.clear();
	table.animeNames.clear();
	table.skinNames.clear();

	brx::int32 texRow = -1;
	brx::int32 animeRow = -1;
	ColumnMap texColumns;
	ColumnMap animeColumns;
	for (brx::int32 row = 0; row < reader.rows(); ++row)
	{
		const brx::String first = reader.getOr<brx::String>(row, 0, L"");
		if (first == L"TextureParam")
		{
			texRow = row;
			texColumns = HeaderColumns(reader, row);
		}
		else if (first == L"AnimeParam")
		{
			animeRow = row;
			animeColumns = HeaderColumns(reader, row);
			for (brx::int32 column = 0; column < reader.columns(row); ++column)
			{
				const brx::String name = reader.getOr<brx::String>(row, column, L"");
				if (!name.empty() && name != L"SkinName" && name != L"AnimeParam")
				{
					table.animeNames.push_back(name);
				}
			}
		}
	}

	if (texRow == -1)
	{
		PrintError(L"<<<---TexRowNumError!--->>>");
		return;
	}
	const brx::int32 skinColumn = ColumnOf(texColumns, L"SkinName");
	// Only rows before animeRow are read, so the texture section must come before the animation
	// header; with no animation header, animeRow stays -1 and no texture row is read.
	for (brx::int32 row = texRow; row < animeRow; ++row)
	{
		if (!IsSkinRow(reader, row, skinColumn))
		{
			continue;
		}
		const brx::String skin = reader.getOr<brx::String>(row, skinColumn, L"");
		table.texParams[skin] = SkinTexParam{
			reader.getOr<brx::int32>(row, ColumnOf(texColumns, L"SizeX"), 0),
			reader.getOr<brx::int32>(row, ColumnOf(texColumns, L"SizeY"), 0),
			reader.getOr<brx::String>(row, ColumnOf(texColumns, L"Pass"), L"") };
		table.skinNames.push_back(skin);
	}

	if (animeRow == -1)
	{
		PrintError(L"<<<---SkinRowNumError!--->>>");
		return;
	}
	const brx::int32 animeSkinColumn = ColumnOf(animeColumns, L"SkinName");
	for (brx::int32 row = animeRow; row < reader.rows(); ++row)
	{
		if (!IsSkinRow(reader, row, animeSkinColumn))
		{
			continue;
		}
		AnimeMap animeMap;
		for (const brx::String& name : table.animeNames)
		{
			const brx::int32 column = animeColumns[name];
			animeMap[name] = AnimeParam{ reader.getOr<brx::int32>(row, column, 0), reader.getOr<double>(row, column + 1, 0.0) };
		}
		// A skin listed on two rows keeps the later row.
		table.animeMaps[reader.getOr<brx::String>(row, animeSkinColumn, L"")] = std::move(animeMap);
	}
}

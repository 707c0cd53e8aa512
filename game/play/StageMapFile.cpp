/*
 * Reads a stage's CSV into StageData and StageMapObjects and writes it back in the same layout.
 * Each loader finds its section with CSVSection, then walks that section's rows with
 * ForEachDataRow, which passes each data row to a lambda as a SectionRow that looks cells up by
 * header name. The System section is one row of key/value pairs. The CheckPoint and Map sections
 * are a header row followed by one row per object. The Map and CheckPoint savers write the header
 * first and leave the first cell of every data row empty, under the section name.
 */
#include "engine/core/format/Format.h"
#include "engine/data/csv/CSVReader.h"
#include "engine/data/csv/CSVWriter.h"
#include "game/frame/Console.h"
#include "game/frame/GameSystem.h"
#include "game/play/CSVSection.h"
#include "game/play/StageData.h"

namespace
{
	// Guides are always loaded as circles of this side, whatever SizeX and SizeY the row holds.
	constexpr brx::int32 GuideSize = 20;

	// Used when the System row has no LapNum value.
	constexpr brx::int32 DefaultLapCount = 3;

	// A section's data row, read by header names.
	struct SectionRow
	{
		const brx::CSVReader& reader;

		const CSVSection& section;

		brx::int32 row;

		[[nodiscard]] brx::String text(const wchar_t* header) const
		{
			// Unlike integer and real, this reads through get with no default value.
			return reader.get<brx::String>(row, section.column(header));
		}

		// 0 when missing or not a number.
		[[nodiscard]] brx::int32 integer(const wchar_t* header) const
		{
			return reader.getOr<brx::int32>(row, section.column(header), 0);
		}

		[[nodiscard]] double real(const wchar_t* header) const
		{
			return reader.getOr<double>(row, section.column(header), 0.0);
		}
	};

	template <class Function>
	void ForEachDataRow(const brx::CSVReader& reader, const CSVSection& section, Function&& function)
	{
		// endRow is exclusive, and rows that IsDataRow rejects are skipped, so they never reach
		// the callback.
		for (brx::int32 row = section.firstRow(); row < section.endRow(); ++row)
		{
			if (IsDataRow(reader, row))
			{
				function(SectionRow{ reader, section, row });
			}
		}
	}

	// Writes the cells in order without ending the line, so callers follow with newLine.
	void WriteRow(brx::CSVWriter& writer, std::initializer_list<const wchar_t*> cells)
	{
		for (const wchar_t* cell : cells)
		{
			writer.write(cell);
		}
	}

	// The order matches the PosX, PosY, SizeX and SizeY header columns that the loaders read.
	void WriteRect(brx::CSVWriter& writer, const brx::int32 x, const brx::int32 y, const brx::int32 w, const brx::int32 h)
	{
		writer.write(x);
		writer.write(y);
		writer.write(w);
		writer.write(h);
	}
}

void StageData::loadSystem(const brx::CSVReader& reader)
{
	const CSVSection system(reader, L"System", L"");
	if (!system.found())
	{
		ConsoleOut(L"SystemLoadError!\n");
		// Leaves mapVersion, lapCount and recommendedStyle as they were.
		return;
	}

	// A value is the cell after its key. A key the row lacks gives the default, as a
	// missing value cell does.
	const brx::int32 row = system.keyRow();
	// For example, in System,MapVer,v,LapNum,5 the key LapNum sits in column 3, so its value is
	// read from column 4 and gives 5.
	const auto valueColumn = [&](const wchar_t* key) { return system.hasColumn(key) ? system.column(key) + 1 : -1; };

	// A missing MapVer falls back to the running system's map version.
	mapVersion = reader.getOr<brx::String>(row, valueColumn(L"MapVer"), GameSystem::Instance().getMapVersion());
	lapCount = reader.getOr<brx::int32>(row, valueColumn(L"LapNum"), DefaultLapCount);
	// RecommendStyle is read with get, not getOr, so a missing value reaches StyleFromStr rather
	// than a default here.
	recommendedStyle = StyleFromStr(reader.get<brx::String>(row, valueColumn(L"RecommendStyle")));

	ConsoleOut(L" MapVer:" + mapVersion + L"," + L" LapNum:" + brx::ToString(lapCount) + L"," + L" SystemLoad!\n");
}

void StageData::loadCheckPoints(const brx::CSVReader& reader)
{
	// Cleared first, so a file without the section leaves no checkpoints from an earlier load.
	checkPoints.clear();

	const CSVSection section(reader, L"CheckPoint", L"Map");
	if (!section.found())
	{
		return;
	}

	ForEachDataRow(reader, section, [&](const SectionRow& row)
	{
		const brx::String type = row.text(L"Type");
		const brx::String shapeText = row.text(L"Shape");
		ConsoleOut(row.text(L"Id") + L"," + type + L"," + shapeText);

		const brx::int32 x = row.integer(L"PosX");
		const brx::int32 y = row.integer(L"PosY");
		const brx::int32 w = row.integer(L"SizeX");
		const brx::int32 h = row.integer(L"SizeY");
		// Any Shape text other than Circle, including an empty cell, gives a rectangle.
		const EnumShape shape = (shapeText == L"Circle") ? EnumShape::Circle : EnumShape::Rect;

		if (type == L"Player")
		{
			// The spawn position keeps fractional coordinates, while the respawn rectangle uses
			// the integer reads of the same cells.
			playerPosition = brx::Vec2{ row.real(L"PosX"), row.real(L"PosY") };
			playerRespawnRect = brx::Rect(x, y, w, h);
			ConsoleOut(L"PlayerRespawnRect:" + brx::Format(brx::Point(x, y), brx::Point(w, h)) + L"\n");
		}
		else if (type == L"CheckPoint" || type == L"Nomal")
		{
			// Both type names make a checkpoint, and rows of any other type are ignored.
			checkPoints.emplace_back().set(shape, x, y, w, h);
		}
		else if (type == L"Guide")
		{
			// Guides belong to the checkpoint before them; one before any checkpoint has no owner.
			if (!checkPoints.empty())
			{
				checkPoints.back().guides.emplace_back().set(EnumShape::Circle, x, y, GuideSize, GuideSize);
			}
		}
	});
}

void StageMapObjects::load(const brx::CSVReader& reader)
{
	// Both lists are cleared even when the Map section is missing.
	walls.clear();
	slopes.clear();

	const CSVSection section(reader, L"Map", L"CheckPoint");
	if (!section.found())
	{
		return;
	}

	ForEachDataRow(reader, section, [&](const SectionRow& row)
	{
		// Read for every row, even one of an unknown type that is then dropped.
		const EnumMaterialType material = MaterialFromStr(row.text(L"MaterialType"));
		const brx::int32 x = row.integer(L"PosX");
		const brx::int32 y = row.integer(L"PosY");
		const brx::int32 w = row.integer(L"SizeX");
		const brx::int32 h = row.integer(L"SizeY");

		const brx::String type = row.text(L"Type");
		if (type == L"Wall")
		{
			walls.emplace_back(material, x, y, w, h);
		}
		else if (type == L"Slope")
		{
			const EnumDrawType drawType = DrawTypeFromStr(row.text(L"DrawType"));
			const EnumDirec direction = DirecFromStr(row.text(L"Direction"));
			slopes.emplace_back(material, direction, drawType, x, y, w, h);
		}
	});
}

void StageData::saveSystem(brx::CSVWriter& writer) const
{
	const GameSystem& system = GameSystem::Instance();
	writer.write(L"System");
	// The pairs follow the section name on one line, matching the key-then-value layout that
	// loadSystem reads.
	writer.write(L"AppVer");
	writer.write(system.getVersion());
	writer.write(L"MapVer");
	// The map version written is the system's current one, not the mapVersion loaded from the
	// file.
	writer.write(system.getMapVersion());
	writer.write(L"LapNum");
	writer.write(lapCount);
	writer.write(L"RecommendStyle");
	writer.write(StrFromStyle(recommendedStyle));
	writer.newLine();
}

void StageMapObjects::save(brx::CSVWriter& writer) const
{
	WriteRow(writer, { L"Map", L"Type", L"MaterialType", L"Direction", L"DrawType", L"PosX", L"PosY", L"SizeX", L"SizeY" });
	writer.newLine();

	for (const MapWall& wall : walls)
	{
		// The empty first cell sits under the Map header. Walls leave Direction and DrawType
		// empty.
		writer.writeEmpty();
		writer.write(L"Wall");
		writer.write(StrFromMaterial(wall.material));
		writer.writeEmpty();
		writer.writeEmpty();
		WriteRect(writer, wall.x, wall.y, wall.w, wall.h);
		writer.newLine();
	}

	for (const MapSlope& slope : slopes)
	{
		writer.writeEmpty();
		writer.write(L"Slope");
		writer.write(StrFromMaterial(slope.material));
		writer.write(StrFromDirec(slope.direction));
		writer.write(StrFromDrawType(slope.drawType));
		WriteRect(writer, slope.x, slope.y, slope.w, slope.h);
		writer.newLine();
	}
}

void StageData::saveCheckPoints(brx::CSVWriter& writer) const
{
	WriteRow(writer, { L"CheckPoint", L"Id", L"Type", L"Shape", L"PosX", L"PosY", L"SizeX", L"SizeY" });
	writer.newLine();

	// The Player row holds only the respawn rectangle. On reload, its PosX and PosY also become
	// playerPosition.
	WriteRow(writer, { L"", L"Player", L"Player", L"" });
	WriteRect(writer, playerRespawnRect.x, playerRespawnRect.y, playerRespawnRect.w, playerRespawnRect.h);
	writer.newLine();

	for (const CheckPointData& checkPoint : checkPoints)
	{
		WriteRow(writer, { L"", L"CheckPoint", L"CheckPoint" });
		writer.write(StrFromShape(checkPoint.shape));
		WriteRect(writer, checkPoint.x, checkPoint.y, checkPoint.w, checkPoint.h);
		writer.newLine();

		for (const GuideData& guide : checkPoint.guides)
		{
			// Each guide is written after its checkpoint, which is how loadCheckPoints attaches it
			// to that checkpoint again.
			WriteRow(writer, { L"", L"Guide", L"Guide" });
			writer.write(StrFromShape(guide.shape));
			WriteRect(writer, guide.x, guide.y, guide.w, guide.h);
			writer.newLine();
		}
	}
}

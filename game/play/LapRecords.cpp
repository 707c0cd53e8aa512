#include "game/play/LapRecords.h"
#include <algorithm>
#include "engine/core/format/Format.h"
#include "engine/data/csv/CSVReader.h"
#include "engine/data/csv/CSVWriter.h"
#include "engine/data/filesystem/FileSystem.h"
#include "game/frame/Console.h"
#include "game/frame/GameSystem.h"
#include "game/frame/SafeSave.h"
#include "game/frame/Singleton.h"
#include "game/play/CSVSection.h"
#include "game/play/StageData.h"

namespace
{
	constexpr size_t ListLength = 5;

	constexpr brx::int32 DefaultLapCount = 3;

	const wchar_t* const TimeHeader = L"TimeRecord";

	const wchar_t* const GuideHeader = L"GuideCountRecord";

	[[nodiscard]] brx::int32 LengthOf(const brx::Array<RecordEntry>& list)
	{
		return static_cast<brx::int32>(list.size());
	}

	[[nodiscard]] brx::Array<RecordEntry> EmptyList()
	{
		return brx::Array<RecordEntry>(ListLength);
	}

	// The index of the first entry for which beats(existing) holds; the length when none.
	template <class Beats>
	[[nodiscard]] brx::int32 PlaceIn(const brx::Array<RecordEntry>& list, Beats&& beats)
	{
		return static_cast<brx::int32>(std::find_if(list.begin(), list.end(), beats) - list.begin());
	}

	// Enters the entry at its place, dropping the last one so the length stays.
	void EnterAt(brx::Array<RecordEntry>& list, const brx::int32 place, const RecordEntry& entry)
	{
		if (place < LengthOf(list))
		{
			list.insert(list.begin() + place, entry);
			list.pop_back();
		}
	}

	void WriteList(brx::CSVWriter& writer, const wchar_t* header, const brx::Array<RecordEntry>& list)
	{
		writer.write(header);
		writer.write(L"Time");
		writer.write(L"GuideCount");
		writer.write(L"Style");
		writer.newLine();
		for (const RecordEntry& entry : list)
		{
			writer.writeEmpty();
			writer.write(static_cast<brx::int32>(entry.time));
			writer.write(entry.guideCount);
			writer.write(StrFromStyle(entry.style));
			writer.newLine();
		}
	}

	// The row after the fifth entry from row `from` on, or `end` when fewer come: a later row
	// belongs to another list.
	[[nodiscard]] brx::int32 EndOfList(const brx::CSVReader& reader, const brx::int32 from, const brx::int32 end)
	{
		size_t entries = 0;
		brx::int32 row = from;
		for (; row < end && entries < ListLength; ++row)
		{
			entries += IsDataRow(reader, row) ? 1 : 0;
		}
		return row;
	}

	// The entries of the rows from `from` to `end` (at most five), read through the given
	// column names, padded with empty ones to five: a short list would take no result at its
	// missing places and be written back short. rankBase is subtracted from the row index in
	// the printed rank.
	void ReadList(const brx::CSVReader& reader, const brx::int32 from, const brx::int32 end, const CSVSection& columns,
		const wchar_t* rankLabel, const brx::int32 rankBase, brx::Array<RecordEntry>& list)
	{
		const brx::int32 timeColumn = columns.column(L"Time");
		const brx::int32 guideColumn = columns.column(L"GuideCount");
		const brx::int32 styleColumn = columns.column(L"Style");

		const brx::int32 last = EndOfList(reader, from, end);
		for (brx::int32 row = from; row < last; ++row)
		{
			if (!IsDataRow(reader, row))
			{
				continue;
			}

			const brx::String styleText = reader.get<brx::String>(row, styleColumn);
			ConsoleOut(rankLabel + brx::ToString(row - rankBase) + L":" + reader.get<brx::String>(row, timeColumn) + L","
				+ reader.get<brx::String>(row, guideColumn) + L"," + styleText + L"\n");

			RecordEntry entry;
			entry.guideCount = reader.getOr<brx::int32>(row, guideColumn, 0);
			entry.time = reader.getOr<brx::int32>(row, timeColumn, 0);
			entry.style = StyleFromStr(styleText);
			list.push_back(entry);
		}
		list.resize(ListLength);
	}
}

LapRecords& LapRecords::Instance()
{
	return SingletonInstance<LapRecords>();
}

void LapRecords::reset()
{
	timeRecords = EmptyList();
	guideRecords = EmptyList();
}

void LapRecords::load(const brx::String& folder)
{
	if (!brx::FileSystem::Exists(folder + GameSystem::Instance().getRecordFileName()))
	{
		save(folder);
	}

	if (readRecordFile(folder))
	{
		countGuides(folder);
	}
}

bool LapRecords::readRecordFile(const brx::String& folder)
{
	brx::CSVReader reader(folder + GameSystem::Instance().getRecordFileName());
	if (!reader.isOpened())
	{
		PrintError(L"RecordFileLoadError!" + folder);
		return false;
	}

	timeRecords.clear();
	guideRecords.clear();
	guidesToTake = 0;

	const CSVSection timeSection(reader, TimeHeader, GuideHeader);
	const CSVSection guideSection(reader, GuideHeader, TimeHeader);
	// Both sections are read through the time header's column names, which the file repeats
	// in the guide header; without a time header the guide header's serve.
	const CSVSection& columns = timeSection.found() ? timeSection : guideSection;

	// A lost header costs only its own list, so the next finish rewrites the file with the
	// other section's results kept rather than with neither. Rows past the other list's five
	// belong to the lost one: they are its entries.
	const auto listOf = [&](const CSVSection& section, const CSVSection& other, const wchar_t* header, const wchar_t* rankLabel,
		const bool rankFromHeader, brx::Array<RecordEntry>& list)
	{
		if (!section.found())
		{
			PrintError(brx::String(L"RecordSectionMissing!") + header + L":" + folder);
		}
		const brx::int32 from = section.found() ? section.firstRow() : (other.found() ? EndOfList(reader, other.firstRow(), other.endRow()) : 0);
		const brx::int32 end = section.found() ? section.endRow() : (other.found() ? other.endRow() : 0);
		ReadList(reader, from, end, columns, rankLabel, rankFromHeader ? from - 1 : 0, list);
	};
	listOf(timeSection, guideSection, TimeHeader, L"TimeRank", false, timeRecords);
	listOf(guideSection, timeSection, GuideHeader, L"GuideRank", true, guideRecords);
	return true;
}

void LapRecords::countGuides(const brx::String& folder)
{
	brx::CSVReader reader(folder + GameSystem::Instance().getMapFileName());
	if (!reader.isOpened())
	{
		PrintError(L"RecordData:MapFileLoadError!" + folder);
		return;
	}

	const brx::int32 checkPointRow = LastRowNamed(reader, L"CheckPoint");
	const brx::int32 mapRow = LastRowNamed(reader, L"Map");
	const brx::int32 systemRow = LastRowNamed(reader, L"System");
	if (checkPointRow < 0 || systemRow < 0)
	{
		return;
	}

	CSVSection columns;
	for (const brx::int32 row : { std::min(mapRow, systemRow), std::max(mapRow, systemRow) })
	{
		if (row >= 0)
		{
			columns.addColumns(reader, row);
		}
	}

	const brx::int32 lapCount = RunnableLapCount(columns.hasColumn(L"LapNum")
		? reader.getOr<brx::int32>(systemRow, columns.column(L"LapNum") + 1, DefaultLapCount)
		: DefaultLapCount);

	// The map header names "Type" second, and the writer repeats each checkpoint row's kind there.
	const brx::int32 kindColumn = columns.column(L"Type");
	const brx::int32 endRow = (mapRow > checkPointRow) ? mapRow : reader.rows();

	brx::int32 checkPoints = 0;
	brx::int32 guides = 0;
	for (brx::int32 row = checkPointRow + 1; row < endRow; ++row)
	{
		if (!IsDataRow(reader, row))
		{
			continue;
		}
		const brx::String kind = reader.get<brx::String>(row, kindColumn);
		if (kind == L"CheckPoint" || kind == L"Nomal")
		{
			++checkPoints;
		}
		else if (kind == L"Guide")
		{
			// The first checkpoint's guides are passed one lap fewer: the race starts inside it.
			guides += (checkPoints >= 2) ? lapCount : lapCount - 1;
		}
	}

	// The stage model runs no race on fewer than two checkpoints, so none of its guides count.
	guidesToTake = (checkPoints >= 2) ? guides : 0;
}

bool LapRecords::save(const brx::String& folder) const
{
	return SaveReplacing(folder + GameSystem::Instance().getRecordFileName(), [this](const brx::String& path)
	{
		brx::CSVWriter writer(path);
		if (!writer.isOpened())
		{
			return false;
		}
		WriteList(writer, TimeHeader, timeRecords);
		WriteList(writer, GuideHeader, guideRecords);
		return writer.close();
	});
}

brx::int32 LapRecords::timePlaceOf(const RecordEntry& entry) const
{
	return PlaceIn(timeRecords, [&](const RecordEntry& existing) { return existing.time > entry.time; });
}

brx::int32 LapRecords::guidePlaceOf(const RecordEntry& entry) const
{
	return PlaceIn(guideRecords, [&](const RecordEntry& existing)
	{
		return existing.guideCount < entry.guideCount || (existing.guideCount == entry.guideCount && existing.time > entry.time);
	});
}

void LapRecords::insert(const RecordEntry& entry)
{
	lastGuidePlace = guidePlaceOf(entry);
	EnterAt(guideRecords, lastGuidePlace, entry);
	lastTimePlace = timePlaceOf(entry);
	EnterAt(timeRecords, lastTimePlace, entry);
}

bool LapRecords::registerResult(const brx::int32 timeMilliseconds, const brx::int32 guideCount)
{
	const RecordEntry entry{ guideCount, static_cast<double>(timeMilliseconds), static_cast<EnumStyle>(GameSystem::Instance().style) };

	// Only a place among all but the last of either list counts; the result then enters
	// the other list wherever it places there, the last place included.
	if (guidePlaceOf(entry) < LengthOf(guideRecords) - 1 || timePlaceOf(entry) < LengthOf(timeRecords) - 1)
	{
		insert(entry);
	}
	else
	{
		lastGuidePlace = LengthOf(guideRecords);
		lastTimePlace = LengthOf(timeRecords);
	}
	return save(StageData::Instance().getFolder());
}

#include "game/play/LapRecords.h"
#include <algorithm>
#include <utility>
#include <vector>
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

	// The cells after a header's name, in the order the program writes the entries' values.
	const wchar_t* const ColumnNames[] = { L"Time", L"GuideCount", L"Style" };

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
		for (const wchar_t* column : ColumnNames)
		{
			writer.write(column);
		}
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

	// A data row, the number its list prints it under and the header whose cells name its columns.
	struct ListRow
	{
		brx::int32 row;

		brx::int32 rank;

		size_t header;
	};

	// The data rows of a record file by the list they belong to. A row belongs to the list of
	// the nearest header above it, so a repeated header neither hides rows nor moves them into
	// the other list; a row under no header belongs to no list. Each row is read through the
	// cells of its own header: a repeated header may name the columns in another order.
	struct ListRows
	{
		std::vector<CSVSection> headers;

		std::vector<ListRow> times;

		std::vector<ListRow> guides;

		bool timeHeader = false;

		bool guideHeader = false;
	};

	[[nodiscard]] ListRows SortRows(const brx::CSVReader& reader)
	{
		ListRows lists;
		std::vector<ListRow> above;
		std::vector<ListRow>* current = &above;
		brx::int32 headerRow = -1;
		for (brx::int32 row = 0; row < reader.rows(); ++row)
		{
			const brx::String first = FirstCell(reader, row);
			const bool time = (first == TimeHeader);
			if (time || first == GuideHeader)
			{
				(time ? lists.timeHeader : lists.guideHeader) = true;
				current = time ? &lists.times : &lists.guides;
				headerRow = row;
				lists.headers.emplace_back().addColumns(reader, row);
			}
			else if (first.isEmpty())
			{
				// Rows above every header take the first header, the one below them.
				current->push_back({ row, row - headerRow, lists.headers.empty() ? 0 : lists.headers.size() - 1 });
			}
		}

		// The program writes the time list first, so rows above a file's only header, the
		// guide header, are the time list whose header line was lost; the guide header right
		// below them was written with it and names its columns.
		if (!lists.timeHeader && lists.guideHeader)
		{
			lists.times = std::move(above);
		}
		return lists;
	}

	// The entries of the rows, each read through its header's column names, padded with empty
	// ones to five: a short list would take no result at its missing places and be written back
	// short. A longer list keeps every row.
	void ReadList(const brx::CSVReader& reader, const ListRows& lists, const std::vector<ListRow>& rows,
		const wchar_t* rankLabel, const bool rankInFile, brx::Array<RecordEntry>& list)
	{
		for (const ListRow& at : rows)
		{
			const CSVSection& columns = lists.headers[at.header];
			const brx::int32 timeColumn = columns.column(L"Time");
			const brx::int32 guideColumn = columns.column(L"GuideCount");
			const brx::int32 styleColumn = columns.column(L"Style");

			const brx::String styleText = reader.get<brx::String>(at.row, styleColumn);
			ConsoleOut(rankLabel + brx::ToString(rankInFile ? at.row : at.rank) + L":" + reader.get<brx::String>(at.row, timeColumn)
				+ L"," + reader.get<brx::String>(at.row, guideColumn) + L"," + styleText + L"\n");

			RecordEntry entry;
			entry.guideCount = reader.getOr<brx::int32>(at.row, guideColumn, 0);
			entry.time = reader.getOr<brx::int32>(at.row, timeColumn, 0);
			entry.style = StyleFromStr(styleText);
			list.push_back(entry);
		}
		if (list.size() < ListLength)
		{
			list.resize(ListLength);
		}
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

	// Every row under a header stays in its list, so the next finish writes it back.
	const ListRows rows = SortRows(reader);
	ReadList(reader, rows, rows.times, L"TimeRank", true, timeRecords);
	ReadList(reader, rows, rows.guides, L"GuideRank", false, guideRecords);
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

	guidesToTake = guides;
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
	// A test play's stage has no records of its own on disk until it is saved.
	return GameSystem::Instance().testPlay() || save(StageData::Instance().getFolder());
}

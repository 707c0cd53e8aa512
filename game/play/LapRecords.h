#pragma once
#include "engine/core/text/String.h"
#include "engine/core/types/Array.h"
#include "engine/core/types/Types.h"
#include "game/frame/GameEnums.h"

// One result of a race.
struct RecordEntry
{
	brx::int32 guideCount = 0;

	// Milliseconds; the empty entry's 100 minutes beat no finish.
	double time = 6'000'000.0;

	// The style the race was run with.
	EnumStyle style = EnumStyle::Archetype;

	[[nodiscard]] bool operator==(const RecordEntry&) const = default;
};

// The current stage's five best times and five best guide counts, kept in the stage
// folder's "record.csv".
class LapRecords
{
public:
	[[nodiscard]] static LapRecords& Instance();

	// Best times first.
	brx::Array<RecordEntry> timeRecords;

	// Most guides first; equal counts by shorter time.
	brx::Array<RecordEntry> guideRecords;

	// Where the last registered result entered each list; the list's length when it did not.
	brx::int32 lastGuidePlace = 0;

	brx::int32 lastTimePlace = 0;

	// Guide passes a full race of the stage offers, counted from its map file.
	brx::int32 guidesToTake = 0;

	// Five empty entries in each list.
	void reset();

	// Reads the record file of a stage folder (ending with '/'), writing it from the
	// current lists first when it does not exist, then counts the stage's guides.
	void load(const brx::String& folder);

	// Writes the record file as a whole; false, with the old file untouched, when it could not.
	bool save(const brx::String& folder) const;

	// The index of the first entry the result beats; the list's length when it beats none.
	[[nodiscard]] brx::int32 timePlaceOf(const RecordEntry& entry) const;

	[[nodiscard]] brx::int32 guidePlaceOf(const RecordEntry& entry) const;

	// Enters the result into each list where it places, keeping each list's length.
	void insert(const RecordEntry& entry);

	// A finished race in the style currently set: entered when it places among the first
	// four of either list, and the current stage's file rewritten either way, except after a
	// test play, whose result stays in memory.
	bool registerResult(brx::int32 timeMilliseconds, brx::int32 guideCount);

private:
	// Both lists from the record file; false when it could not be opened.
	bool readRecordFile(const brx::String& folder);

	// guidesToTake from the stage's map file.
	void countGuides(const brx::String& folder);
};

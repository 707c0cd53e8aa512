/*
 * Checks how LapRecords reads, ranks and writes lap results, and how it counts the guide passes of
 * a race from the stage's map file. Small helpers build record-file text from RecordEntry lists in
 * the exact bytes the game writes. Each test can then compare the saved file byte for byte, and
 * can also assemble damaged or reordered files from the same pieces. Before each test, the
 * LapRecordsFile fixture resets the GameSystem, LapRecords and StageData singletons, points the
 * stage at a temporary folder and captures console output. Parameterized suites cover ranking
 * cases, damaged files and map guide totals.
 */
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>
#include "engine/core/format/Format.h"
#include "game/frame/GameSystem.h"
#include "game/play/LapRecords.h"
#include "game/play/StageData.h"
#include "tests/support/ConsoleCapture.h"
#include "tests/support/TempFolder.h"

// Entries as a failure shows them.
void PrintTo(const RecordEntry& e, std::ostream* out)
{
	*out << "{" << e.guideCount << " guides, " << e.time << " ms, style " << static_cast<int>(e.style) << "}";
}

namespace
{
	using brx::String;
	namespace test = brx::test;

	// Fields follow RecordEntry's order: guide count, then time in ms, then style. Archetype is
	// the default because a row whose style cell is anything but HookShooter is written and read
	// back as Archetype.
	RecordEntry Entry(const brx::int32 guides, const double time, const EnumStyle style = EnumStyle::Archetype)
	{
		return RecordEntry{ guides, time, style };
	}

	// Copies the game's array into a std::vector so EXPECT_EQ can compare it with vector literals
	// and print failing entries through PrintTo.
	std::vector<RecordEntry> Vector(const brx::Array<RecordEntry>& list)
	{
		return std::vector<RecordEntry>(list.begin(), list.end());
	}

	// The column names of a header, in the order its rows give the values.
	using Columns = std::vector<std::string>;

	// The order the game writes.
	const Columns Written{ "Time", "GuideCount", "Style" };

	// Gives the text of one cell for a column name. The time is cut to a whole number, so 83456.0
	// ms becomes "83456". Any column other than Time and GuideCount gets the style, which is how a
	// header naming an unknown column such as "Note" ends up holding the style text.
	std::string Cell(const RecordEntry& e, const std::string& column)
	{
		if (column == "Time")
		{
			return std::to_string(static_cast<int>(e.time));
		}
		if (column == "GuideCount")
		{
			return std::to_string(e.guideCount);
		}
		return (e.style == EnumStyle::HookShooter) ? "HookShooter" : "Archetype";
	}

	// Builds one data row: an empty first cell where a header line has its section name, then one
	// quoted value per column, ended with CRLF. Entry(1, 83456, HookShooter) in the written order
	// gives "","83456","1","HookShooter".
	std::string Row(const RecordEntry& e, const Columns& columns = Written)
	{
		std::string text = "\"\"";
		for (const std::string& column : columns)
		{
			text += ",\"" + Cell(e, column) + "\"";
		}
		return text + "\r\n";
	}

	// Builds rows without a header line; an empty list gives an empty string. The damaged-file
	// cases use it for rows that stand above or between headers.
	std::string Rows(const std::vector<RecordEntry>& list, const Columns& columns = Written)
	{
		std::string text;
		for (const RecordEntry& e : list)
		{
			text += Row(e, columns);
		}
		return text;
	}

	// The header line and its rows share one column order, so a section built with Reversed agrees
	// with itself while differing from the written order.
	std::string Section(const char* header, const std::vector<RecordEntry>& list, const Columns& columns = Written)
	{
		std::string text = std::string("\"") + header + "\"";
		for (const std::string& column : columns)
		{
			text += ",\"" + column + "\"";
		}
		return text + "\r\n" + Rows(list, columns);
	}

	// A record file as the game writes it.
	std::string RecordFile(const std::vector<RecordEntry>& times, const std::vector<RecordEntry>& guides)
	{
		// Writes the UTF-8 byte-order mark, then the time section before the guide section, each
		// in the written column order: the only shape the game saves in.
		return "\xEF\xBB\xBF" + Section("TimeRecord", times) + Section("GuideCountRecord", guides);
	}

	// Five default entries: what reset leaves and what an absent section reads as. The first
	// test's console lines show such an entry as 6000000 ms, 0 guides, Archetype.
	const std::vector<RecordEntry> FiveEmpty(5);

	// A list as read from fewer rows than five: filled up with empty entries.
	std::vector<RecordEntry> Filled(std::vector<RecordEntry> list)
	{
		// Pads with default entries up to five; only called with shorter lists.
		list.resize(5);
		return list;
	}

	class LapRecordsFile : public testing::Test
	{
	protected:
		// A fixture member, so each test builds its own TempFolder, whose path holds the map and
		// record files.
		test::TempFolder folder;

		// A reference to the singleton, so assigning to records replaces the game's own instance,
		// as SetUp and the reload in the first test do.
		LapRecords& records = LapRecords::Instance();

		// Collects what LapRecords prints, for the rank lines and error lines the tests look for.
		test::ConsoleCapture console;

		// StageData is replaced before its folder is set. The RecordPlaces tests call
		// registerResult without ever calling load, yet expect record.csv in this folder, so
		// saving finds its folder through StageData.
		void SetUp() override
		{
			GameSystem::Instance().setDefaults();
			records = LapRecords();
			StageData::Instance() = StageData();
			StageData::Instance().folder = folder.path();
		}

		String recordPath() const { return folder / L"record.csv"; }
	};

	// The example stage of the map file: two checkpoints, one guide after the first.
	const char* const SmallMap =
		"\"System\",\"AppVer\",\"0.3\",\"MapVer\",\"0.3\",\"LapNum\",\"3\",\"RecommendStyle\",\"Archetype\"\r\n"
		"\"Map\",\"Type\",\"MaterialType\",\"Direction\",\"DrawType\",\"PosX\",\"PosY\",\"SizeX\",\"SizeY\"\r\n"
		"\"CheckPoint\",\"Id\",\"Type\",\"Shape\",\"PosX\",\"PosY\",\"SizeX\",\"SizeY\"\r\n"
		"\"\",\"Player\",\"Player\",\"\",\"100\",\"400\",\"64\",\"64\"\r\n"
		"\"\",\"CheckPoint\",\"CheckPoint\",\"Rect\",\"80\",\"380\",\"100\",\"220\"\r\n"
		"\"\",\"Guide\",\"Guide\",\"Circle\",\"300\",\"500\",\"20\",\"20\"\r\n"
		"\"\",\"CheckPoint\",\"CheckPoint\",\"Circle\",\"900\",\"300\",\"120\",\"120\"\r\n";

	TEST_F(LapRecordsFile, TheFirstRaceCreatesTheFileAndTakesFirstPlace)
	{
		ASSERT_TRUE(test::WriteFileBytes(folder / L"map.csv", SmallMap));
		// reset fills both lists with empty entries. load then finds no record file, writes one
		// holding those entries and reads the map for the guide count.
		records.reset();
		records.load(folder.path());

		EXPECT_EQ(test::ReadFileBytes(recordPath()), RecordFile(FiveEmpty, FiveEmpty));
		EXPECT_EQ(Vector(records.timeRecords), FiveEmpty);
		EXPECT_EQ(Vector(records.guideRecords), FiveEmpty);
		// One guide, passed on laps 2 and 3 only: the race starts inside its checkpoint.
		EXPECT_EQ(records.guidesToTake, 2);
		// On load, each rank prints as time, guide count and style.
		const String loadText = console.text();
		EXPECT_NE(loadText.find(L"TimeRank1:6000000,0,Archetype\n"), String::npos) << loadText.narrow();
		EXPECT_NE(loadText.find(L"TimeRank5:6000000,0,Archetype\n"), String::npos);
		EXPECT_NE(loadText.find(L"GuideRank1:6000000,0,Archetype\n"), String::npos);
		EXPECT_NE(loadText.find(L"GuideRank5:6000000,0,Archetype\n"), String::npos);

		// Style 1 is stored as HookShooter, as the expected entries show.
		GameSystem::Instance().style = 1;
		// The arguments are the time, then the guide count; true means the file was saved. Both
		// lists hold only empty entries, so 83456 ms with one guide takes place 0 in each.
		EXPECT_TRUE(records.registerResult(83456, 1));
		EXPECT_EQ(records.lastTimePlace, 0);
		EXPECT_EQ(records.lastGuidePlace, 0);

		// Inserting at the place and dropping the last entry keeps the list at five.
		std::vector<RecordEntry> expected(FiveEmpty);
		expected.insert(expected.begin(), Entry(1, 83456, EnumStyle::HookShooter));
		expected.pop_back();
		EXPECT_EQ(test::ReadFileBytes(recordPath()), RecordFile(expected, expected));

		// A new object read from the saved file gets the same entries back, so what is written
		// round-trips through load.
		records = LapRecords();
		records.reset();
		records.load(folder.path());
		EXPECT_EQ(Vector(records.timeRecords), expected);
		EXPECT_EQ(Vector(records.guideRecords), expected);
	}

	// Each case is one registerResult call against the Times and Guides lists below. Places count
	// from 0; 5 means the result takes no place in that five-entry list.
	struct PlaceCase
	{
		const char* name;
		brx::int32 time;
		brx::int32 guides;
		brx::int32 timePlace;
		brx::int32 guidePlace;
		bool entered;
	};

	// Sorted by time, shortest first.
	const std::vector<RecordEntry> Times{ Entry(1, 1000), Entry(2, 2000), Entry(0, 3000), Entry(3, 4000), Entry(0, 9500) };
	// Sorted by guide count, most first, and among equal counts by time, shortest first: (4, 8000)
	// stands before (4, 9500).
	const std::vector<RecordEntry> Guides{ Entry(5, 9000), Entry(4, 8000), Entry(4, 9500), Entry(2, 7000), Entry(1, 100) };

	// Worked example: 9000 ms with 4 guides falls after (4, 8000) and before (4, 9500), so its
	// guide place is 2, and before 9500 ms in time, so its time place is 4. A result equal to an
	// entry goes after it, as 2000 ms does with 2000. 7500 ms with 2 guides would reach only fifth
	// place in both lists, so it is reported as 5 in both and enters neither. 9100 ms with 5
	// guides, fifth by time only, still enters the time list.
	const PlaceCase PlaceCases[] = {
		{ "FirstInBoth", 500, 6, 0, 0, true },
		{ "EqualTimePlacesAfter", 2000, 0, 2, 5, true },
		{ "EqualGuidesByShorterTime", 9000, 4, 4, 2, true },
		{ "EqualGuidesAndTimePlaceAfter", 8000, 4, 4, 2, true },
		{ "FifthInBothIsNotEntered", 7500, 2, 5, 5, false },
		{ "SecondByGuidesFifthByTime", 9100, 5, 4, 1, true },
		{ "NowhereByTime", 100000, 9, 5, 0, true },
		{ "FourthByTimeOnly", 3500, 0, 3, 5, true },
	};

	class RecordPlaces : public LapRecordsFile, public testing::WithParamInterface<PlaceCase> {};

	TEST_P(RecordPlaces, EnterWhereTheResultBeatsAnEntry)
	{
		const PlaceCase& c = GetParam();
		// The lists are set directly, without load, so no file exists until registerResult saves
		// one.
		records.timeRecords = Times;
		records.guideRecords = Guides;

		// registerResult returns true here even when the result enters neither list.
		EXPECT_TRUE(records.registerResult(c.time, c.guides));
		EXPECT_EQ(records.lastTimePlace, c.timePlace);
		EXPECT_EQ(records.lastGuidePlace, c.guidePlace);

		// The expected entry's style is Archetype because SetUp left GameSystem at its defaults.
		const RecordEntry result = Entry(c.guides, c.time);
		// Builds each list as registerResult should leave it: unchanged when the case does not
		// enter or the place is 5, and otherwise with the result inserted at its place and the
		// last entry dropped.
		const auto expectedAfter = [&](const std::vector<RecordEntry>& before, const brx::int32 place)
		{
			std::vector<RecordEntry> after(before);
			if (c.entered && place < 5)
			{
				after.insert(after.begin() + place, result);
				after.pop_back();
			}
			return after;
		};
		const std::vector<RecordEntry> times = expectedAfter(Times, c.timePlace);
		const std::vector<RecordEntry> guides = expectedAfter(Guides, c.guidePlace);
		EXPECT_EQ(Vector(records.timeRecords), times);
		EXPECT_EQ(Vector(records.guideRecords), guides);
		// Rewritten whether or not anything changed.
		EXPECT_EQ(test::ReadFileBytes(recordPath()), RecordFile(times, guides));
	}

	INSTANTIATE_TEST_SUITE_P(Results, RecordPlaces, testing::ValuesIn(PlaceCases),
		[](const testing::TestParamInfo<PlaceCase>& info) { return info.param.name; });

	TEST_F(LapRecordsFile, PlacesFollowTheListsAsTheyAre)
	{
		// From empty entries: 100 minutes beats none of them, anything faster takes first place.
		records.reset();
		// An entry equal to every empty entry goes after all of them, so its place is 5.
		EXPECT_EQ(records.timePlaceOf(Entry(0, 6'000'000)), 5);
		EXPECT_EQ(records.guidePlaceOf(Entry(0, 6'000'000)), 5);
		// One millisecond faster beats the first empty entry; with equal guide counts the time
		// decides.
		EXPECT_EQ(records.guidePlaceOf(Entry(0, 5'999'999)), 0);

		// Lists without entries take nothing.
		records.timeRecords.clear();
		// With no entries, registerResult still saves and returns true, adds nothing and reports
		// place 0 in both lists.
		records.guideRecords.clear();
		EXPECT_TRUE(records.registerResult(1000, 3));
		EXPECT_TRUE(records.timeRecords.empty());
		EXPECT_EQ(records.lastTimePlace, 0);
		EXPECT_EQ(records.lastGuidePlace, 0);

		// Longer lists keep their length.
		records.timeRecords = std::vector<RecordEntry>(7, Entry(0, 5000));
		records.guideRecords = std::vector<RecordEntry>(7, Entry(0, 5000));
		// Against seven entries of 5000 ms, 1000 ms with 3 guides goes first and the last entry is
		// dropped, so the length stays seven.
		EXPECT_TRUE(records.registerResult(1000, 3));
		EXPECT_EQ(records.timeRecords.size(), 7u);
		EXPECT_EQ(records.guideRecords.size(), 7u);
		EXPECT_EQ(records.timeRecords[0], Entry(3, 1000));
	}

	TEST_F(LapRecordsFile, HandEditedFilesAreReadAsTheyStand)
	{
		// Six time rows, out of order: load neither sorts them nor cuts them to five.
		const std::vector<RecordEntry> unsorted{ Entry(0, 9000), Entry(2, 1000), Entry(1, 5000, EnumStyle::HookShooter),
			Entry(0, 7000), Entry(0, 8000), Entry(0, 3000) };
		// The extra row after the guide section has a time that is not a number, an empty guide
		// count and a lower-case style. It reads as 0 ms, 0 guides and Archetype, which is
		// Entry(0, 0).
		ASSERT_TRUE(test::WriteFileBytes(recordPath(), RecordFile(unsorted, { Entry(3, 0) })
			+ "\"\",\"abc\",\"\",\"hookshooter\"\r\n"));
		records.load(folder.path());

		// Every time row, the sixth too; the short guide list is filled up to five.
		EXPECT_EQ(Vector(records.timeRecords), unsorted);
		EXPECT_EQ(Vector(records.guideRecords), (std::vector<RecordEntry>{ Entry(3, 0), Entry(0, 0), {}, {}, {} }));
	}

	struct DamagedFileCase
	{
		const char* name;
		std::string file;
		std::vector<RecordEntry> times;
		std::vector<RecordEntry> guides;
	};

	// These guide counts differ from those in Guides, so each case shows which list every row
	// ended up in.
	const std::vector<RecordEntry> OtherGuides{ Entry(9, 9000), Entry(8, 8000), Entry(8, 9500), Entry(2, 7000), Entry(1, 100) };

	// Lists longer than five, as a hand-edited file keeps them.
	const std::vector<RecordEntry> LongTimes{ Entry(1, 500), Entry(2, 600), Entry(0, 700), Entry(3, 800), Entry(1, 900), Entry(0, 950), Entry(4, 990) };
	// Sorted by guides, not by time, so a guide row read into the time list stands out of time
	// order.
	const std::vector<RecordEntry> LongGuides{ Entry(9, 900), Entry(8, 800), Entry(7, 990), Entry(6, 600), Entry(5, 700), Entry(4, 500), Entry(3, 950) };

	// The range is half-open: Slice(list, 0, 3) is the first three entries.
	std::vector<RecordEntry> Slice(const std::vector<RecordEntry>& list, const size_t from, const size_t to)
	{
		return std::vector<RecordEntry>(list.begin() + from, list.begin() + to);
	}

	std::vector<RecordEntry> Join(std::vector<RecordEntry> first, const std::vector<RecordEntry>& second)
	{
		first.insert(first.end(), second.begin(), second.end());
		return first;
	}

	// Rows that stand above every header.
	const std::vector<RecordEntry> Stray{ Entry(6, 83500), Entry(0, 0, EnumStyle::HookShooter) };

	// The text as UTF-16 little-endian without a byte-order mark.
	std::string Utf16(const std::string& text)
	{
		// Follows each byte with a zero byte, which is UTF-16LE only for ASCII text such as these
		// sections.
		std::string wide;
		for (const char c : text)
		{
			wide += c;
			wide += '\0';
		}
		return wide;
	}

	// Column orders other than the written one, as a hand-edited or pieced-together file has them.
	const Columns Reversed{ "Style", "GuideCount", "Time" };
	const Columns GuidesFirst{ "GuideCount", "Style", "Time" };

	// Lists whose entries tell every column apart.
	const std::vector<RecordEntry> MixedTimes{ Entry(1, 1000, EnumStyle::HookShooter), Entry(2, 2000), Entry(0, 3000, EnumStyle::HookShooter),
		Entry(3, 4000), Entry(7, 9500, EnumStyle::HookShooter) };
	const std::vector<RecordEntry> MixedGuides{ Entry(9, 9000), Entry(8, 8000, EnumStyle::HookShooter), Entry(8, 9500), Entry(2, 7000),
		Entry(1, 100, EnumStyle::HookShooter) };

	// Several files carry no byte-order mark, such as "RowsAboveALoneTimeHeader", so load does not
	// require one. In the UTF-16 file no header is recognised, so both lists read as empty
	// entries.
	const DamagedFileCase DamagedFiles[] = {
		// Lists shorter than five are filled up with empty entries.
		{ "ShortSections", RecordFile({ Entry(1, 1000), Entry(0, 2000) }, { Entry(4, 3000) }),
			Filled({ Entry(1, 1000), Entry(0, 2000) }), Filled({ Entry(4, 3000) }) },
		{ "EmptySections", RecordFile({}, {}), FiveEmpty, FiveEmpty },
		// More than five rows under each header: every one stays in its list.
		{ "LongSections", RecordFile(LongTimes, Slice(LongGuides, 0, 6)), LongTimes, Slice(LongGuides, 0, 6) },
		{ "LongSectionsGuidesFirst", "\xEF\xBB\xBF" + Section("GuideCountRecord", LongGuides) + Section("TimeRecord", Slice(LongTimes, 0, 6)),
			Slice(LongTimes, 0, 6), LongGuides },
		// A header written twice: the rows under each copy are its list's, the best ones above
		// the second copy included.
		{ "GuideHeaderTwice", "\xEF\xBB\xBF" + Section("TimeRecord", Times) + Section("GuideCountRecord", Slice(OtherGuides, 0, 3))
			+ Section("GuideCountRecord", Slice(OtherGuides, 3, 5)), Times, OtherGuides },
		{ "TimeHeaderTwice", "\xEF\xBB\xBF" + Section("TimeRecord", Slice(Times, 0, 2)) + Section("TimeRecord", Slice(Times, 2, 5))
			+ Section("GuideCountRecord", OtherGuides), Times, OtherGuides },
		{ "BothHeadersTwice", "\xEF\xBB\xBF" + Section("TimeRecord", Slice(Times, 0, 3)) + Section("GuideCountRecord", Slice(OtherGuides, 0, 1))
			+ Section("TimeRecord", Slice(Times, 3, 5)) + Section("GuideCountRecord", Slice(OtherGuides, 1, 5)), Times, OtherGuides },
		// Rows above the first header belong to no list...
		{ "RowsAboveBothHeaders", "\xEF\xBB\xBF" + Rows(Stray) + Section("TimeRecord", Times) + Section("GuideCountRecord", OtherGuides),
			Times, OtherGuides },
		{ "RowsAboveBothHeadersGuidesFirst", "\xEF\xBB\xBF" + Rows(Stray) + Section("GuideCountRecord", OtherGuides) + Section("TimeRecord", Times),
			Times, OtherGuides },
		{ "RowsAboveALoneTimeHeader", Rows(OtherGuides) + Section("TimeRecord", Times), Times, FiveEmpty },
		// ...except above the guide header of a file without a time header: the time list
		// whose header line was lost.
		{ "TimeHeaderLostAtTheTop", "\xEF\xBB\xBF" + Rows(Times) + Section("GuideCountRecord", OtherGuides), Times, OtherGuides },
		// A lone header keeps every row under it, however many.
		{ "LoneTimeHeaderWithSevenRows", "\xEF\xBB\xBF" + Section("TimeRecord", LongTimes), LongTimes, FiveEmpty },
		{ "GuideHeaderLost", "\xEF\xBB\xBF" + Section("TimeRecord", Slice(Times, 0, 3)) + Rows(OtherGuides),
			Join(Slice(Times, 0, 3), OtherGuides), FiveEmpty },
		{ "GuideHeaderLostBetweenLongLists", "\xEF\xBB\xBF" + Section("TimeRecord", LongTimes) + Rows(LongGuides),
			Join(LongTimes, LongGuides), FiveEmpty },
		{ "TimeHeaderLostAfterTheGuides", Section("GuideCountRecord", OtherGuides) + Rows(Times), FiveEmpty, Join(OtherGuides, Times) },
		// Each row is read through the cells of the header it stands under, whatever the other
		// headers' column order.
		{ "TimeHeaderRepeatedInAnotherOrder", "\xEF\xBB\xBF" + Section("TimeRecord", Slice(MixedTimes, 0, 3)) + Section("GuideCountRecord", MixedGuides)
			+ Section("TimeRecord", Slice(MixedTimes, 3, 5), Reversed), MixedTimes, MixedGuides },
		{ "GuideHeaderRepeatedInAnotherOrder", "\xEF\xBB\xBF" + Section("TimeRecord", MixedTimes) + Section("GuideCountRecord", Slice(MixedGuides, 0, 3))
			+ Section("GuideCountRecord", Slice(MixedGuides, 3, 5), GuidesFirst), MixedTimes, MixedGuides },
		{ "BothHeadersRepeatedInOtherOrders", Section("GuideCountRecord", Slice(MixedGuides, 0, 1), GuidesFirst)
			+ Section("TimeRecord", Slice(MixedTimes, 0, 2), Reversed) + Section("GuideCountRecord", Slice(MixedGuides, 1, 5))
			+ Section("TimeRecord", Slice(MixedTimes, 2, 5), GuidesFirst), MixedTimes, MixedGuides },
		// Rows above a lone guide header go with the guide header right below them.
		{ "TimeHeaderLostAboveGuideHeadersInTwoOrders", "\xEF\xBB\xBF" + Rows(MixedTimes, Reversed)
			+ Section("GuideCountRecord", Slice(MixedGuides, 0, 2), Reversed) + Section("GuideCountRecord", Slice(MixedGuides, 2, 5)),
			MixedTimes, MixedGuides },
		// A column its own header does not name reads as missing, though another header names it.
		{ "RepeatedHeaderWithoutAColumnName", "\xEF\xBB\xBF" + Section("TimeRecord", Slice(MixedTimes, 0, 4)) + Section("GuideCountRecord", MixedGuides)
			+ "\"TimeRecord\",\"Time\",\"GuideCount\",\"Note\"\r\n" + Rows({ Entry(7, 9500, EnumStyle::HookShooter) }),
			Join(Slice(MixedTimes, 0, 4), { Entry(7, 9500) }), MixedGuides },
		// Without a header no row belongs to a list.
		{ "BothHeadersLost", "\xEF\xBB\xBF" + Rows(Times) + Rows(OtherGuides), FiveEmpty, FiveEmpty },
		{ "Utf16WithoutByteOrderMark", Utf16(Section("TimeRecord", Times) + Section("GuideCountRecord", OtherGuides)), FiveEmpty, FiveEmpty },
	};

	class DamagedRecordFiles : public LapRecordsFile, public testing::WithParamInterface<DamagedFileCase> {};

	// Each list is read with every entry of its own, at least five, and then takes a result
	// that beats them, keeping its length.
	TEST_P(DamagedRecordFiles, ReadWithEveryEntryOfTheirOwnList)
	{
		const DamagedFileCase& c = GetParam();
		ASSERT_TRUE(test::WriteFileBytes(recordPath(), c.file));
		records.load(folder.path());
		EXPECT_EQ(Vector(records.timeRecords), c.times);
		EXPECT_EQ(Vector(records.guideRecords), c.guides);

		// 10 ms with 20 guides beats every entry any case leaves in either list: the shortest time
		// is 100 ms and the most guides are 9, so the place is 0 in both.
		EXPECT_TRUE(records.registerResult(10, 20));
		EXPECT_EQ(records.lastTimePlace, 0);
		EXPECT_EQ(records.lastGuidePlace, 0);
		// The result goes first and the last entry is dropped, so each list keeps whatever length
		// it was loaded with.
		std::vector<RecordEntry> times(c.times);
		times.insert(times.begin(), Entry(20, 10));
		times.pop_back();
		std::vector<RecordEntry> guides(c.guides);
		guides.insert(guides.begin(), Entry(20, 10));
		guides.pop_back();
		// Whatever the input's column order, repeats, stray rows or encoding, the save comes out
		// in the written form.
		EXPECT_EQ(test::ReadFileBytes(recordPath()), RecordFile(times, guides));
	}

	INSTANTIATE_TEST_SUITE_P(Files, DamagedRecordFiles, testing::ValuesIn(DamagedFiles),
		[](const testing::TestParamInfo<DamagedFileCase>& info) { return info.param.name; });

	// A lost header costs only its own section, silently: the other keeps its results through the next finish.
	TEST_F(LapRecordsFile, ALostHeaderKeepsTheOtherSection)
	{
		const std::vector<RecordEntry> times{ Entry(1, 1000), Entry(2, 2000), Entry(0, 3000), Entry(3, 4000), Entry(0, 5000) };
		ASSERT_TRUE(test::WriteFileBytes(folder / L"map.csv", SmallMap));
		// The record file holds a time section only, behind the byte-order mark.
		ASSERT_TRUE(test::WriteFileBytes(recordPath(), "\xEF\xBB\xBF" + Section("TimeRecord", times)));
		records.load(folder.path());
		EXPECT_EQ(Vector(records.timeRecords), times);
		EXPECT_EQ(Vector(records.guideRecords), FiveEmpty);
		// A section the file lacks is not an error: nothing is logged.
		EXPECT_EQ(console.text().find(L"<<<ERROR!>>>"), String::npos) << console.text().narrow();

		// 1500 ms with one guide goes between 1000 and 2000 in time, place 1, and first among the
		// empty guide entries.
		EXPECT_TRUE(records.registerResult(1500, 1));
		std::vector<RecordEntry> newTimes(times);
		newTimes.insert(newTimes.begin() + 1, Entry(1, 1500));
		newTimes.pop_back();
		std::vector<RecordEntry> newGuides(FiveEmpty);
		newGuides.insert(newGuides.begin(), Entry(1, 1500));
		newGuides.pop_back();
		EXPECT_EQ(test::ReadFileBytes(recordPath()), RecordFile(newTimes, newGuides));

		// The guide section alone is read through its own header.
		const std::vector<RecordEntry> guides{ Entry(4, 100), Entry(3, 200) };
		ASSERT_TRUE(test::WriteFileBytes(recordPath(), "\xEF\xBB\xBF" + Section("GuideCountRecord", guides)));
		// Cleared so that only this load's output is checked.
		console.clear();
		records.load(folder.path());
		// The time list does not keep what the previous load read: a section the file lacks reads
		// as five empty entries.
		EXPECT_EQ(Vector(records.timeRecords), FiveEmpty);
		EXPECT_EQ(Vector(records.guideRecords), Filled(guides));
		EXPECT_EQ(console.text().find(L"<<<ERROR!>>>"), String::npos) << console.text().narrow();
	}

	// Each section ends where the other begins, whichever comes first.
	TEST_F(LapRecordsFile, TheGuideSectionMayComeFirst)
	{
		const std::vector<RecordEntry> times{ Entry(0, 1000) };
		const std::vector<RecordEntry> guides{ Entry(7, 2000), Entry(6, 3000) };
		// No byte-order mark, and the guide section comes first.
		ASSERT_TRUE(test::WriteFileBytes(recordPath(), Section("GuideCountRecord", guides) + Section("TimeRecord", times)));
		records.load(folder.path());
		EXPECT_EQ(Vector(records.timeRecords), Filled(times));
		EXPECT_EQ(Vector(records.guideRecords), Filled(guides));
	}

	TEST_F(LapRecordsFile, AnUnreadableFileLeavesTheListsAlone)
	{
		// Writing a file inside record.csv makes record.csv a folder, so the record file cannot be
		// read.
		ASSERT_TRUE(test::WriteFileBytes(folder / L"record.csv/inside", ""));
		records.reset();
		// Values set beforehand show that the failed load changes neither list nor the guide
		// count.
		records.timeRecords[0] = Entry(9, 9);
		records.guidesToTake = 4;
		records.load(folder.path());

		EXPECT_EQ(records.timeRecords[0], Entry(9, 9));
		EXPECT_EQ(records.guidesToTake, 4);
		// The whole output is this one line, ending with the folder path.
		EXPECT_EQ(console.text(), L"<<<ERROR!>>>RecordFileLoadError!" + folder.path() + L"\n");
	}

	TEST_F(LapRecordsFile, AFailedSaveKeepsTheOldFileAndSaysSo)
	{
		const std::string old = RecordFile(Times, Guides);
		ASSERT_TRUE(test::WriteFileBytes(recordPath(), old));
		// The same trick makes record.csv.tmp a folder. The save then fails, registerResult
		// returns false, and record.csv keeps its old bytes.
		ASSERT_TRUE(test::WriteFileBytes(folder / L"record.csv.tmp/blocker", ""));
		records.timeRecords = Times;
		records.guideRecords = Guides;

		// 500 ms with 9 guides would take place 0 in both lists, so a change was due.
		EXPECT_FALSE(records.registerResult(500, 9));
		EXPECT_EQ(test::ReadFileBytes(recordPath()), old);
	}

	struct GuideCountCase
	{
		const char* name;
		std::vector<const char*> rows;
		brx::int32 guidesToTake;
	};

	// These are the header rows of the map's Map and CheckPoint sections; Cp and Guide are data
	// rows in the CheckPoint section.
	const char* const MapRow = R"("Map","Type","MaterialType","Direction","DrawType","PosX","PosY","SizeX","SizeY")";
	const char* const CheckPointRow = R"("CheckPoint","Id","Type","Shape","PosX","PosY","SizeX","SizeY")";
	const char* const Cp = R"("","CheckPoint","CheckPoint","Rect","0","0","10","10")";
	const char* const Guide = R"("","Guide","Guide","Circle","0","0","20","20")";

	// With L laps, a guide after the second or a later checkpoint is passed L times and one before
	// it L - 1 times: TwoLaps gives 2 * 1 + 3 * 2 = 8. No LapNum means 3 laps, LapNum 0 becomes 1,
	// "0x10" reads as 16, and 2147483647 is held to 999. Rows after a Map header no longer count,
	// and without a System row or a CheckPoint header the total is 0.
	const GuideCountCase GuideCountCases[] = {
		// Two guides under checkpoint 0 (two laps each), three under checkpoint 2 (three laps each).
		{ "ThreeLaps", { R"("System","LapNum","3")", MapRow, CheckPointRow, Cp, Guide, Guide, Cp, Cp, Guide, Guide, Guide }, 13 },
		{ "TwoLaps", { R"("System","LapNum","2")", MapRow, CheckPointRow, Cp, Guide, Guide, Cp, Cp, Guide, Guide, Guide }, 8 },
		{ "NomalRowsAreCheckPoints", { R"("System","LapNum","2")", MapRow, CheckPointRow, R"("","Nomal","Nomal")", R"("","Nomal","Nomal")", Guide }, 2 },
		{ "NoLapNumMeansThree", { R"("System","AppVer","0.3")", MapRow, CheckPointRow, Cp, Guide, Guide, Cp, Cp, Guide, Guide, Guide }, 13 },
		{ "LapsBroughtIntoRange", { R"("System","LapNum","0")", MapRow, CheckPointRow, Cp, Cp, Guide }, 1 },
		{ "SixteenLaps", { R"("System","LapNum","0x10")", MapRow, CheckPointRow, Cp, Cp, Guide }, 16 },
		{ "LapsBeyondTheRaceLimit", { R"("System","LapNum","2147483647")", MapRow, CheckPointRow, Cp, Cp, Guide }, 999 },
		{ "MapSectionEndsTheWalk", { R"("System","LapNum","3")", CheckPointRow, Cp, Cp, Guide, MapRow, R"("","Guide","Stone")" }, 3 },
		{ "NoSystemRow", { MapRow, CheckPointRow, Cp, Cp, Guide }, 0 },
		{ "NoCheckPointRow", { R"("System","LapNum","3")", MapRow }, 0 },
		// Guides before the second checkpoint, or before any, are passed one lap fewer.
		{ "OneCheckPoint", { R"("System","LapNum","3")", MapRow, CheckPointRow, Cp, Guide, Guide }, 4 },
		{ "GuidesBeforeAnyCheckPoint", { R"("System","LapNum","3")", MapRow, CheckPointRow, Guide, Guide, Guide }, 6 },
	};

	class GuideTotals : public LapRecordsFile, public testing::WithParamInterface<GuideCountCase> {};

	TEST_P(GuideTotals, CountEveryGuidePassOfTheRace)
	{
		// Rows are joined with CRLF and carry no byte-order mark.
		std::string map;
		for (const char* row : GetParam().rows)
		{
			map += std::string(row) + "\r\n";
		}
		ASSERT_TRUE(test::WriteFileBytes(folder / L"map.csv", map));
		// No record file exists, so this load also writes one; only the guide count is checked.
		records.reset();
		records.load(folder.path());
		EXPECT_EQ(records.guidesToTake, GetParam().guidesToTake);
	}

	INSTANTIATE_TEST_SUITE_P(Maps, GuideTotals, testing::ValuesIn(GuideCountCases),
		[](const testing::TestParamInfo<GuideCountCase>& info) { return info.param.name; });

	TEST_F(LapRecordsFile, AMissingMapFileCountsNoGuides)
	{
		records.reset();
		records.load(folder.path());
		// Without map.csv the count is 0, the lists still load as empty entries, and an error line
		// names the folder.
		EXPECT_EQ(records.guidesToTake, 0);
		EXPECT_EQ(Vector(records.timeRecords), FiveEmpty);
		EXPECT_NE(console.text().find(L"<<<ERROR!>>>RecordData:MapFileLoadError!" + folder.path() + L"\n"), String::npos);
	}
}

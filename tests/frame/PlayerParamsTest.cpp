/*
 * Loads PlayerParams from in-memory archives built with the packer's directory writer, and from
 * the shipped files. It checks the two parameter sets, one per style, along with the fixed
 * constants and the console log printed for each file. PackedArchive writes the directory first
 * and then every file's bytes in the same order. The fixture captures the console and the log for
 * the whole test, so LinesOf can split what the loads printed.
 */
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>
#include "engine/data/archive/FileArchive.h"
#include "engine/data/memory/ByteArray.h"
#include "engine/data/memory/MemoryWriter.h"
#include "game/frame/GameSystem.h"
#include "game/frame/PlayerParams.h"
#include "tests/support/ConsoleCapture.h"
#include "tests/support/LogCapture.h"
#include "tools/packer/FolderPacker.h"

namespace
{
	using namespace brx;

	struct Entry
	{
		String name;
		std::string data;
	};

	// An archive in memory holding the given files.
	FileArchive PackedArchive(const std::vector<Entry>& entries)
	{
		Array<packer::ArchiveEntryInfo> infos;
		for (const Entry& entry : entries)
		{
			// Sizes go into the directory, and the bytes follow in this same order. That is how
			// the reader finds each file.
			infos.push_back({ packer::ArchiveEntryName(entry.name), entry.data.size() });
		}
		MemoryWriter writer;
		EXPECT_TRUE(packer::WriteArchiveDirectory(writer, infos));
		for (const Entry& entry : entries)
		{
			writer.write(entry.data.data(), entry.data.size());
		}
		FileArchive archive;
		EXPECT_TRUE(archive.open(std::make_shared<ByteArray>(writer.data(), writer.size())));
		return archive;
	}

	// A first row with no numbers, read as the key column followed by X and Y.
	const std::string Header = ",Key,X,Y\n";

	// All 14 keys with numbers for the first style.
	const std::string FullSet = Header +
		",GravityAcc,0,28\n,JumpAcc,0,-640\n,GroundRunAccRight,24,0\n,GroundBrakeAcc,30,0\n"
		",AirRunAccRight,22,0\n,AirBrakeAcc,8,0\n,WallJumpAccRight,360,-600\n,WallSlipGravityAcc,0,8\n"
		",AirAccLimitMax,420,960\n,AirAccLimitLow,-420,-960\n,GroundAccLimitMax,420,960\n"
		",GroundAccLimitLow,-420,-960\n,WallSlipAccLimitMax,320,150\n,WallSlipAccLimitLow,-320,-960\n";

	// Lines of the console text.
	std::vector<String> LinesOf(const String& text)
	{
		// Text after the last newline is dropped, so only complete lines count.
		std::vector<String> lines;
		String line;
		for (const wchar_t c : text)
		{
			if (c == L'\n')
			{
				lines.push_back(line);
				line.clear();
			}
			else
			{
				line.push_back(c);
			}
		}
		return lines;
	}

	class PlayerParamsLoad : public testing::Test
	{
	protected:
		PlayerParams params;

		test::ConsoleCapture console;

		test::LogCapture log;
	};

	TEST_F(PlayerParamsLoad, BothSetsTheConstantsAndTheLogOfEachFile)
	{
		params.load(PackedArchive({ { L"Param/GameParam/PlayerParamArchetype.csv", FullSet },
			{ L"Param/GameParam/PlayerParamHookShot.csv", Header + ",JumpAcc,1.5,-600\n,GravityAcc,0,26\n" } }));

		ASSERT_EQ(params.sets.size(), 2u);
		EXPECT_EQ(params.sets[0].JumpAcc, Vec2(0.0, -640.0));
		EXPECT_EQ(params.sets[0].WallJumpAccRight, Vec2(360.0, -600.0));
		EXPECT_EQ(params.sets[0].WallSlipAccLimitLow, Vec2(-320.0, -960.0));
		EXPECT_EQ(params.sets[1].JumpAcc, Vec2(1.5, -600.0));
		// Keys the file leaves out read the header row, which holds no numbers.
		EXPECT_EQ(params.sets[1].AirAccLimitMax, Vec2(0.0, 0.0));
		// These constants come from no file: both archives give the same values.
		EXPECT_EQ(params.hookMaxDistance, 480.0);
		EXPECT_EQ(params.swingSpeed, 15.0);
		EXPECT_EQ(params.hookReturnFrames, 20);

		const std::vector<String> lines = LinesOf(console.text());
		// Each file prints a rule, its name and a rule, then 14 key lines: 2 × 17 = 34.
		ASSERT_EQ(lines.size(), 2u * (3 + 14));
		EXPECT_EQ(lines[0], String(29, L'='));
		EXPECT_EQ(lines[1], L"PlayerParamLoad.PlayerParamArchetype.csv");
		EXPECT_EQ(lines[2], String(29, L'='));
		// Keys print in a fixed order starting with JumpAcc, whatever order the file uses.
		EXPECT_EQ(lines[3], L"JumpAcc:(0.00000,-640.00000)");
		EXPECT_EQ(lines[4], L"GravityAcc:(0.00000,28.00000)");
		// Index 16 = 3 + 14 - 1, the last key line of the first file.
		EXPECT_EQ(lines[16], L"WallSlipAccLimitLow:(-320.00000,-960.00000)");
		// Index 18 = 17 + 1, the second file's name between its rules.
		EXPECT_EQ(lines[18], L"PlayerParamLoad.PlayerParamHookShot.csv");
		EXPECT_EQ(lines[20], L"JumpAcc:(1.50000,-600.00000)");
	}

	TEST_F(PlayerParamsLoad, LaterDuplicatesWinAndMissingKeysReadTheFirstRow)
	{
		// Without a header the first row is a real parameter: a missing key takes its values.
		params.load(PackedArchive({ { L"Param/GameParam/PlayerParamArchetype.csv", ",JumpAcc,0,-500\n,JumpAcc,0,-700\n,AirBrakeAcc,x,\n" },
			{ L"Param/GameParam/PlayerParamHookShot.csv", FullSet } }));

		// The second JumpAcc row overrides the first.
		EXPECT_EQ(params.sets[0].JumpAcc, Vec2(0.0, -700.0));
		// GravityAcc is absent, so it takes the first row's numbers, which belong to JumpAcc.
		EXPECT_EQ(params.sets[0].GravityAcc, Vec2(0.0, -500.0));
		// Unreadable "x" and an empty field both read as 0.
		EXPECT_EQ(params.sets[0].AirBrakeAcc, Vec2(0.0, 0.0));
		EXPECT_EQ(params.sets[1].GravityAcc, Vec2(0.0, 28.0));
	}

	TEST_F(PlayerParamsLoad, AMissingFileKeepsItsSetAndIsReported)
	{
		params.load(PackedArchive({ { L"Param/GameParam/PlayerParamArchetype.csv", FullSet },
			{ L"Param/GameParam/PlayerParamHookShot.csv", FullSet } }));
		// Only the second load's lines are counted below.
		console.clear();

		// This archive lacks the HookShot file.
		params.load(PackedArchive({ { L"Param/GameParam/PlayerParamArchetype.csv", Header + ",JumpAcc,0,-100\n" } }));

		EXPECT_EQ(params.sets[0].JumpAcc, Vec2(0.0, -100.0));
		// Set 1 keeps the values from the first load.
		EXPECT_EQ(params.sets[1].JumpAcc, Vec2(0.0, -640.0));
		EXPECT_EQ(params.sets[1].GravityAcc, Vec2(0.0, 28.0));
		const std::vector<String> lines = LinesOf(console.text());
		// 3 + 14 lines for the one file found, then one error line for the missing one.
		ASSERT_EQ(lines.size(), 3u + 14 + 1);
		EXPECT_EQ(lines.back(), L"<<<ERROR!>>>LoadError:PlayerParam.PlayerParamHookShot.csv");
	}

	TEST_F(PlayerParamsLoad, TheShippedFilesGiveEachStyleItsSet)
	{
		GameSystem::Instance().setDefaults();
		params.load();

		ASSERT_EQ(params.sets.size(), 2u);
		for (const PlayerParamSet& set : params.sets)
		{
			EXPECT_LT(set.JumpAcc.y, 0.0);
			EXPECT_GT(set.GravityAcc.y, 0.0);
		}
		// current() follows the style in GameSystem, returning that set's own element.
		GameSystem::Instance().style = 1;
		EXPECT_EQ(&params.current(), &params.sets[1]);
		GameSystem::Instance().style = 0;
		EXPECT_EQ(&params.current(), &params.sets[0]);
	}
}

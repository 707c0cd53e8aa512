/*
 * Loads the runner's movement sets from CSV files in the embedded parameter archive and serves the
 * one for the current style. Each file maps a key name in column 1 to an x in column 2 and a y in
 * column 3. ParamKeys ties every name to a PlayerParamSet member, and loadSet writes through those
 * member pointers and logs every value. The hook constants are fixed in code, not read from files.
 */
#include "game/frame/PlayerParams.h"
#include <cwchar>
#include <iterator>
#include <map>
#include "engine/data/archive/FileArchive.h"
#include "engine/data/csv/CSVReader.h"
#include "game/frame/Console.h"
#include "game/frame/GameEnums.h"
#include "game/frame/GameSystem.h"
#include "game/frame/Singleton.h"

namespace
{
	// The parameter archive embedded in the program.
	constexpr const wchar_t* ParamArchivePath = L"/1020";

	// Pairs a CSV key with the member it fills, so one loop covers all fourteen vectors.
	struct ParamKey
	{
		const wchar_t* name;

		brx::Vec2 PlayerParamSet::*member;
	};

	// In the order the log lists them.
	const ParamKey ParamKeys[] = {
		{ L"JumpAcc", &PlayerParamSet::JumpAcc },
		{ L"GravityAcc", &PlayerParamSet::GravityAcc },
		{ L"GroundBrakeAcc", &PlayerParamSet::GroundBrakeAcc },
		{ L"GroundRunAccRight", &PlayerParamSet::GroundRunAccRight },
		{ L"AirBrakeAcc", &PlayerParamSet::AirBrakeAcc },
		{ L"AirRunAccRight", &PlayerParamSet::AirRunAccRight },
		{ L"WallJumpAccRight", &PlayerParamSet::WallJumpAccRight },
		{ L"WallSlipGravityAcc", &PlayerParamSet::WallSlipGravityAcc },
		{ L"AirAccLimitMax", &PlayerParamSet::AirAccLimitMax },
		{ L"AirAccLimitLow", &PlayerParamSet::AirAccLimitLow },
		{ L"GroundAccLimitMax", &PlayerParamSet::GroundAccLimitMax },
		{ L"GroundAccLimitLow", &PlayerParamSet::GroundAccLimitLow },
		{ L"WallSlipAccLimitMax", &PlayerParamSet::WallSlipAccLimitMax },
		{ L"WallSlipAccLimitLow", &PlayerParamSet::WallSlipAccLimitLow },
	};

	const brx::String Rule(29, L'=');

	// "(x,y)" with five decimal places each, as the parameter log shows every value.
	[[nodiscard]] brx::String VectorText(const brx::Vec2& v)
	{
		wchar_t buffer[128];
		// swprintf bounds the text to the 128-character buffer.
		std::swprintf(buffer, std::size(buffer), L"(%.5f,%.5f)", v.x, v.y);
		return brx::String(buffer);
	}
}

PlayerParams& PlayerParams::Instance()
{
	return SingletonInstance<PlayerParams>();
}

void PlayerParams::load()
{
	load(brx::FileArchive(ParamArchivePath));
}

void PlayerParams::load(const brx::FileArchive& archive)
{
	// Two sets, indexed by style; resize keeps sets that already exist, so a file that fails on a
	// later load leaves the earlier values.
	sets.resize(2);
	loadSet(archive, sets[0], L"PlayerParamArchetype.csv");
	loadSet(archive, sets[1], L"PlayerParamHookShot.csv");
	hookMaxDistance = 480.0;
	swingSpeed = 15.0;
	hookReturnFrames = 20;
}

void PlayerParams::loadSet(const brx::FileArchive& archive, PlayerParamSet& set, const brx::String& name)
{
	brx::CSVReader csv;
	if (!csv.open(archive.load(L"Param/GameParam/" + name)))
	{
		PrintError(L"LoadError:PlayerParam." + name);
		return;
	}
	ConsoleOut(Rule + L"\n");
	ConsoleOut(L"PlayerParamLoad." + name + L"\n");
	ConsoleOut(Rule + L"\n");

	std::map<brx::String, brx::int32> rowOfKey;
	for (brx::int32 row = 0; row < csv.rows(); ++row)
	{
		// Maps each key to its row; a key named on two rows reads the later one.
		rowOfKey[csv.getOr<brx::String>(row, 1, L"")] = row;
	}
	for (const ParamKey& key : ParamKeys)
	{
		// A key no row names reads the first row, which in our files is the header.
		const auto found = rowOfKey.find(key.name);
		const brx::int32 row = (found == rowOfKey.end()) ? 0 : found->second;
		const brx::Vec2 value{ csv.getOr<double>(row, 2, 0.0), csv.getOr<double>(row, 3, 0.0) };
		set.*key.member = value;
		ConsoleOut(brx::String(key.name) + L":" + VectorText(value) + L"\n");
	}
	csv.close();
}

const PlayerParamSet& PlayerParams::current() const
{
	static const PlayerParamSet Empty{};
	const brx::int32 style = GameSystem::Instance().style;
	// A style outside the loaded sets gets a static set of default-constructed vectors rather than
	// an out-of-range index.
	if (style < 0 || static_cast<size_t>(style) >= sets.size())
	{
		return Empty;
	}
	return sets[static_cast<size_t>(style)];
}

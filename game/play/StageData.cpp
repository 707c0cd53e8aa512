/*
 * Holds the stage model and moves it to and from the stage's map file. setStage records the lap
 * count and folder, clears the save location and calls load. load fingerprints the file by digest
 * and size, then reads the system, checkpoint and map-object sections in that order. It then
 * clamps the lap count and warns of a too-short checkpoint list. save writes system, map objects
 * and checkpoints through SaveReplacing. The wall and slope constructors and CheckPointData::set
 * echo their geometry to the console.
 */
#include "game/play/StageData.h"
#include <algorithm>
#include "engine/core/format/Format.h"
#include "engine/data/csv/CSVReader.h"
#include "engine/data/csv/CSVWriter.h"
#include "engine/data/filesystem/FileSystem.h"
#include "engine/data/hash/MD5.h"
#include "game/frame/Console.h"
#include "game/frame/GameSystem.h"
#include "game/frame/SafeSave.h"
#include "game/frame/Singleton.h"

namespace
{
	void PrintPositionAndSize(const brx::int32 x, const brx::int32 y, const brx::int32 w, const brx::int32 h)
	{
		ConsoleOut(brx::Format(brx::Point(x, y), brx::Point(w, h)));
	}

	constexpr brx::int32 RaceCheckPointMinimum = 2;
}

void GuideData::set(const EnumShape newShape, const brx::int32 newX, const brx::int32 newY, const brx::int32 newW, const brx::int32 newH)
{
	shape = newShape;
	x = newX;
	y = newY;
	w = newW;
	h = newH;
	// Every set resets the arrow to Up, whatever direction the guide had before.
	direction = EnumDirec::Up;
}

void CheckPointData::set(const EnumShape newShape, const brx::int32 newX, const brx::int32 newY, const brx::int32 newW, const brx::int32 newH)
{
	// Reusing a checkpoint drops all guides it held.
	guides.clear();
	shape = newShape;
	x = newX;
	y = newY;
	w = newW;
	h = newH;
	PrintPositionAndSize(x, y, w, h);
	ConsoleOut(L"\n");
}

MapWall::MapWall(const EnumMaterialType material_, const brx::int32 x_, const brx::int32 y_, const brx::int32 w_, const brx::int32 h_)
	: x(x_), y(y_), w(w_), h(h_), material(material_)
{
	PrintPositionAndSize(x, y, w, h);
	ConsoleOut(L"\n");
}

MapSlope::MapSlope(const EnumMaterialType material_, const EnumDirec direction_, const EnumDrawType drawType_,
	const brx::int32 x_, const brx::int32 y_, const brx::int32 w_, const brx::int32 h_)
	: x(x_), y(y_), w(w_), h(h_), direction(direction_), drawType(drawType_), material(material_)
{
	PrintPositionAndSize(x, y, w, h);
	ConsoleOut(StrFromDirec(direction) + L',' + StrFromDrawType(drawType) + L'\n');
}

StageData& StageData::Instance()
{
	return SingletonInstance<StageData>();
}

bool StageData::setStage(const brx::int32 newLapCount, const brx::String& newFolder)
{
	lapCount = newLapCount;
	folder = newFolder;
	name = brx::FileSystem::FileName(folder);
	saveFolder.clear();
	saveName.clear();
	// Lap count, folder and name change before the load, so a failed load leaves them describing
	// the new folder while the stage contents stay the old ones.
	return load();
}

bool StageData::load()
{
	const brx::String path = folder + GameSystem::Instance().getMapFileName();

	// Taken before the file is opened, so they describe the file even when reading fails.
	mapDigest = brx::MD5::EncryptFromFile(path).asString();
	// Only the low 32 bits are kept and read as signed: a 3 GiB file (3221225472 bytes) records
	// −1073741824.
	mapFileSize = static_cast<brx::int32>(static_cast<brx::uint32>(brx::FileSystem::Size(path) & 0xFFFFFFFF));

	brx::CSVReader reader(path);
	if (!reader.isOpened())
	{
		ConsoleOut(L"=============================\n");
		ConsoleOut(L"MapLoadError!" + path + L"\n");
		ConsoleOut(L"=============================\n");
		return false;
	}

	loadSystem(reader);
	loadCheckPoints(reader);
	mapObjects.load(reader);
	reader.close();

	// Runs only after a successful read; a failed open returns above with the limits unchecked.
	enforceRaceLimits();
	return true;
}

bool StageData::save() const
{
	return SaveReplacing(saveFolder + GameSystem::Instance().getMapFileName(), [this](const brx::String& path)
	{
		brx::CSVWriter writer(path);
		if (!writer.isOpened())
		{
			return false;
		}
		saveSystem(writer);
		mapObjects.save(writer);
		saveCheckPoints(writer);
		// The close result is what the writer reports, so a write that fails at close also counts
		// as a failed save.
		return writer.close();
	});
}

brx::String StageData::getMapSignature() const
{
	// A 1234-byte file gives "1234byte:" followed by the digest.
	return brx::ToString(mapFileSize) + L"byte:" + mapDigest;
}

void StageData::enforceRaceLimits()
{
	// 0 becomes 1, 5000 becomes 999, and 3 stays 3; only a changed value is reported.
	const brx::int32 runnable = RunnableLapCount(lapCount);
	if (runnable != lapCount)
	{
		PrintError(L"LapNumOutOfRange!" + brx::ToString(lapCount) + L"->" + brx::ToString(runnable));
		lapCount = runnable;
	}

	// With fewer than two checkpoints no race can run, and the race steps hold back. The
	// checkpoint stays: it is a stage the editor saved half built, and its next save keeps it.
	const auto count = static_cast<brx::int32>(checkPoints.size());
	// An empty list is not reported; only exactly one checkpoint triggers the warning.
	if (0 < count && count < RaceCheckPointMinimum)
	{
		PrintError(L"CheckPointCountError!" + brx::ToString(count) + L" (a race needs 2)");
	}
}

brx::int32 RunnableLapCount(const brx::int32 lapCount)
{
	// The lower bound 1 is below MaxRaceLaps, which std::clamp requires.
	return std::clamp(lapCount, 1, MaxRaceLaps);
}

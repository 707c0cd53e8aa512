#pragma once
#include "engine/core/geometry/Rect.h"
#include "engine/core/geometry/Vec2.h"
#include "engine/core/text/String.h"
#include "engine/core/types/Array.h"
#include "engine/core/types/Types.h"
#include "game/frame/GameEnums.h"

namespace brx
{
	class CSVReader;
	class CSVWriter;
}

struct GuideData
{
	brx::int32 x = 0;

	brx::int32 y = 0;

	brx::int32 w = 0;

	brx::int32 h = 0;

	EnumShape shape = EnumShape::Rect;

	EnumDirec direction = EnumDirec::None;

	// Also turns the guide's arrow up.
	void set(EnumShape newShape, brx::int32 newX, brx::int32 newY, brx::int32 newW, brx::int32 newH);
};

struct CheckPointData
{
	// The guides passed on the way to this checkpoint's successor.
	brx::Array<GuideData> guides;

	brx::int32 x = 0;

	brx::int32 y = 0;

	brx::int32 w = 0;

	brx::int32 h = 0;

	EnumShape shape = EnumShape::Rect;

	// Empties the guides and prints the position and size.
	void set(EnumShape newShape, brx::int32 newX, brx::int32 newY, brx::int32 newW, brx::int32 newH);
};

struct MapWall
{
	brx::int32 x = 0;

	brx::int32 y = 0;

	brx::int32 w = 0;

	brx::int32 h = 0;

	EnumMaterialType material = EnumMaterialType::Stone;

	MapWall() = default;

	// Prints the position and size.
	MapWall(EnumMaterialType material, brx::int32 x, brx::int32 y, brx::int32 w, brx::int32 h);
};

struct MapSlope
{
	// The slope's bounding box.
	brx::int32 x = 0;

	brx::int32 y = 0;

	brx::int32 w = 0;

	brx::int32 h = 0;

	// UpRight to DownLeft: the way the surface faces.
	EnumDirec direction = EnumDirec::None;

	EnumDrawType drawType = EnumDrawType::Nomal;

	EnumMaterialType material = EnumMaterialType::Stone;

	MapSlope() = default;

	// Prints the position, size, direction and draw type.
	MapSlope(EnumMaterialType material, EnumDirec direction, EnumDrawType drawType, brx::int32 x, brx::int32 y, brx::int32 w, brx::int32 h);
};

struct StageMapObjects
{
	brx::Array<MapWall> walls;

	brx::Array<MapSlope> slopes;

	// Replaces walls and slopes by the "Map" section; both stay empty without one.
	void load(const brx::CSVReader& reader);

	void save(brx::CSVWriter& writer) const;
};

// The one stage model: the stage being played or edited, read from and written to the
// stage folder's "map.csv".
class StageData
{
public:
	[[nodiscard]] static StageData& Instance();

	// In race order; index 0 is the start, also passed between laps. A race needs two; a
	// stage being built may hold fewer, and the race then waits at the start.
	brx::Array<CheckPointData> checkPoints;

	// The player's start area.
	brx::Rect playerRespawnRect;

	// The start area's top-left corner; the editor moves the start through it.
	brx::Vec2 playerPosition{ 0.0, 0.0 };

	StageMapObjects mapObjects;

	// Of the map file at the last load: 32 hexadecimal digits, and its size in bytes.
	brx::String mapDigest;

	brx::int32 mapFileSize = 0;

	// The last component of folder.
	brx::String name;

	// Ends with '/'.
	brx::String folder;

	// After a load, 1 to the game's lap limit.
	brx::int32 lapCount = 0;

	EnumStyle recommendedStyle = EnumStyle::Archetype;

	brx::String mapVersion;

	// Where the editor saves; empty until it opens or saves a stage.
	brx::String saveFolder;

	brx::String saveName;

	// Selects a stage folder (ending with '/') and loads its map file.
	bool setStage(brx::int32 newLapCount, const brx::String& newFolder);

	// Reads folder's map file. An unopenable file keeps the previous stage and answers false.
	bool load();

	// Writes saveFolder's map file as a whole, stamped with the program's map version.
	// False, with the old file untouched, when it could not be written.
	bool save() const;

	void loadSystem(const brx::CSVReader& reader);

	void loadCheckPoints(const brx::CSVReader& reader);

	void saveSystem(brx::CSVWriter& writer) const;

	void saveCheckPoints(brx::CSVWriter& writer) const;

	[[nodiscard]] brx::String getMapVersion() const { return mapVersion; }

	[[nodiscard]] brx::String getSaveFolder() const { return saveFolder; }

	[[nodiscard]] brx::String getSaveName() const { return saveName; }

	[[nodiscard]] brx::String getName() const { return name; }

	[[nodiscard]] brx::String getFolder() const { return folder; }

	// The map file's size in decimal, "byte:" and its digest.
	[[nodiscard]] brx::String getMapSignature() const;

private:
	// Keeps a hand-edited file from handing the race a lap count it cannot run, and warns of
	// a checkpoint list too short to race.
	void enforceRaceLimits();
};

// The most laps a race holds. The race keeps a time per lap and checkpoint, draws a line per
// lap every frame and multiplies the guides by the laps in int32; at 999 that is a few
// megabytes, a thousand lines and room for two million guides, where a count from a
// hand-edited file near 2^31 would exhaust memory, overflow and stall every frame.
inline constexpr brx::int32 MaxRaceLaps = 999;

// A lap count as the race can run it: 1 to MaxRaceLaps. The editor offers a smaller range.
[[nodiscard]] brx::int32 RunnableLapCount(brx::int32 lapCount);

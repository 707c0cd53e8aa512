#pragma once
#include <unordered_map>
#include "engine/core/geometry/Vec2.h"
#include "engine/core/text/String.h"
#include "engine/data/ini/INIReader.h"
#include "game/frame/PlayerSkinTable.h"
#include "game/frame/TextureAtlas.h"

// An animation of the sheet description.
struct SheetAnimation
{
	double Time = 1.0;

	brx::int32 PicNum = 1;
};

// Every picture the game draws by name outside the menus, and the player skins.
class TextureManager
{
public:
	[[nodiscard]] static TextureManager& Instance();

	TextureAtlas stageAtlas;

	TextureAtlas playerAtlas;

	TextureAtlas effectAtlas;

	TextureAtlas uiAtlas;

	TextureAtlas checkpointAtlas;

	PlayerSkinTable skins;

	brx::int32 recordDepth = 0;

	brx::int32 playerDepth = 0;

	// Set with cutInPos when the goal cut-in ends; the cut-in manager takes it.
	bool cutInRequested = false;

	brx::Vec2 cutInPos{ 0, 0 };

	std::unordered_map<brx::String, SheetAnimation> sheetAnimations;

	// Starts decoding the archived pictures loadAll takes, the skins' too, on worker threads.
	// Says nothing: loadAll reads and reports the skin table in its turn.
	static void prefetch();

	// Rebuilds everything from the texture archive; run again, nothing grows.
	void loadAll();

	void loadPlayerSheet();

	void loadSkins();

	void loadSkinSheet(const brx::String& skin);

private:
	void loadSheetAnimation(const brx::String& name, const brx::INIReader& reader, brx::Point& pen, const brx::Size& frameSize);
};

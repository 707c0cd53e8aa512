#pragma once
#include <unordered_map>
#include "engine/core/text/String.h"
#include "engine/core/types/Array.h"
#include "engine/data/csv/CSVReader.h"
#include "game/frame/AnimeFrame.h"

struct SkinTexParam
{
	// One frame's size in pixels.
	brx::int32 SizeX = 0;

	brx::int32 SizeY = 0;

	// The sheet image inside the texture archive.
	brx::String Pass;
};

using AnimeMap = std::unordered_map<brx::String, AnimeParam>;

// The player skins: frame size and sheet per skin, and every animation's frames and cycle.
class PlayerSkinTable
{
public:
	std::unordered_map<brx::String, SkinTexParam> texParams;

	std::unordered_map<brx::String, AnimeMap> animeMaps;

	// In the column order of the animation header.
	brx::Array<brx::String> animeNames;

	// In row order; the skin setting indexes it.
	brx::Array<brx::String> skinNames;

	// An unknown skin is added with nothing.
	[[nodiscard]] SkinTexParam getTexParam(const brx::String& skin);

	[[nodiscard]] AnimeMap getAnimeMap(const brx::String& skin);
};

// An unknown name is added with no frames.
[[nodiscard]] AnimeParam GetAnimeParam(AnimeMap& animeMap, const brx::String& name);

// Fills the table from the skin file's two sections; an unopened reader leaves it empty.
void LoadPlayerSkinCSV(PlayerSkinTable& table, const brx::CSVReader& reader);

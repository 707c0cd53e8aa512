#pragma once
#include "engine/data/archive/FileArchive.h"
#include "engine/text_gui/font/Font.h"

// The digit font of the start and goal cut-ins, registered from the font archive.
class GameFont
{
public:
	[[nodiscard]] static GameFont& Instance();

	brx::Font font;

	static constexpr const wchar_t* EntryName = L"Font/DSEG14Modern-Italic.ttf";

	// From the game's font archive.
	void load();

	// A font file that cannot be registered is reported and leaves the null font.
	void load(const brx::FileArchive& archive);
};

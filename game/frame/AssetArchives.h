#pragma once
#include "engine/core/text/String.h"
#include "engine/data/archive/FileArchive.h"

// Where each archive comes from: a FILE resource ('/' and its id) or a file.
struct AssetSources
{
	brx::String font = L"/1000";

	brx::String sound = L"/1010";

	brx::String param = L"/1020";

	brx::String texture = L"/1030";
};

// The game's four asset archives, embedded in the program as FILE resources.
class AssetArchives
{
public:
	[[nodiscard]] static AssetArchives& Instance();

	brx::FileArchive soundArchive;

	brx::FileArchive fontArchive;

	brx::FileArchive paramArchive;

	brx::FileArchive textureArchive;

	// Opens the four archives. A missing one is reported on the console and keeps an
	// unopened archive, whose loads give empty readers, so the game goes on without it.
	void open(const AssetSources& sources = AssetSources());

	// Drops the handles; an archive closes when the last reader of it goes.
	void release();
};

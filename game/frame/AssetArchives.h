#pragma once
#include <optional>
#include "engine/core/logger/LogRecorder.h"
#include "engine/core/text/String.h"
#include "engine/data/archive/FileArchive.h"

// Where each archive comes from: a FILE resource ('/' and its id) or a file.
struct AssetSources
{
	brx::String font = L"/1000";

	brx::String sound = L"/1010";

	brx::String param = L"/1020";

	brx::String texture = L"/1030";

	[[nodiscard]] bool operator==(const AssetSources&) const = default;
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
	// When the same sources were opened ahead, they are kept, with what was decoded from
	// them, and only the report is made.
	void open(const AssetSources& sources = AssetSources());

	// Opens the four archives and says nothing, so this can run before the engine starts.
	void openAhead(const AssetSources& sources = AssetSources());

	// Drops the handles; an archive closes when the last reader of it goes.
	void release();

private:
	void openArchives(const AssetSources& sources);

	// Set by openAhead until the next open or release.
	std::optional<AssetSources> m_openedAhead;

	// What opening ahead logged, written by the open that keeps the archives.
	brx::LogRecorder m_aheadLog;
};

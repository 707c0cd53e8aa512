#pragma once
#include "engine/core/geometry/Rect.h"
#include "engine/core/text/String.h"
#include "engine/core/types/Types.h"

// The game's settings, fixed file and folder names and scene state.
class GameSystem
{
public:
	[[nodiscard]] static GameSystem& Instance();

	double masterVolume = 0.0;

	double seVolume = 0.0;

	double bgmVolume = 0.0;

	brx::String cpFileName;

	brx::String mapFileName;

	brx::String recordFileName;

	brx::String thumbFileName;

	brx::String mapVersion;

	brx::String stageFolder;

	brx::String editorFolder;

	brx::String title;

	brx::String version;

	brx::int32 sceneId = 0;

	brx::int32 returnScene = 0;

	// The race runs the editor's stage as it stands in memory, perhaps unsaved: it neither
	// reads the stage's files nor writes into them.
	[[nodiscard]] bool testPlay() const noexcept { return returnScene == 5; }

	brx::int32 windowWidth = 0;

	brx::int32 windowHeight = 0;

	brx::int32 lapLimit = 0;

	brx::Rect thumbnailRect;

	brx::String twitterConsumerKey;

	brx::String twitterConsumerSecret;

	// The game's web page, linked from the tweets; empty leaves the link out.
	brx::String twitterWebPage;

	brx::int32 twitterDialogActive = 0;

	brx::int32 skin = 0;

	// EnumStyle of the runner.
	brx::int32 style = 0;

	// The settings file in the working directory.
	static constexpr const wchar_t* ConfigPath = L"config.ini";

	// The Twitter application's credentials, supplied with the build beside the program and
	// kept out of its text and out of "config.ini".
	static constexpr const wchar_t* TwitterCredentialsPath = L"twitter.ini";

	// Every member to its default, without the settings file.
	void setDefaults();

	// setDefaults, then the settings file. skinCount is the number of player
	// skins known, which bounds the skin setting.
	void init(brx::int32 skinCount);

	// Reads "config.ini" (a missing file keeps the defaults), clamps what is out of range and
	// writes the file back, so a start always leaves a whole and valid file.
	void loadConfig(brx::int32 skinCount);

	// Reads "Twitter.ConsumerKey" (25 letters and digits) and "Twitter.ConsumerSecret" (50).
	// A missing file or a value of another shape leaves both empty: posting is then unavailable.
	// "Twitter.WebPage" is the address the tweets link to.
	void loadTwitterCredentials(const brx::String& path = TwitterCredentialsPath);

	// Replaces "config.ini" with the current settings; false, reported, when the file could not
	// be written, and the old file is then kept.
	bool saveConfig() const;

	[[nodiscard]] brx::String getTitle() const { return title; }

	[[nodiscard]] brx::String getVersion() const { return version; }

	[[nodiscard]] brx::String getMapFileName() const { return mapFileName; }

	[[nodiscard]] brx::String getMapVersion() const { return mapVersion; }

	[[nodiscard]] brx::String getThumbFileName() const { return thumbFileName; }

	[[nodiscard]] brx::String getStageFolder() const { return stageFolder; }

	[[nodiscard]] brx::String getEditorFolder() const { return editorFolder; }

	[[nodiscard]] brx::String getRecordFileName() const { return recordFileName; }

	[[nodiscard]] brx::String getTwitterConsumerKey() const { return twitterConsumerKey; }

	[[nodiscard]] brx::String getTwitterConsumerSecret() const { return twitterConsumerSecret; }

	[[nodiscard]] brx::String getTwitterWebPage() const { return twitterWebPage; }
};

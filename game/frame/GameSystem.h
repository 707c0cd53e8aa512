// Stand-in for the settings file: init sets the defaults; "config.ini" is not read or written yet.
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

	brx::int32 windowWidth = 0;

	brx::int32 windowHeight = 0;

	brx::int32 lapLimit = 0;

	brx::Rect thumbnailRect;

	brx::String twitterConsumerKey;

	brx::String twitterConsumerSecret;

	brx::int32 twitterDialogActive = 0;

	brx::int32 skin = 0;

	// EnumStyle of the runner.
	brx::int32 style = 0;

	// Every member to its default.
	void init();

	[[nodiscard]] brx::String getTitle() const { return title; }

	[[nodiscard]] brx::String getVersion() const { return version; }

	[[nodiscard]] brx::String getMapFileName() const { return mapFileName; }

	[[nodiscard]] brx::String getMapVersion() const { return mapVersion; }

	[[nodiscard]] brx::String getThumbFileName() const { return thumbFileName; }

	[[nodiscard]] brx::String getStageFolder() const { return stageFolder; }

	[[nodiscard]] brx::String getEditorFolder() const { return editorFolder; }

	[[nodiscard]] brx::String getRecordFileName() const { return recordFileName; }
};

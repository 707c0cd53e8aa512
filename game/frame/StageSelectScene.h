#pragma once
#include "engine/core/geometry/Rect.h"
#include "engine/core/text/String.h"
#include "engine/core/types/Array.h"
#include "engine/core/types/Types.h"
#include "engine/graphics2d/texture/Texture.h"
#include "engine/text_gui/font/Font.h"
#include "game/frame/MyMenuManager.h"
#include "game/frame/StyleSelectMenu.h"

namespace brx
{
	class CSVReader;
}

// EnumStyle a map file's System row recommends: 1 for "HookShooter", else 0.
[[nodiscard]] brx::int32 RecommendStyleOf(const brx::CSVReader& map);

// One item of the stage folder, as the list shows it.
class StageEntry
{
public:
	// Ends with '/' for a folder.
	brx::String folder;

	brx::String mapPath;

	// 32 lower-case hexadecimal digits, or "FileLoadError".
	brx::String mapHash;

	brx::int32 mapSize = 0;

	brx::int32 recommendStyle = 0;

	void setup(const brx::String& itemPath);

	void draw(brx::int32 x, brx::int32 y, bool selected, const brx::Font& nameFont, const brx::Font& detailFont) const;
};

// The records panel that slides in from the right edge.
class StageInfoPanel
{
public:
	brx::Font font14;

	brx::Font font12;

	brx::Font font10;

	brx::Rect rect{ 0, 55, 0, 0 };

	brx::Point openPos{ 0, 55 };

	bool isOpen = false;

	MyMenu::MyMenuManager menu;

	void setup();

	// Reads the stage's records.
	void open(const brx::String& folder);

	void close();

	void draw();
};

// Scenes 1 and 2: the rotating stage list, the thumbnail, the records panel and the style window.
class StageSelectScene
{
public:
	brx::Array<StageEntry> entries;

	StageInfoPanel infoPanel;

	brx::Font titleFont;

	brx::Font nameFont;

	brx::Font detailFont;

	brx::int32 selected = 0;

	double slideDuration = 0.2;

	brx::int32 rowPitch = 40;

	brx::int32 listX = 20;

	brx::int32 listTop = 36;

	// Carried over between visits.
	double slideTime = 0.0;

	brx::int32 slideOffset = 0;

	brx::int32 lapCount = 3;

	brx::Texture thumbnail;

	brx::Rect thumbnailArea{ 420, 57, 480, 270 };

	MyMenu::MyMenuManager menu;

	StyleSelectMenu styleSelect;

	void run();

	void setup();

	void update();

	void draw();

	void selectionChanged(bool fromArrowButton);

	// The row of list position i (0 is the selected stage) in this frame of the slide.
	[[nodiscard]] brx::int32 rowY(brx::int32 i) const;

private:
	// Fonts, panel and menu: what the list needs even when the stage folder is empty.
	bool m_built = false;

	void build();

	void buildThumbnail();
};

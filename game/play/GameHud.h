#pragma once
#include "engine/core/geometry/Point.h"
#include "engine/core/geometry/Rect.h"
#include "engine/core/geometry/Vec2.h"
#include "engine/core/text/String.h"
#include "engine/core/types/Array.h"
#include "engine/text_gui/font/Font.h"

struct LapTime
{
	// Milliseconds spent heading for each checkpoint, by checkpoint number.
	brx::Array<double> sections;

	double time = 0.0;
};

// The backdrops and text positions of the lap and section panels, and the record banner's corner.
struct TimePanelLayout
{
	brx::Rect lapBackdrop;

	// The label; lap i's time one line per lap under it; the total's label and the total.
	brx::Point lapLabel;

	brx::Point totalLabel;

	brx::Point total;

	brx::Rect sectionBackdrop;

	brx::Point sectionLabel;

	brx::Point banner;
};

// The race clock: sections, laps and the total in milliseconds of game time, and their panels.
class LapTimer
{
public:
	brx::Array<LapTime> laps;

	double totalTime = 0.0;

	brx::Font smallFont;

	brx::Font largeFont;

	brx::int32 lineHeight = 20;

	brx::int32 lastTarget = 0;

	brx::String sectionText;

	double sectionFade = 0.0;

	double fadeTime = 0.5;

	bool resultPending = false;

	void start();

	void restartLap();

	void update();

	void draw() const;

	// The panels are drawn: the stage has checkpoints and the race was started.
	[[nodiscard]] bool shown() const;

	[[nodiscard]] brx::DrawableText lapTimeLabel(const brx::Font& font) const { return font(L"LapTime"); }

	[[nodiscard]] brx::DrawableText totalTimeLabel(const brx::Font& font) const { return font(L"TotalTime"); }

	[[nodiscard]] brx::DrawableText sectionTimeLabel(const brx::Font& font) const { return font(L"SectionTime"); }

	// The time text of a section; 0 for one outside the lists.
	[[nodiscard]] double sectionTime(brx::int32 lap, brx::int32 section) const;

	// Where the panels go on a screen w pixels wide, from the fonts' measured widths.
	[[nodiscard]] TimePanelLayout layout(brx::int32 w) const;

	// The time record banner to show now; empty before the goal or for a time that placed nowhere.
	[[nodiscard]] brx::String recordBanner() const;
};

class FpsBox
{
public:
	brx::Font font;

	brx::int32 insetX = 3;

	brx::int32 insetY = 3;

	void init();

	[[nodiscard]] brx::Size size() const;

	void draw(brx::int32 x, brx::int32 y) const;

	[[nodiscard]] brx::String text() const;
};

class WarningList
{
public:
	brx::Font font;

	brx::Array<brx::String> texts;

	brx::int32 maxWidth = 0;

	brx::int32 totalHeight = 0;

	brx::int32 insetX = 3;

	brx::int32 insetY = 3;

	// extra: a further warning about the stage, shown when not empty.
	void init(const brx::String& extra = {});

	void draw(brx::int32 x, brx::int32 y) const;
};

class StageFooter
{
public:
	brx::Font font;

	void init();

	void draw() const;
};

class GuideCounter
{
public:
	brx::Font font;

	brx::Font bannerFont;

	brx::Rect iconRect;

	brx::int32 inset = 10;

	void init();

	[[nodiscard]] brx::Size size() const;

	void draw();

	// The guide record banner to show now; empty before the goal or for a count that placed nowhere.
	[[nodiscard]] brx::String recordBanner() const;

	// Where the banner centres on a screen w pixels wide: under the counter.
	[[nodiscard]] brx::Vec2 bannerCentre(brx::int32 w) const;
};

class HudOverlay
{
public:
	FpsBox fps;

	WarningList warnings;

	StageFooter footer;

	GuideCounter guides;

	void init(const brx::String& stageProblem = {});
};

// What the race shows over the stage.
class GameHud
{
public:
	LapTimer timer;

	HudOverlay overlay;

	void draw();
};

// "1st", "2nd", "3rd", then "4th"... for a 0-based place.
[[nodiscard]] brx::String PlaceText(brx::int32 place);

/*
 * Builds and draws the race HUD: a lap timer, an FPS box, a warning list, a stage footer and a
 * guide counter, all composed by GameHud::draw. LapTimer::start sizes the lap lists from StageData
 * and Player and must run before update or draw, because it also creates the fonts. Each frame,
 * update adds this step's milliseconds to the current section, lap and total, and registers the
 * result with LapRecords once when raceState becomes 3. Drawing places the panels with layout,
 * which measures the text in the current fonts. The other widgets each create their fonts in init
 * and measure text again in draw.
 */
#include "game/play/GameHud.h"
#include <algorithm>
#include "engine/core/color/Color.h"
#include "engine/core/format/Format.h"
#include "engine/core/profiler/Profiler.h"
#include "engine/core/window/Window.h"
#include "engine/graphics2d/shape/Graphics2D.h"
#include "game/frame/GameSystem.h"
#include "game/frame/TextureManager.h"
#include "game/frame/TimeText.h"
#include "game/play/LapRecords.h"
#include "game/play/Player.h"
#include "game/play/StageData.h"

namespace
{
	constexpr brx::Color White(255, 255, 255, 255);
	constexpr brx::Color Red(255, 0, 0, 255);
	constexpr brx::Color Backdrop(0, 0, 0, 128);
	const wchar_t* const ZeroTime = L"00'00\"000";

	// Every HUD font uses the same face and differs only in pixel size.
	[[nodiscard]] brx::Font HudFont(const brx::int32 size)
	{
		return brx::Font(size, L"UmePlus P Gothic");
	}

	// Width and Height measure the region the text would cover when drawn in that font.
	[[nodiscard]] brx::int32 Width(const brx::Font& font, const brx::String& text)
	{
		return font(text).region().w;
	}

	[[nodiscard]] brx::int32 Height(const brx::Font& font, const brx::String& text)
	{
		return font(text).region().h;
	}
}

// Turns a 0-based place into text: for example, 3 gives "4th" and 9 gives "10th".
brx::String PlaceText(const brx::int32 place)
{
	switch (place)
	{
	case 0:
		return L"1st";
	case 1:
		return L"2nd";
	case 2:
		return L"3rd";
	default:
		return brx::ToString(place + 1) + L"th";
	}
}

void LapTimer::start()
{
	const Player& player = Player::Instance();
	// A negative lap count is clamped to zero, which leaves laps empty, so shown() is false and
	// update returns at once.
	laps.assign(static_cast<size_t>(std::max(StageData::Instance().lapCount, 0)), LapTime{});
	for (LapTime& lap : laps)
	{
		lap.sections.assign(static_cast<size_t>(std::max(player.checkPointCount, 0)), 0.0);
	}
	totalTime = 0.0;
	smallFont = HudFont(12);
	largeFont = HudFont(16);
	lineHeight = 20;
	sectionText = ZeroTime;
	fadeTime = 0.5;
	// The folder of a test play's stage is the one read last, perhaps another stage's: its
	// result is ranked among the empty lists of the race start instead.
	if (!GameSystem::Instance().testPlay())
	{
		// The records are loaded here, after LapRecords was reset in GameScene::startRace, so a
		// normal race ranks its result against the stage's stored lists.
		LapRecords::Instance().load(StageData::Instance().getFolder());
	}
	// This flag lets update register the result only on the first frame that sees raceState 3.
	resultPending = true;
}

// Clears the total and the current lap's sections and time. Other laps are kept, and if lapsDone
// is outside the lap list only the total is cleared.
void LapTimer::restartLap()
{
	const Player& player = Player::Instance();
	totalTime = 0.0;
	if (player.lapsDone >= 0 && player.lapsDone < static_cast<brx::int32>(laps.size()))
	{
		LapTime& lap = laps[player.lapsDone];
		lap.sections.assign(static_cast<size_t>(std::max(player.checkPointCount, 0)), 0.0);
		lap.time = 0.0;
	}
}

// Returns 0 for a lap or section outside the lists, so callers may pass clamped or wrapped indices
// without checking them.
double LapTimer::sectionTime(const brx::int32 lap, const brx::int32 section) const
{
	if (lap < 0 || lap >= static_cast<brx::int32>(laps.size()))
	{
		return 0.0;
	}
	const brx::Array<double>& sections = laps[lap].sections;
	return (section >= 0 && section < static_cast<brx::int32>(sections.size())) ? sections[section] : 0.0;
}

void LapTimer::update()
{
	Player& player = Player::Instance();
	if (player.checkPointCount <= 0 || laps.empty())
	{
		return;
	}
	const brx::int32 lapCount = static_cast<brx::int32>(laps.size());
	if (player.raceState == 2)
	{
		// At the fixed step of 1/60 s this is about 16.667 ms. It is added to the section being
		// headed for, the lap and the total, and Player::lapTime mirrors the total.
		const double d = player.frameTime * 1000.0;
		LapTime& lap = laps[std::clamp(player.lapsDone, 0, lapCount - 1)];
		if (player.targetCheckPoint >= 0 && player.targetCheckPoint < static_cast<brx::int32>(lap.sections.size()))
		{
			lap.sections[player.targetCheckPoint] += d;
		}
		lap.time += d;
		totalTime += d;
		player.lapTime = totalTime;
	}
	if (resultPending && player.raceState == 3)
	{
		resultPending = false;
		// The total is truncated to whole milliseconds before it is ranked, together with the
		// guide count.
		LapRecords::Instance().registerResult(static_cast<brx::int32>(totalTime), player.guidesTaken);
	}
	// The finished section is the one before the target. A target of 0 means the last checkpoint
	// ended the previous lap. For example, with 4 checkpoints, target 0 and lapsDone 2, this shows
	// section 3 of lap 1. At the race start the lap index of -1 clamps to 0.
	const bool wrapped = player.targetCheckPoint == 0;
	const brx::int32 section = wrapped ? player.checkPointCount - 1 : player.targetCheckPoint - 1;
	const brx::int32 lap = std::clamp(wrapped ? player.lapsDone - 1 : player.lapsDone, 0, lapCount - 1);
	sectionText = StrFromTime(sectionTime(lap, section));
	// A new target restarts the fade, which then grows by the frame time up to fadeTime.
	if (player.targetCheckPoint != lastTarget)
	{
		sectionFade = 0.0;
	}
	lastTarget = player.targetCheckPoint;
	sectionFade = std::min(sectionFade + player.frameTime, fadeTime);
}

TimePanelLayout LapTimer::layout(const brx::int32 w) const
{
	const brx::int32 lapCount = static_cast<brx::int32>(laps.size());
	const brx::int32 h = lineHeight;
	TimePanelLayout l;
	// Both panels are right-aligned, with widths measured from the zero-time text and the section
	// label.
	const brx::int32 wT = Width(smallFont, ZeroTime);
	const brx::int32 x0 = w - h - wT;
	const brx::int32 y0 = h;
	// With 3 laps and lineHeight 20, the labels sit at y 20, the laps at y 40 to 80, the total
	// label at y 120 and the total at y 140. The backdrop spans y 10 to 170.
	l.lapBackdrop = brx::Rect(x0 - h / 2, y0 - h / 2, wT + h, (lapCount + 5) * h);
	l.lapLabel = { x0, y0 };
	// One line left empty between the laps and the total.
	l.totalLabel = { x0, y0 + (lapCount + 2) * h };
	l.total = { x0, y0 + (lapCount + 3) * h };

	const brx::int32 wS = sectionTimeLabel(smallFont).region().w;
	const brx::int32 x1 = w - 2 * (h + wS);
	const brx::int32 y1 = h;
	// The backdrop is four lines tall: the label, the running clock, and a line that the finished
	// clock slides down into.
	l.sectionBackdrop = brx::Rect(x1 - h / 2, y1 - h / 2, wS + h, 4 * h);
	l.sectionLabel = { x1, y1 };

	const brx::String banner = recordBanner();
	// The banner is right-aligned with a margin of one line. At lineHeight 20 its top falls on the
	// lap backdrop's bottom edge.
	l.banner = { w - (banner.empty() ? 0 : Width(largeFont, banner)) - h, (lapCount + 5) * h + 10 };
	return l;
}

brx::String LapTimer::recordBanner() const
{
	const brx::int32 state = Player::Instance().raceState;
	const LapRecords& records = LapRecords::Instance();
	// A banner appears only in raceState 3 or 4, and only when lastTimePlace indexes into the time
	// record list.
	if ((state != 3 && state != 4) || records.lastTimePlace < 0 || records.lastTimePlace >= static_cast<brx::int32>(records.timeRecords.size()))
	{
		return {};
	}
	return PlaceText(records.lastTimePlace) + L" Record !";
}

bool LapTimer::shown() const
{
	return Player::Instance().checkPointCount > 0 && !laps.empty();
}

void LapTimer::draw() const
{
	const Player& player = Player::Instance();
	if (!shown())
	{
		return;
	}
	brx::Graphics2D::SetDepth(static_cast<brx::uint16>(TextureManager::Instance().recordDepth));
	const brx::int32 lapCount = static_cast<brx::int32>(laps.size());
	const brx::int32 h = lineHeight;
	const TimePanelLayout l = layout(brx::Window::BaseSize().x);

	l.lapBackdrop.draw(Backdrop);
	lapTimeLabel(smallFont).draw(l.lapLabel.x, l.lapLabel.y, White);
	// Lap i's time is drawn i lines under the label.
	for (brx::int32 i = 1; i <= lapCount; ++i)
	{
		smallFont(StrFromTime(laps[i - 1].time)).draw(l.lapLabel.x, l.lapLabel.y + i * h, White);
	}
	totalTimeLabel(smallFont).draw(l.totalLabel.x, l.totalLabel.y, White);
	smallFont(StrFromTime(totalTime)).draw(l.total.x, l.total.y, White);

	// The new section's clock fades in where the finished one stood, which slides a line down.
	const brx::int32 x1 = l.sectionLabel.x;
	const brx::int32 y1 = l.sectionLabel.y;
	l.sectionBackdrop.draw(Backdrop);
	sectionTimeLabel(smallFont).draw(x1, y1, White);
	// f runs from 0 to 1 over fadeTime, or is 1 at once when fadeTime is 0. The running clock's
	// alpha is f times 255, and the finished clock moves from one line to two lines below the
	// label.
	const double f = fadeTime > 0.0 ? sectionFade / fadeTime : 1.0;
	// The running clock shows the section being headed for in the current lap, with the lap
	// clamped to the last one.
	const brx::String running = StrFromTime(sectionTime(std::min(player.lapsDone, lapCount - 1), player.targetCheckPoint));
	smallFont(running).draw(x1, y1 + h, brx::Color(255, 255, 255, static_cast<brx::uint8>(std::clamp(static_cast<brx::int32>(f * 255.0), 0, 255))));
	// The finished clock is hidden while its text equals the zero-time text.
	if (sectionText != ZeroTime)
	{
		smallFont(sectionText).draw(x1, y1 + h + h * f, White);
	}

	const brx::String banner = recordBanner();
	if (!banner.empty())
	{
		largeFont(banner).draw(l.banner.x, l.banner.y, Red);
	}
}

void FpsBox::init()
{
	font = HudFont(10);
	insetX = insetY = 3;
}

brx::String FpsBox::text() const
{
	return brx::ToString(brx::Profiler::FPS()) + L"FPS";
}

brx::Size FpsBox::size() const
{
	const brx::String t = text();
	// The backdrop starts one inset in and is as wide as the text plus two insets, so the whole
	// footprint is the text plus three insets on each axis.
	return { 3 * insetX + Width(font, t), 3 * insetY + Height(font, t) };
}

void FpsBox::draw(const brx::int32 x, const brx::int32 y) const
{
	const brx::String t = text();
	brx::Rect(x + insetX, y + insetY, Width(font, t) + 2 * insetX, font.height() + 2 * insetY).draw(Backdrop);
	font(t).draw(x + 2 * insetX, y + 2 * insetY, White);
}

void WarningList::init(const brx::String& extra)
{
	texts.clear();
	insetX = insetY = 3;
	font = HudFont(10);
	// The map version warning comes first, followed by the caller's extra warning if there is one.
	if (StageData::Instance().getMapVersion() != GameSystem::Instance().getMapVersion())
	{
		texts.push_back(L"古いバージョンのステージデータを使用しています。");
	}
	if (!extra.empty())
	{
		texts.push_back(extra);
	}
	// Sizes are measured only here and draw reuses them, so any change to texts needs init again.
	// Each line adds its height plus one insetY.
	maxWidth = 0;
	totalHeight = 0;
	for (const brx::String& text : texts)
	{
		maxWidth = std::max(maxWidth, Width(font, text));
		totalHeight += Height(font, text) + insetY;
	}
}

void WarningList::draw(const brx::int32 x, const brx::int32 y) const
{
	if (texts.empty())
	{
		return;
	}
	brx::Rect(x + insetX, y + insetY, maxWidth + 2 * insetX, totalHeight + insetY).draw(Backdrop);
	brx::int32 ty = y + 2 * insetY;
	for (const brx::String& text : texts)
	{
		font(text).draw(x + 2 * insetX, ty, Red);
		ty += Height(font, text) + insetY;
	}
}

void StageFooter::init()
{
	font = HudFont(10);
}

void StageFooter::draw() const
{
	const brx::int32 state = Player::Instance().raceState;
	// The footer shows only in raceState 3 or 4: two lines of text at the bottom of the base
	// screen, with a backdrop 2 lines plus 10 pixels tall.
	if (state != 3 && state != 4)
	{
		return;
	}
	const GameSystem& system = GameSystem::Instance();
	const StageData& stage = StageData::Instance();
	const brx::String line1 = stage.getName() + L" : " + system.getTitle() + L" ver" + system.getVersion();
	const brx::String line2 = stage.getMapSignature();
	const brx::int32 f = font.height();
	const brx::int32 y = brx::Window::BaseSize().y - (2 * f + 10);
	brx::Rect(0, y, Width(font, line2) + 20, 2 * f + 10).draw(Backdrop);
	font(line1).draw(5, y + 5, White);
	font(line2).draw(5, y + 5 + f, White);
}

void GuideCounter::init()
{
	font = HudFont(10);
	bannerFont = HudFont(16);
	// The icon is a square one font line high.
	iconRect.w = iconRect.h = font.height();
	inset = 10;
}

brx::Size GuideCounter::size() const
{
	// Room is reserved for "888/888" so the box keeps its size as the counts change.
	return { iconRect.w + 2 * inset + Width(font, L"888/888"), iconRect.h + 2 * inset };
}

void GuideCounter::draw()
{
	const Player& player = Player::Instance();
	const brx::int32 screenW = brx::Window::BaseSize().x;
	const brx::Size s = size();
	// Shifting by half an inset and narrowing by one inset keeps the backdrop centred exactly on
	// screenW / 2.
	const brx::int32 bx = screenW / 2 - s.x / 2 + inset / 2;
	brx::Rect(bx, inset, s.x - inset, s.y - inset).draw(Backdrop);
	iconRect.x = bx + inset / 2;
	iconRect.y = inset + inset / 2;
	TextureManager::Instance().checkpointAtlas.draw(iconRect, 255, L"guide_up");

	const brx::int32 y = inset + inset / 2;
	// The taken count is right-aligned to end at xa, then comes the slash, and the total is
	// right-aligned one "888" width after the slash.
	const brx::int32 xa = iconRect.x + iconRect.w + Width(font, L"888");
	const brx::String taken = brx::ToString(player.guidesTaken);
	font(taken).draw(xa - Width(font, taken), y, White);
	font(L"/").draw(xa, y, White);
	const brx::int32 xb = xa + Width(font, L"/") + Width(font, L"888");
	const brx::String total = brx::ToString(player.guidesToTake);
	font(total).draw(xb - Width(font, total), y, White);

	const brx::String banner = recordBanner();
	if (!banner.empty())
	{
		bannerFont(banner).drawAt(bannerCentre(screenW), Red);
	}
}

brx::String GuideCounter::recordBanner() const
{
	const brx::int32 state = Player::Instance().raceState;
	const LapRecords& records = LapRecords::Instance();
	const brx::int32 place = records.lastGuidePlace;
	if ((state != 3 && state != 4) || place < 0 || place >= static_cast<brx::int32>(records.guideRecords.size()))
	{
		return {};
	}
	// From the fourth place on the banner cheers twice.
	return L"Guide Count " + PlaceText(place) + (place < 3 ? L" Record !" : L" Record !!");
}

brx::Vec2 GuideCounter::bannerCentre(const brx::int32 w) const
{
	// The banner is centred on the screen, two icon heights plus 20 pixels from the top.
	return brx::Vec2(w / 2, 2 * iconRect.h + 20);
}

void HudOverlay::init(const brx::String& stageProblem)
{
	fps.init();
	warnings.init(stageProblem);
	footer.init();
	guides.init();
}

void GameHud::draw()
{
	overlay.fps.draw(0, 0);
	// The warning list starts directly under the FPS box, at the height that box reports.
	overlay.warnings.draw(0, overlay.fps.size().y);
	overlay.guides.draw();
	overlay.footer.draw();
	timer.draw();
}

/*
 * Runs and draws the volume window while open. Each update centres the menu, feeds it one frame of
 * input, then turns selector clicks into volume steps written to GameSystem and SoundManager and
 * saved at once. The three start values are read first, so each selector steps from the volume the
 * frame began with. Drawing shows the fixed items, then each gauge as a grey track under a green
 * fill.
 */
#include "game/frame/OptionMenu.h"
#include "engine/core/window/Window.h"
#include "game/frame/AssetArchives.h"
#include "game/frame/GameSystem.h"
#include "game/frame/MenuWindow.h"
#include "game/frame/SoundManager.h"

namespace
{
	// Keeps a volume in [0, 1]; for example, 1.1 from a right click at full volume becomes 1.0.
	[[nodiscard]] double Clamp01(const double v)
	{
		return v < 0.0 ? 0.0 : (v > 1.0 ? 1.0 : v);
	}

	// The arrows of one selector: right adds a step, left takes one, both from the value the
	// frame started with.
	template <class Apply>
	void StepVolume(const MyMenu::MyMenuManager& menu, const wchar_t* selector, const double start, Apply apply)
	{
		// If both arrows report a click in one frame, both applies run, and the left one, start -
		// 0.1, is the value that stays.
		if (menu.getSelectorRightState(selector) == MenuItemState::Clicked)
		{
			apply(start + 0.1);
		}
		if (menu.getSelectorLeftState(selector) == MenuItemState::Clicked)
		{
			apply(start - 0.1);
		}
	}
}

void OptionMenu::load()
{
	LoadMenuWindow(menu, L"Param/MenuParam/OptionMenu.csv");
	open = false;
}

void OptionMenu::update()
{
	if (!open)
	{
		return;
	}
	CentreOnBase(menu);
	SoundManager& sounds = SoundManager::Instance();
	menu.update(sounds.menuSE);
	GameSystem& system = GameSystem::Instance();
	const double m = system.masterVolume;
	const double s = system.seVolume;
	const double b = system.bgmVolume;

	StepVolume(menu, L"MasterSelector", m, [&](const double v) {
		system.masterVolume = Clamp01(v);
		system.seVolume = Clamp01(system.seVolume);
		system.bgmVolume = Clamp01(system.bgmVolume);
		sounds.setMasterVolume(v);
		system.saveConfig();
	});
	StepVolume(menu, L"SeSelector", s, [&](const double v) {
		system.seVolume = Clamp01(v);
		sounds.seVolume = Clamp01(v);
		sounds.setEffectFactors();
		system.saveConfig();
	});
	StepVolume(menu, L"BgmSelector", b, [&](const double v) {
		system.bgmVolume = Clamp01(v);
		sounds.setBgmVolume(v);
		system.saveConfig();
	});
	if (menu.getButtonState(L"ExitButton") == MenuItemState::Clicked)
	{
		open = false;
	}
}

void OptionMenu::draw()
{
	if (!open)
	{
		return;
	}
	menu.drawBackground();
	menu.drawTextsAndLinks();
	for (const wchar_t* id : { L"MasterSelector", L"SeSelector", L"BgmSelector", L"ExitButton" })
	{
		menu.draw(id);
	}
	const GameSystem& system = GameSystem::Instance();
	const std::pair<const wchar_t*, double> gauges[] = {
		{ L"MasterGauge", system.masterVolume }, { L"SeGauge", system.seVolume }, { L"BgmGauge", system.bgmVolume },
	};
	for (const auto& [id, volume] : gauges)
	{
		const brx::Rect r = menu.getRect(id);
		brx::Rect(r.x, r.y, r.w - 1, r.h).draw(brx::Color(100, 100, 100, 255));
	}
	for (const auto& [id, volume] : gauges)
	{
		const brx::Rect r = menu.getRect(id);
		// The fill is r.w times the volume, truncated, so a 200-pixel gauge at 0.5 fills 100
		// pixels.
		brx::Rect(r.x, r.y, static_cast<brx::int32>(r.w * volume), r.h).draw(brx::Color(0, 255, 0, 255));
	}
}

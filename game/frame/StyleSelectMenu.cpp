/*
 * The stage select's style chooser. StyleNext and StylePrevious step GameSystem's style around the
 * count of PlayerParams sets and save it. StyleSelectMenu loads one StylePage per style from two
 * menu files plus an arrow-button menu. Each frame, update turns key or arrow input into a style
 * step and anchors the arrows and the current page to the bottom-right corner. draw shows the page
 * that currentPage picks by clamping the style into the page range.
 */
#include "game/frame/StyleSelectMenu.h"
#include "engine/core/window/Window.h"
#include "game/frame/AssetArchives.h"
#include "game/frame/GameSystem.h"
#include "game/frame/InputPredicates.h"
#include "game/frame/PlayerParams.h"
#include "game/frame/SoundManager.h"

namespace
{
	[[nodiscard]] brx::int32 StyleCount()
	{
		return static_cast<brx::int32>(PlayerParams::Instance().sets.size());
	}

	void AnchorBottomRight(MyMenu::MyMenuManager& menu)
	{
		const brx::Size base = brx::Window::BaseSize();
		menu.setRect(base.x - menu.rect.w, base.y - menu.rect.h, menu.rect.w, menu.rect.h);
	}
}

void StyleNext()
{
	GameSystem& system = GameSystem::Instance();
	const brx::int32 n = StyleCount();
	// With 2 styles, 1 wraps to 0. With no sets the style is 0.
	system.style = n > 0 ? (system.style + 1) % n : 0;
	system.saveConfig();
}

void StylePrevious()
{
	GameSystem& system = GameSystem::Instance();
	const brx::int32 n = StyleCount();
	// With 2 styles, 0 wraps back to 1.
	system.style = system.style == 0 ? (n > 0 ? n - 1 : 0) : system.style - 1;
	system.saveConfig();
}

void StylePage::load(const brx::String& path)
{
	const AssetArchives& archives = AssetArchives::Instance();
	menu.clear();
	menu.load(archives.paramArchive, archives.textureArchive, path);
}

void StylePage::draw()
{
	menu.draw(L"name");
	menu.draw(L"comment");
	menu.draw(L"icon");
	// The frame is drawn only when the page has an image with the id "icon".
	bool hasIcon = false;
	for (const MyMenu::MyMenuImage& image : menu.images)
	{
		hasIcon = hasIcon || image.menuId == L"icon";
	}
	if (!hasIcon)
	{
		return;
	}
	brx::Rect r = menu.getImageRect(L"icon");
	// The icon rectangle is taken as centred on its position, so it is moved back by half its
	// size.
	r.x -= r.w / 2;
	r.y -= r.h / 2;
	r.drawFrame(1.0, 0.0, brx::Color(255, 255, 255, 255));
}

void StyleSelectMenu::load()
{
	pages.clear();
	for (const wchar_t* path : { L"Param/MenuParam/StyleSelect/StyleSelectArchetype.csv", L"Param/MenuParam/StyleSelect/StyleSelectHookShot.csv" })
	{
		StylePage page;
		page.load(path);
		pages.push_back(std::move(page));
	}
	const AssetArchives& archives = AssetArchives::Instance();
	buttons.clear();
	buttons.load(archives.paramArchive, archives.textureArchive, L"Param/MenuParam/StyleSelectButton.csv");
}

StylePage* StyleSelectMenu::currentPage()
{
	if (pages.empty())
	{
		return nullptr;
	}
	const brx::int32 last = static_cast<brx::int32>(pages.size()) - 1;
	const brx::int32 style = GameSystem::Instance().style;
	// The style is clamped to the pages, so a style of 5 with 2 pages shows page 1 and a negative
	// style shows page 0.
	return &pages[style < 0 ? 0 : (style > last ? last : style)];
}

void StyleSelectMenu::update()
{
	buttons.update(SoundManager::Instance().menuSE);
	AnchorBottomRight(buttons);
	// Arrow buttons count only in input mode 0, the same mode in which draw shows them. The
	// direction keys always count.
	const bool mouseMode = buttons.inputMode == 0;
	if (RightClicked() || (mouseMode && buttons.getButtonState(L"RightArrow") == MenuItemState::Clicked))
	{
		StyleNext();
	}
	if (LeftClicked() || (mouseMode && buttons.getButtonState(L"LeftArrow") == MenuItemState::Clicked))
	{
		StylePrevious();
	}
	if (StylePage* page = currentPage())
	{
		AnchorBottomRight(page->menu);
	}
}

void StyleSelectMenu::draw()
{
	if (StylePage* page = currentPage())
	{
		page->draw();
	}
	if (buttons.inputMode == 0)
	{
		buttons.draw(L"RightArrow");
		buttons.draw(L"LeftArrow");
	}
}

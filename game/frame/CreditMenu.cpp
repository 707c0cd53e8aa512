/*
 * Loads numbered credit pages into menu layouts, then steps and draws the one at index page while
 * open is set. load must run before update and draw, which index pages by page; update closes the
 * menu when Return is clicked or no page loaded.
 */
#include "game/frame/CreditMenu.h"
#include "engine/core/format/Format.h"
#include "game/frame/MenuWindow.h"
#include "game/frame/SoundManager.h"

void CreditMenu::load()
{
	pages.clear();
	for (brx::int32 n = 0;; ++n)
	{
		// The first number without a file ends the pages.
		MyMenu::MyMenuManager page;
		if (!LoadMenuWindow(page, L"Param/MenuParam/CreditMenu_" + brx::Format(n) + L".csv"))
		{
			break;
		}
		CentreOnBase(page);
		pages.push_back(std::move(page));
	}
	// A reload starts closed on the first page, as the old index may exceed the new count.
	page = 0;
	open = false;
}

void CreditMenu::update()
{
	if (!open)
	{
		return;
	}
	// No page file: nothing to show and no button to close it with.
	if (pages.empty())
	{
		open = false;
		return;
	}
	MyMenu::MyMenuManager& shown = pages[page];
	CentreOnBase(shown);
	shown.update(SoundManager::Instance().menuSE);
	if (shown.getButtonState(L"Return") == MenuItemState::Clicked)
	{
		open = false;
	}
	const brx::int32 count = static_cast<brx::int32>(pages.size());
	if (count < 2)
	{
		return;
	}
	if (shown.getSelectorLeftState(L"PageSelect") == MenuItemState::Clicked)
	{
		// Wraps both ways: with 3 pages, left from page 0 gives 2 and right from page 2 gives 0.
		page = page >= 1 ? page - 1 : count - 1;
	}
	if (shown.getSelectorRightState(L"PageSelect") == MenuItemState::Clicked)
	{
		page = page + 1 < count ? page + 1 : 0;
	}
}

void CreditMenu::draw()
{
	if (!open || pages.empty())
	{
		return;
	}
	MyMenu::MyMenuManager& shown = pages[page];
	shown.drawBackground();
	shown.drawTextsAndLinks();
	shown.draw(L"Return");
	if (pages.size() >= 2)
	{
		shown.draw(L"PageSelect");
		// Counted from one: the second of 3 pages reads "2/3".
		shown.drawText(L"PageNum", brx::Format(page + 1) + L"/" + brx::Format(static_cast<brx::int32>(pages.size())));
	}
}

/*
 * Builds a menu from a CSV whose sections each start at a header row named in column 0 (Font,
 * Image, Base, Menu and optionally System) and run to the next header. The rows fill the font and
 * texture maps and one list per item kind. setRect then anchors each item on the base rectangle or
 * on the item it names as its base. Each frame, update picks mouse or keyboard mode, moves the
 * cursor, advances item states and plays sounds. The draw calls find items by id and record the
 * rectangles that the next update tests the mouse against.
 */
#include "game/frame/MyMenuManager.h"
#include <map>
#include "engine/core/format/Format.h"
#include "engine/core/input/Input.h"
#include "game/frame/Console.h"
#include "game/frame/InputPredicates.h"
#include "game/frame/SoundManager.h"

namespace
{
	constexpr const wchar_t* MenuFontName = L"UmePlus P Gothic";

	// A header row's column numbers by name; names from every row of that header stay.
	using Columns = std::map<brx::String, brx::int32>;

	struct Section
	{
		brx::int32 headerRow = -1;

		Columns columns;

		[[nodiscard]] bool present() const { return headerRow >= 0; }

		// A name the header does not have reads column 0.
		[[nodiscard]] brx::int32 column(const brx::String& name) const
		{
			const auto found = columns.find(name);
			return found == columns.end() ? 0 : found->second;
		}
	};

	struct Sections
	{
		Section system, font, image, base, menu;

		[[nodiscard]] Section* byName(const brx::String& name)
		{
			if (name == L"System") return &system;
			if (name == L"Font") return &font;
			if (name == L"Image") return &image;
			if (name == L"Base") return &base;
			if (name == L"Menu") return &menu;
			return nullptr;
		}
	};

	[[nodiscard]] Sections ScanHeaders(const brx::CSVReader& csv)
	{
		Sections sections;
		for (brx::int32 row = 0; row < csv.rows(); ++row)
		{
			// A row is a header only when its first cell is exactly a section name; a name used
			// twice leaves the later row as that section's header.
			Section* const section = sections.byName(csv.getItem(row, 0).value_or(brx::String()));
			if (!section)
			{
				continue;
			}
			section->headerRow = row;
			for (brx::int32 column = 0; column < csv.columns(row); ++column)
			{
				section->columns[csv.getItem(row, column).value_or(brx::String())] = column;
			}
		}
		return sections;
	}

	[[nodiscard]] brx::String Text(const brx::CSVReader& csv, const brx::int32 row, const Section& section, const wchar_t* name)
	{
		return csv.getItem(row, section.column(name)).value_or(brx::String());
	}

	[[nodiscard]] brx::int32 Number(const brx::CSVReader& csv, const brx::int32 row, const Section& section, const wchar_t* name)
	{
		// A missing or non-numeric cell reads as 0.
		return csv.getOpt<brx::int32>(row, section.column(name)).value_or(0);
	}

	[[nodiscard]] brx::Color LowBytesColor(const brx::CSVReader& csv, const brx::int32 row, const Section& section)
	{
		// Only the low 8 bits are kept: 300 gives 44 and -1 gives 255.
		const auto channel = [&](const wchar_t* name) { return static_cast<brx::uint8>(Number(csv, row, section, name) & 0xFF); };
		return brx::Color(channel(L"ColorR"), channel(L"ColorG"), channel(L"ColorB"), channel(L"ColorA"));
	}

	[[nodiscard]] bool TypeHoldsCursor(const EnumMenuType type)
	{
		return type == EnumMenuType::Button || type == EnumMenuType::ButtonPad || type == EnumMenuType::Selector || type == EnumMenuType::Slider;
	}

	template <class Item>
	[[nodiscard]] const Item* FirstOf(const std::vector<Item>& items, const brx::String& id)
	{
		for (const Item& item : items)
		{
			if (item.menuId == id)
			{
				return &item;
			}
		}
		return nullptr;
	}

	template <class Item>
	[[nodiscard]] Item* FirstOf(std::vector<Item>& items, const brx::String& id)
	{
		// The non-const form reuses the const search; the first item with the id wins, so later
		// duplicates are never found.
		return const_cast<Item*>(FirstOf(static_cast<const std::vector<Item>&>(items), id));
	}

	const brx::Key MouseButtons[] = { { 0, 0, 1 }, { 0, 0, 4 }, { 0, 0, 2 } };

	[[nodiscard]] bool MouseUsed()
	{
		for (const brx::Key& key : MouseButtons)
		{
			// Any click, press or release of these keys switches the menu to mouse mode.
			if (key.clicked() || key.pressed() || key.released())
			{
				return true;
			}
		}
		return false;
	}

	[[nodiscard]] bool KeysUsed()
	{
		bool (*const predicates[])() = {
			UpClicked, UpPressed, UpReleased, DownClicked, DownPressed, DownReleased,
			LeftClicked, LeftPressed, LeftReleased, RightClicked, RightPressed, RightReleased,
			OkClicked, OkPressed, OkReleased, CancelClicked, CancelPressed, CancelReleased,
		};
		for (bool (*const used)() : predicates)
		{
			if (used())
			{
				return true;
			}
		}
		return false;
	}
}

namespace MyMenu
{
	void MyMenuManager::load(const brx::FileArchive& paramArchive, const brx::FileArchive& textureArchive, const brx::String& path)
	{
		brx::CSVReader csv;
		csv.open(paramArchive.load(path));
		loadFromReader(csv, textureArchive);
		csv.close();
	}

	void MyMenuManager::loadFromReader(const brx::CSVReader& csv, const brx::FileArchive& textureArchive)
	{
		// clear leaves the textures, the base rectangle and the colour as they were, so a new file
		// overwrites only what it names.
		clear();
		const Sections s = ScanHeaders(csv);
		// Each section's rows end at the next header, so a missing next header leaves it unbounded.
		if (!s.font.present() || !s.image.present())
		{
			return;
		}
		for (brx::int32 row = s.font.headerRow + 1; row < s.image.headerRow; ++row)
		{
			const brx::int32 size = Number(csv, row, s.font, L"FontSize");
			const brx::Font font(size, MenuFontName, brx::FontStyle::Regular);
			// Each font is stored under its FontId and under its size, so size 24 is also stored
			// as "Font24"; a later row of the same size replaces the size entry.
			fonts[Text(csv, row, s.font, L"FontId")] = font;
			fonts[L"Font" + brx::Format(size)] = font;
		}
		if (!s.base.present())
		{
			return;
		}
		for (brx::int32 row = s.image.headerRow + 1; row < s.base.headerRow; ++row)
		{
			const brx::String id = Text(csv, row, s.image, L"ImageId");
			const brx::String pass = Text(csv, row, s.image, L"ImagePass");
			// ImagePass is the texture's path inside the texture archive, and each load is logged
			// to the console.
			brx::ArchivedFileReader reader = textureArchive.load(pass);
			textures[id] = brx::Texture(reader);
			ConsoleOut(L"AddTexture ID:" + id + L" Pass:" + pass + L"\n");
		}
		if (!s.menu.present())
		{
			return;
		}
		for (brx::int32 row = s.base.headerRow + 1; row < s.menu.headerRow; ++row)
		{
			// Every Base row overwrites rect and color, so the last one wins.
			rect = brx::Rect(Number(csv, row, s.base, L"PosX"), Number(csv, row, s.base, L"PosY"),
				Number(csv, row, s.base, L"Width"), Number(csv, row, s.base, L"Height"));
			color = LowBytesColor(csv, row, s.base);
			ConsoleOut(L"SetBase:" + brx::Format(rect) + brx::Format(color) + L"\n");
		}

		// A System header placed before Menu does not bound it; in that case the items run to the
		// last row.
		const brx::int32 end = (s.system.present() && s.system.headerRow > s.menu.headerRow) ? s.system.headerRow : csv.rows();
		bool cursorSet = false;
		const Section& m = s.menu;
		for (brx::int32 row = m.headerRow + 1; row < end; ++row)
		{
			// Item rows leave column 0 empty; any row with text there, such as a header, is
			// skipped.
			if (!csv.getItem(row, 0).value_or(brx::String()).empty())
			{
				continue;
			}
			const brx::String id = Text(csv, row, m, L"MenuId");
			const brx::String baseId = Text(csv, row, m, L"BaseMenuId");
			const brx::Rect itemRect(Number(csv, row, m, L"PosX"), Number(csv, row, m, L"PosY"), Number(csv, row, m, L"Width"), Number(csv, row, m, L"Height"));
			const EnumMenuType type = MenuTypeFromStr(Text(csv, row, m, L"MenuType"));
			const brx::int32 place = static_cast<brx::int32>(PlaceTypeFromStr(Text(csv, row, m, L"PlaceType")));
			const brx::String data = Text(csv, row, m, L"Data");
			const brx::String dataSize = Text(csv, row, m, L"DataSize");
			const brx::Color itemColor = LowBytesColor(csv, row, m);
			SideMenuMap sides;
			const wchar_t* const sideColumns[] = { L"UpSideMenu", L"DownSideMenu", L"LeftSideMenu", L"RightSideMenu" };
			for (brx::int32 direction = 0; direction < 4; ++direction)
			{
				// Direction numbers follow MenuDirection: 0 up, 1 down, 2 left, 3 right.
				sides[direction] = Text(csv, row, m, sideColumns[direction]);
			}
			// Items start at the base rectangle's corner; the setRect at the end sets the final
			// anchors once every item exists.
			const brx::Point base(rect.x, rect.y);
			const brx::int32 typeValue = static_cast<brx::int32>(type);

			switch (type)
			{
			case EnumMenuType::Text:
			case EnumMenuType::TextPad:
			{
				MyMenuText item;
				item.setup(id, baseId, base, itemRect, typeValue, place);
				item.setData(data, dataSize, itemColor);
				texts.push_back(item);
				break;
			}
			case EnumMenuType::Image:
			{
				MyMenuImage item;
				item.setup(id, baseId, base, itemRect, typeValue, place);
				item.setImage(data);
				images.push_back(item);
				break;
			}
			case EnumMenuType::Button:
			case EnumMenuType::ButtonPad:
			{
				MyMenuButton item;
				item.setup(id, baseId, base, itemRect, typeValue, place);
				item.setContent(data, dataSize, itemColor, sides);
				buttons.push_back(item);
				break;
			}
			case EnumMenuType::HyperLinkText:
			case EnumMenuType::HyperLinkButton:
			{
				MyMenuHyperLink item;
				item.setup(id, baseId, base, itemRect, typeValue, place);
				item.setContent(data, dataSize, itemColor, fonts, sides);
				links.push_back(item);
				break;
			}
			case EnumMenuType::Selector:
			{
				MyMenuSelector item;
				item.setup(id, baseId, base, itemRect, typeValue, place);
				item.setContent(data, sides);
				selectors.push_back(item);
				break;
			}
			case EnumMenuType::Slider:
				break;
			}
			// The first row in file order of a kind in TypeHoldsCursor gives the starting cursor.
			if (TypeHoldsCursor(type) && !cursorSet)
			{
				cursorId = id;
				cursorSet = true;
			}
			ConsoleOut(StrFromMenuType(typeValue) + L"," + id + L"," + data + L"," + StrFromPlaceType(place) + L"," + sides[0] + L"," + sides[1] + L"," + sides[2] + L"," + sides[3] + L"\n");
		}
		setRect(rect);
	}

	void MyMenuManager::clear()
	{
		fonts.clear();
		texts.clear();
		images.clear();
		buttons.clear();
		selectors.clear();
		links.clear();
		cursorId.clear();
	}

	void MyMenuManager::setRect(const brx::int32 x, const brx::int32 y, const brx::int32 w, const brx::int32 h)
	{
		rect = brx::Rect(x, y, w, h);
		const auto place = [&](MyMenuBase& item) {
			// An item with no base is anchored on the menu's corner. One with a base takes the
			// corner of that item's getRect, or 0, 0 when the id is unknown.
			if (item.baseMenuId.empty())
			{
				item.setBasePos(x, y);
				return;
			}
			const brx::Rect base = getRect(item.baseMenuId);
			item.setBasePos(base.x, base.y);
		};
		// Bases are read as placed so far. The lists are placed in the order texts, images,
		// buttons, selectors, links, so a base in an earlier list already has its new anchor.
		for (MyMenuText& item : texts) place(item);
		for (MyMenuImage& item : images) place(item);
		for (MyMenuButton& item : buttons) place(item);
		for (MyMenuSelector& item : selectors) place(item);
		for (MyMenuHyperLink& item : links) place(item);
	}

	void MyMenuManager::updateInput()
	{
		const brx::Point mouse = brx::Mouse::Pos();
		// Mouse movement or any mouse button selects mouse mode; key use, checked after it, wins
		// in the same frame.
		if (mouse != lastMousePos || MouseUsed())
		{
			inputMode = 0;
		}
		lastMousePos = mouse;
		if (KeysUsed())
		{
			inputMode = 1;
		}

		if (inputMode == 0)
		{
			for (MyMenuButton& button : buttons)
			{
				// Only mouse mode updates links, so in keyboard mode their states stay as last
				// set.
				button.updateState(0, button.drawnRect.mouseOver());
			}
			for (MyMenuSelector& selector : selectors)
			{
				selector.updateState(0, selector.rightArrow.mouseOver() || selector.leftArrow.mouseOver());
			}
			for (MyMenuHyperLink& link : links)
			{
				link.updateState(0, link.drawnRect.mouseOver());
			}
			return;
		}

		// The cursor moves before the states are updated, so the item it lands on can report
		// Entered in this same frame.
		if (UpClicked()) moveCursor(MenuDirection::Up);
		if (DownClicked()) moveCursor(MenuDirection::Down);
		if (LeftClicked()) moveCursor(MenuDirection::Left);
		if (RightClicked()) moveCursor(MenuDirection::Right);
		for (MyMenuButton& button : buttons)
		{
			button.updateState(1, button.menuId == cursorId);
		}
		for (MyMenuSelector& selector : selectors)
		{
			selector.updateState(1, selector.menuId == cursorId);
		}
	}

	void MyMenuManager::update(SoundTable& sounds)
	{
		updateInput();
		// Sounds follow the states just set: select on Entered and ok on Clicked, while Held plays
		// nothing.
		for (const MyMenuButton& button : buttons)
		{
			if (button.state == MenuItemState::Entered)
			{
				sounds.play(L"select");
			}
			if (button.state == MenuItemState::Clicked)
			{
				sounds.play(L"ok");
			}
		}
		for (const MyMenuSelector& selector : selectors)
		{
			for (const brx::int32 state : { selector.rightState, selector.leftState })
			{
				// Either arrow entering or being clicked plays select; a selector never plays ok.
				if (state == MenuItemState::Entered || state == MenuItemState::Clicked)
				{
					sounds.play(L"select");
				}
			}
		}
	}

	void MyMenuManager::moveCursor(const MenuDirection direction)
	{
		inputMode = 1;
		const brx::int32 d = static_cast<brx::int32>(direction);
		// Buttons are searched first, then selectors; the first item with the cursor's id and a
		// non-empty side wins.
		const auto neighbour = [&](auto& items) -> brx::String {
			for (auto& item : items)
			{
				if (item.menuId == cursorId && !item.getSideMenu(d).empty())
				{
					return item.getSideMenu(d);
				}
			}
			return brx::String();
		};
		brx::String next = neighbour(buttons);
		if (next.empty())
		{
			next = neighbour(selectors);
		}
		// A neighbour that names nothing the cursor can rest on would strand it for good.
		if (!next.empty() && isSelectable(next))
		{
			cursorId = next;
		}
	}

	bool MyMenuManager::isSelectable(const brx::String& id) const
	{
		// Only buttons and selectors can hold the cursor; texts, images and links cannot.
		return FirstOf(buttons, id) || FirstOf(selectors, id);
	}

	const MyMenuBase* MyMenuManager::find(const brx::String& id) const
	{
		// Kinds are searched in the order texts, images, buttons, selectors, links, so an id
		// shared across kinds finds the earliest kind.
		if (const MyMenuBase* item = FirstOf(texts, id)) return item;
		if (const MyMenuBase* item = FirstOf(images, id)) return item;
		if (const MyMenuBase* item = FirstOf(buttons, id)) return item;
		if (const MyMenuBase* item = FirstOf(selectors, id)) return item;
		return FirstOf(links, id);
	}

	brx::int32 MyMenuManager::getButtonState(const brx::String& id) const
	{
		const MyMenuButton* const button = FirstOf(buttons, id);
		// An unknown id reads as 0, MenuItemState::None.
		return button ? button->state : 0;
	}

	brx::int32 MyMenuManager::getSelectorRightState(const brx::String& id) const
	{
		const MyMenuSelector* const selector = FirstOf(selectors, id);
		return selector ? selector->rightState : 0;
	}

	brx::int32 MyMenuManager::getSelectorLeftState(const brx::String& id) const
	{
		const MyMenuSelector* const selector = FirstOf(selectors, id);
		return selector ? selector->leftState : 0;
	}

	brx::Rect MyMenuManager::getRect(const brx::String& id) const
	{
		const MyMenuBase* const item = find(id);
		// An unknown id gives a 20 by 20 rectangle at the origin.
		return item ? item->getRect() : brx::Rect(0, 0, 20, 20);
	}

	brx::Rect MyMenuManager::getImageRect(const brx::String& id) const
	{
		const MyMenuImage* const image = FirstOf(images, id);
		if (!image)
		{
			return brx::Rect(0, 0, 0, 0);
		}
		// The offset is taken from the menu's corner, not from basePos, so an image anchored on
		// another item reports a different place than getRect.
		return brx::Rect(image->rect.x + rect.x, image->rect.y + rect.y, image->rect.w, image->rect.h);
	}

	void MyMenuManager::draw(const brx::String& id)
	{
		if (MyMenuText* item = FirstOf(texts, id)) { item->drawText(fonts); return; }
		if (MyMenuImage* item = FirstOf(images, id)) { item->drawImage(textures); return; }
		if (MyMenuButton* item = FirstOf(buttons, id)) { item->draw(fonts, textures); return; }
		if (MyMenuSelector* item = FirstOf(selectors, id)) { item->drawImage(textures); return; }
		if (MyMenuHyperLink* item = FirstOf(links, id)) { item->draw(fonts, textures); }
	}

	// Only text and button items take override text; other ids draw nothing.
	void MyMenuManager::drawText(const brx::String& id, const brx::String& text)
	{
		if (MyMenuText* item = FirstOf(texts, id))
		{
			item->drawText(fonts, text);
			return;
		}
		if (MyMenuButton* item = FirstOf(buttons, id))
		{
			item->draw(fonts, textures, text);
		}
	}

	void MyMenuManager::drawImage(const brx::String& id, const brx::Texture& texture)
	{
		if (MyMenuImage* item = FirstOf(images, id))
		{
			item->drawImage(textures, texture);
		}
	}

	// Only texts and links are drawn here; images, buttons and selectors must be drawn by id.
	void MyMenuManager::drawTextsAndLinks()
	{
		for (MyMenuText& item : texts)
		{
			item.drawText(fonts);
		}
		for (MyMenuHyperLink& item : links)
		{
			item.draw(fonts, textures);
		}
	}

	void MyMenuManager::drawBackground()
	{
		// Fills with the colour from the Base section, then frames the inside of the edges.
		rect.draw(color);
		frameItem.drawFrame(rect);
	}
}

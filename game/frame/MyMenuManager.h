#pragma once
#include <vector>
#include "engine/data/archive/FileArchive.h"
#include "engine/data/csv/CSVReader.h"
#include "game/frame/MyMenuItems.h"

class SoundTable;

namespace MyMenu
{
	// One menu from a CSV menu file: its items, fonts and images, its rectangle and colour,
	// and the mouse and keyboard logic. The owner updates it once a frame, reads the states
	// of its buttons and selectors by id and draws the items it wants by id.
	class MyMenuManager
	{
	public:
		brx::Rect rect{ 0, 0, 0, 0 };

		brx::Color color{ 0, 0, 0, 0 };

		// Only for its drawFrame.
		MyMenuBase frameItem;

		MenuFontMap fonts;

		MenuTextureMap textures;

		std::vector<MyMenuText> texts;

		std::vector<MyMenuImage> images;

		std::vector<MyMenuButton> buttons;

		std::vector<MyMenuSelector> selectors;

		std::vector<MyMenuHyperLink> links;

		// 0 mouse, 1 keyboard and pads.
		brx::int32 inputMode = 0;

		brx::Point lastMousePos{ 0, 0 };

		brx::String cursorId;

		// A missing file gives an empty menu.
		void load(const brx::FileArchive& paramArchive, const brx::FileArchive& textureArchive, const brx::String& path);

		void loadFromReader(const brx::CSVReader& csv, const brx::FileArchive& textureArchive);

		// Keeps the textures, the rectangle, the colour and the input mode.
		void clear();

		// Moves every item with the menu.
		void setRect(brx::int32 x, brx::int32 y, brx::int32 w, brx::int32 h);

		void setRect(const brx::Rect& r) { setRect(r.x, r.y, r.w, r.h); }

		void setPos(brx::int32 x, brx::int32 y) { setRect(x, y, rect.w, rect.h); }

		void setCenter(brx::int32 x, brx::int32 y) { setRect(x - rect.w / 2, y - rect.h / 2, rect.w, rect.h); }

		// One frame of input; plays "select" and "ok" from sounds.
		void update(SoundTable& sounds);

		// Input only, without sounds.
		void updateInput();

		[[nodiscard]] brx::int32 getButtonState(const brx::String& id) const;

		[[nodiscard]] brx::int32 getSelectorRightState(const brx::String& id) const;

		[[nodiscard]] brx::int32 getSelectorLeftState(const brx::String& id) const;

		// (0, 0, 20, 20) for an id that names no item.
		[[nodiscard]] brx::Rect getRect(const brx::String& id) const;

		// Relative to the menu's own position; (0, 0, 0, 0) for no image of that id.
		[[nodiscard]] brx::Rect getImageRect(const brx::String& id) const;

		void draw(const brx::String& id);

		// A text or a button, shown with text instead of its own.
		void drawText(const brx::String& id, const brx::String& text);

		void drawImage(const brx::String& id, const brx::Texture& texture);

		void drawTextsAndLinks();

		// The menu's background and frame, as the window owners draw them.
		void drawBackground();

		// Moves the keyboard cursor to its neighbour in the direction, when it has one that
		// can hold the cursor.
		void moveCursor(MenuDirection direction);

		// A button or selector of that id: what the keyboard cursor can rest on.
		[[nodiscard]] bool isSelectable(const brx::String& id) const;

	private:
		[[nodiscard]] const MyMenuBase* find(const brx::String& id) const;
	};
}

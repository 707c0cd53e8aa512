#pragma once
#include <unordered_map>
#include "engine/core/geometry/Point.h"
#include "engine/core/geometry/Rect.h"
#include "engine/core/text/String.h"
#include "engine/core/color/Color.h"
#include "engine/graphics2d/texture/Texture.h"
#include "engine/text_gui/font/Font.h"

// The items of the game's CSV-defined menus.
using MenuFontMap = std::unordered_map<brx::String, brx::Font>;

using MenuTextureMap = std::unordered_map<brx::String, brx::Texture>;

enum class EnumMenuType : brx::int32 { Text, TextPad, Image, Button, ButtonPad, HyperLinkText, HyperLinkButton, Slider, Selector };

enum class EnumPlaceType : brx::int32 { UpRight, UpCenter, UpLeft, CenterRight, Center, CenterLeft, DownRight, DownCenter, DownLeft };

enum class EnumSelectorType : brx::int32 { InnerVertical, InnerHorizon, OuterVertical, OuterHorizon };

enum class MenuDirection : brx::int32 { Up, Down, Left, Right };

// State of a button, a selector arrow or a link.
namespace MenuItemState
{
	constexpr brx::int32 None = 0;
	constexpr brx::int32 Entered = 1;
	constexpr brx::int32 Held = 2;
	constexpr brx::int32 Clicked = 4;
	constexpr brx::int32 Pressed = 5;
	constexpr brx::int32 Released = 6;
}

// Any other text gives Text.
[[nodiscard]] EnumMenuType MenuTypeFromStr(const brx::String& text);

[[nodiscard]] brx::String StrFromMenuType(brx::int32 type);

// Any other text gives UpRight.
[[nodiscard]] EnumPlaceType PlaceTypeFromStr(const brx::String& text);

[[nodiscard]] brx::String StrFromPlaceType(brx::int32 type);

// Any other text gives InnerHorizon.
[[nodiscard]] EnumSelectorType SelectorTypeFromStr(const brx::String& text);

[[nodiscard]] brx::Color MenuStateColor(brx::int32 state);

namespace MyMenu
{
	using SideMenuMap = std::unordered_map<brx::int32, brx::String>;

	class MyMenuBase
	{
	public:
		brx::String menuId;

		brx::String baseMenuId;

		brx::Point basePos{ 0, 0 };

		// x, y: offset from basePos.
		brx::Rect rect{ 0, 0, 0, 0 };

		brx::int32 menuType = 0;

		brx::int32 placeType = 0;

		SideMenuMap sideMenus;

		virtual ~MyMenuBase() = default;

		// Base position plus offset, without the place type.
		[[nodiscard]] virtual brx::Rect getRect() const;

		virtual void setData(const brx::String& data, const brx::String& dataSize, const brx::Color& color) {}

		virtual void setup(const brx::String& id, const brx::String& baseId, const brx::Point& base, const brx::Rect& r, brx::int32 type, brx::int32 place);

		// A direction the row left empty gives the empty text.
		[[nodiscard]] virtual brx::String getSideMenu(brx::int32 direction);

		virtual void setBasePos(brx::int32 x, brx::int32 y) { basePos = brx::Point(x, y); }

		// Moves the position from the place type's point to the top-left corner.
		virtual void applyPlaceType(brx::Point& pos, const brx::Size& size) const;

		virtual void drawFrame(brx::Rect r) const;

		virtual void drawText(MenuFontMap& fonts, const brx::String& text) {}

		virtual void drawText(MenuFontMap& fonts) {}

		virtual void drawImage(MenuTextureMap& textures, const brx::Texture& texture) {}

		virtual void drawImage(MenuTextureMap& textures) {}

	protected:
		// Where the item is drawn for its size.
		[[nodiscard]] brx::Point placedPos(const brx::Size& size) const;

		void clearSideMenus();
	};

	class MyMenuText : public MyMenuBase
	{
	public:
		brx::String data;

		brx::String fontId;

		brx::Color color{ 0, 0, 0, 0 };

		void setData(const brx::String& text, const brx::String& dataSize, const brx::Color& textColor) override;

		void drawText(MenuFontMap& fonts, const brx::String& text) override;

		void drawText(MenuFontMap& fonts) override { drawText(fonts, brx::String()); }
	};

	class MyMenuImage : public MyMenuBase
	{
	public:
		brx::String imageId;

		void drawImage(MenuTextureMap& textures, const brx::Texture& texture) override;

		void drawImage(MenuTextureMap& textures) override;

		void setImage(const brx::String& id);
	};

	class MyMenuButton : public MyMenuBase
	{
	public:
		brx::String label;

		brx::String fontId;

		brx::Color color{ 0, 0, 0, 0 };

		// Where the button was last drawn: the area the mouse is tested against.
		brx::Rect drawnRect{ 0, 0, 0, 0 };

		brx::int32 state = 0;

		brx::int32 lastState = 0;

		void setContent(const brx::String& data, const brx::String& dataSize, const brx::Color& labelColor, const SideMenuMap& sides);

		// mode 0 mouse, 1 keyboard; active: under the mouse, or the keyboard cursor is on it.
		void updateState(brx::int32 mode, bool active);

		void draw(MenuFontMap& fonts, MenuTextureMap& textures, const brx::String& text);

		void draw(MenuFontMap& fonts, MenuTextureMap& textures) { draw(fonts, textures, brx::String()); }
	};

	// Two arrow buttons that step a value; the item's own rectangle only places them.
	class MyMenuSelector : public MyMenuBase
	{
	public:
		brx::int32 orientation = 1;

		brx::Rect rightArrow{ 0, 0, 0, 0 };

		brx::Rect leftArrow{ 0, 0, 0, 0 };

		brx::int32 rightState = 0;

		brx::int32 leftState = 0;

		brx::int32 lastRightState = 0;

		brx::int32 lastLeftState = 0;

		void drawImage(MenuTextureMap& textures) override;

		void setContent(const brx::String& data, const SideMenuMap& sides);

		void updateState(brx::int32 mode, bool active);
	};

	class MyMenuHyperLink : public MyMenuBase
	{
	public:
		brx::String target;

		brx::String imageId;

		brx::String label;

		brx::String fontId;

		brx::Rect drawnRect{ 0, 0, 0, 0 };

		brx::int32 state = 0;

		brx::int32 lastState = 0;

		bool visited = false;

		// data is the label, '#' and the target; without '#' both are the whole text.
		void setContent(const brx::String& data, const brx::String& dataSize, const brx::Color& color, MenuFontMap& fonts, const SideMenuMap& sides);

		void updateState(brx::int32 mode, bool active);

		void draw(MenuFontMap& fonts, MenuTextureMap& textures);
	};
}

/*
 * Implements the menu items that MyMenuManager builds from CSV rows. Name tables turn CSV text
 * into enum values, one placement rule moves an item from its anchor point to its top-left corner,
 * and each item kind has its own content setup, per-frame update and drawing. Buttons, selector
 * arrows and links share one state machine, NextState, fed by the mouse or by the keyboard
 * predicates. Each draw records where the item landed, and the next update tests the mouse against
 * that rectangle.
 */
#include "game/frame/MyMenuItems.h"
#include "engine/core/format/Format.h"
#include "engine/core/geometry/Line.h"
#include "engine/core/input/Input.h"
#include "engine/data/internet/Internet.h"
#include "game/frame/InputPredicates.h"

namespace
{
	// Each name's index is its enum value, so the order must match EnumMenuType; the other two
	// tables follow the same rule.
	constexpr const wchar_t* MenuTypeNames[] = { L"Text", L"TextPad", L"Image", L"Button", L"ButtonPad", L"HyperLinkText", L"HyperLinkButton", L"Slider", L"Selector" };

	constexpr const wchar_t* PlaceTypeNames[] = { L"UpRight", L"UpCenter", L"UpLeft", L"CenterRight", L"Center", L"CenterLeft", L"DownRight", L"DownCenter", L"DownLeft" };

	constexpr const wchar_t* SelectorTypeNames[] = { L"InnerVertical", L"InnerHorizon", L"OuterVertical", L"OuterHorizon" };

	// A linear search for an exact match; text that matches no name gives otherwise, so a typo in
	// the CSV falls back without notice.
	template <size_t N>
	[[nodiscard]] brx::int32 IndexOf(const wchar_t* const (&names)[N], const brx::String& text, const brx::int32 otherwise)
	{
		for (size_t i = 0; i < N; ++i)
		{
			if (text == names[i])
			{
				return static_cast<brx::int32>(i);
			}
		}
		return otherwise;
	}

	const brx::Key LeftButton{ 0, 0, 1 };

	// The first code unit of pattern fills text on the left up to the pattern's length.
	[[nodiscard]] brx::String PadLike(const brx::String& text, const brx::String& pattern)
	{
		if (pattern.empty())
		{
			return text;
		}
		return brx::Pad(text, { static_cast<brx::uint32>(pattern.size()), pattern[0] });
	}

	[[nodiscard]] brx::Font& FontOf(MenuFontMap& fonts, const brx::String& id)
	{
		// operator[] inserts a default-constructed font for an unknown id, so a misspelt font id
		// draws with that default and grows the map.
		return fonts[id];
	}

	// Entered on the first update over the item, held after; then the input's press,
	// release and click, the last that applies winning.
	[[nodiscard]] brx::int32 NextState(const brx::int32 lastState, const bool active, const bool pressed, const bool released, const bool clicked)
	{
		if (!active)
		{
			return MenuItemState::None;
		}
		// With no input, the first active frame gives Entered and every later one gives Held. A
		// press and a click in one frame give Clicked, since Clicked is checked last.
		brx::int32 state = lastState != MenuItemState::None ? MenuItemState::Held : MenuItemState::Entered;
		if (pressed)
		{
			state = MenuItemState::Pressed;
		}
		if (released)
		{
			state = MenuItemState::Released;
		}
		if (clicked)
		{
			state = MenuItemState::Clicked;
		}
		return state;
	}

	[[nodiscard]] brx::int32 MouseState(const brx::int32 lastState, const bool over)
	{
		return NextState(lastState, over, LeftButton.pressed(), LeftButton.released(), LeftButton.clicked());
	}

	[[nodiscard]] brx::int32 ButtonLikeState(const brx::int32 mode, const brx::int32 lastState, const bool active)
	{
		// Mode 0 reads LeftButton; any other mode reads the Ok predicates.
		if (mode == 0)
		{
			return MouseState(lastState, active);
		}
		return NextState(lastState, active, OkPressed(), OkReleased(), OkClicked());
	}

	// A triangle outline in the arrow's rectangle, pointing right or left.
	void DrawArrow(const brx::Rect& a, const brx::int32 state, const bool pointsRight)
	{
		// The body is tinted by state and the outline is inset by an eighth: in a 16-pixel square
		// at 0,0 a right arrow has its tip at (14, 8) and its base from (2, 2) to (2, 14).
		a.draw(MenuStateColor(state));
		const double nearX = a.x + a.w / 8;
		const double farX = a.x + a.w - a.w / 8;
		const double tipX = pointsRight ? farX : nearX;
		const double baseX = pointsRight ? nearX : farX;
		const brx::Vec2 top(baseX, a.y + a.h / 8);
		const brx::Vec2 tip(tipX, a.y + a.h / 2);
		const brx::Vec2 bottom(baseX, a.y + a.h - a.h / 8);
		const brx::Color black(0, 0, 0, 255);
		brx::Line(top, tip).draw(2.0, black);
		brx::Line(tip, bottom).draw(2.0, black);
		brx::Line(bottom, top).draw(2.0, black);
	}
}

EnumMenuType MenuTypeFromStr(const brx::String& text)
{
	return static_cast<EnumMenuType>(IndexOf(MenuTypeNames, text, 0));
}

brx::String StrFromMenuType(const brx::int32 type)
{
	// 0 to 8 are the nine names; anything else gives "None", which MenuTypeFromStr would read back
	// as Text.
	return (type >= 0 && type <= 8) ? MenuTypeNames[type] : L"None";
}

EnumPlaceType PlaceTypeFromStr(const brx::String& text)
{
	return static_cast<EnumPlaceType>(IndexOf(PlaceTypeNames, text, 0));
}

brx::String StrFromPlaceType(const brx::int32 type)
{
	return (type >= 0 && type <= 8) ? PlaceTypeNames[type] : PlaceTypeNames[0];
}

EnumSelectorType SelectorTypeFromStr(const brx::String& text)
{
	return static_cast<EnumSelectorType>(IndexOf(SelectorTypeNames, text, 1));
}

brx::Color MenuStateColor(const brx::int32 state)
{
	switch (state)
	{
	case MenuItemState::Entered:
	case MenuItemState::Held:
		return brx::Color(200, 200, 255, 255);
	case MenuItemState::Clicked:
		return brx::Color(255, 200, 200, 255);
	case MenuItemState::Pressed:
		return brx::Color(200, 255, 200, 255);
	case MenuItemState::Released:
		return brx::Color(200, 200, 200, 255);
	default:
		return brx::Color(255, 255, 255, 255);
	}
}

namespace MyMenu
{
	brx::Rect MyMenuBase::getRect() const
	{
		// This is the anchor, not where the item is drawn: placedPos also shifts it by the place
		// type.
		return brx::Rect(basePos.x + rect.x, basePos.y + rect.y, rect.w, rect.h);
	}

	void MyMenuBase::setup(const brx::String& id, const brx::String& baseId, const brx::Point& base, const brx::Rect& r, const brx::int32 type, const brx::int32 place)
	{
		menuId = id;
		baseMenuId = baseId;
		basePos = base;
		rect = r;
		menuType = type;
		placeType = place;
	}

	brx::String MyMenuBase::getSideMenu(const brx::int32 direction)
	{
		return sideMenus[direction];
	}

	void MyMenuBase::applyPlaceType(brx::Point& pos, const brx::Size& size) const
	{
		// Column 0 right, 1 centre, 2 left; row 0 top, 1 centre, 2 bottom. Unknown types act as UpRight.
		const brx::int32 type = (placeType >= 0 && placeType <= 8) ? placeType : 0;
		// DownCenter is 7: column 7 % 3 = 1 and row 7 / 3 = 2, so a 100 by 40 item anchored at
		// (300, 200) is drawn from (250, 160).
		const brx::int32 xShift[] = { -size.x, -(size.x / 2), 0 };
		const brx::int32 yShift[] = { 0, -(size.y / 2), -size.y };
		pos.x += xShift[type % 3];
		pos.y += yShift[type / 3];
	}

	void MyMenuBase::drawFrame(const brx::Rect r) const
	{
		const brx::Color grey(150, 150, 150, 128);
		brx::Rect(r.x, r.y, r.w, 5).draw(grey);
		brx::Rect(r.x, r.y, 5, r.h).draw(grey);
		brx::Rect(r.x, r.y + r.h - 5, r.w, 5).draw(grey);
		brx::Rect(r.x + r.w - 5, r.y, 5, r.h).draw(grey);
	}

	brx::Point MyMenuBase::placedPos(const brx::Size& size) const
	{
		brx::Point pos(basePos.x + rect.x, basePos.y + rect.y);
		applyPlaceType(pos, size);
		return pos;
	}

	void MyMenuBase::clearSideMenus()
	{
		// After the clear, all four directions are present and empty, so these items offer no
		// neighbour to the keyboard cursor.
		sideMenus.clear();
		for (brx::int32 direction = 0; direction < 4; ++direction)
		{
			sideMenus[direction] = brx::String();
		}
	}

	void MyMenuText::setData(const brx::String& text, const brx::String& dataSize, const brx::Color& textColor)
	{
		data = text;
		fontId = dataSize;
		color = textColor;
		clearSideMenus();
	}

	void MyMenuText::drawText(MenuFontMap& fonts, const brx::String& text)
	{
		// An empty text argument falls back to the stored data, so an empty text can never be
		// shown in its place.
		brx::String shown = text.empty() ? data : text;
		if (menuType == static_cast<brx::int32>(EnumMenuType::TextPad))
		{
			// For TextPad the stored data doubles as the padding pattern: data "000" and text "5"
			// show "005".
			shown = PadLike(shown, data);
		}
		const brx::Font& font = FontOf(fonts, fontId);
		// Placement uses the measured text size, not rect.w and rect.h, so the anchor holds
		// whatever the text's length.
		const brx::Point pos = placedPos(brx::Size(font.region(shown).w, font.height()));
		font.draw(shown, brx::Vec2(pos.x, pos.y), color);
	}

	void MyMenuImage::setImage(const brx::String& id)
	{
		imageId = id;
		clearSideMenus();
	}

	void MyMenuImage::drawImage(MenuTextureMap& textures, const brx::Texture& texture)
	{
		const brx::Point pos = placedPos(brx::Size(rect.w, rect.h));
		brx::Rect(pos.x, pos.y, rect.w, rect.h)(texture).draw(brx::Color(255, 255, 255, 255));
	}

	void MyMenuImage::drawImage(MenuTextureMap& textures)
	{
		drawImage(textures, textures[imageId]);
	}

	void MyMenuButton::setContent(const brx::String& data, const brx::String& dataSize, const brx::Color& labelColor, const SideMenuMap& sides)
	{
		label = data;
		fontId = dataSize;
		color = labelColor;
		sideMenus = sides;
		state = 0;
		lastState = 0;
	}

	void MyMenuButton::updateState(const brx::int32 mode, const bool active)
	{
		state = ButtonLikeState(mode, lastState, active);
		lastState = state;
	}

	void MyMenuButton::draw(MenuFontMap& fonts, MenuTextureMap&, const brx::String& text)
	{
		brx::String shown = text.empty() ? label : text;
		if (menuType == static_cast<brx::int32>(EnumMenuType::ButtonPad))
		{
			shown = PadLike(shown, label);
		}
		const brx::Font& font = FontOf(fonts, fontId);
		const brx::int32 textWidth = font.region(shown).w;
		const brx::int32 textHeight = font.height();
		// The button keeps its CSV size and centres the label in it: a 200 by 40 button at (100,
		// 50) with an 80 by 20 label draws the text at (160, 60).
		const brx::Point pos = placedPos(brx::Size(rect.w, rect.h));
		// The mouse is tested against this rectangle on the next update, so a button not yet drawn
		// keeps its zero rectangle.
		drawnRect = brx::Rect(pos.x, pos.y, rect.w, rect.h);
		drawnRect.draw(MenuStateColor(state));
		drawFrame(drawnRect);
		font.draw(shown, brx::Vec2(pos.x + rect.w / 2 - textWidth / 2, pos.y + rect.h / 2 - textHeight / 2), color);
	}

	void MyMenuSelector::setContent(const brx::String& data, const SideMenuMap& sides)
	{
		orientation = static_cast<brx::int32>(SelectorTypeFromStr(data));
		sideMenus = sides;
		// Both arrows are squares on the shorter side: a 120 by 30 selector gets 30 by 30 arrows.
		const brx::int32 side = rect.h < rect.w ? rect.h : rect.w;
		rightArrow.w = rightArrow.h = side;
		leftArrow.w = leftArrow.h = side;
	}

	void MyMenuSelector::updateState(const brx::int32 mode, const bool active)
	{
		// With the mouse, each arrow is tested on its own and active is not read. With the
		// keyboard, both arrows share active, and Right and Left drive each arrow.
		if (mode == 0)
		{
			rightState = MouseState(lastRightState, rightArrow.mouseOver());
			leftState = MouseState(lastLeftState, leftArrow.mouseOver());
		}
		else
		{
			rightState = NextState(lastRightState, active, RightPressed(), RightReleased(), RightClicked());
			leftState = NextState(lastLeftState, active, LeftPressed(), LeftReleased(), LeftClicked());
		}
		lastRightState = rightState;
		lastLeftState = leftState;
	}

	void MyMenuSelector::drawImage(MenuTextureMap&)
	{
		const brx::Point pos = placedPos(brx::Size(rect.w, rect.h));
		const brx::int32 w = rect.w;
		const brx::int32 h = rect.h;
		const brx::int32 cx = pos.x + w / 2;
		const brx::int32 cy = pos.y + h / 2;
		const brx::int32 rw = rightArrow.w, rh = rightArrow.h, lw = leftArrow.w, lh = leftArrow.h;
		// The arrows are placed here, in the draw, so the mouse test in the next update uses these
		// positions.
		switch (static_cast<EnumSelectorType>(orientation))
		{
		case EnumSelectorType::InnerVertical:
		case EnumSelectorType::OuterVertical:
		{
			// Vertical: the right arrow sits below the centre and the left arrow above it.
			// InnerVertical (0) keeps them inside the top and bottom edges; OuterVertical puts
			// them just outside.
			const brx::int32 e = orientation == 0 ? h / 2 - rh / 2 : rh / 2 + h / 2;
			rightArrow.x = cx - rw / 2;
			rightArrow.y = cy + e - rh / 2;
			leftArrow.x = cx - lw / 2;
			leftArrow.y = cy - e - lh / 2;
			break;
		}
		default:
		{
			// Horizontal, which covers any other orientation: in a 120 by 30 rectangle at (0, 0),
			// inner gives e = 45 and arrows at x 90 and 0, while OuterHorizon gives e = 75 and
			// arrows at x 120 and -30.
			const brx::int32 e = orientation == 3 ? rw / 2 + w / 2 : w / 2 - rw / 2;
			rightArrow.x = cx + e - rw / 2;
			rightArrow.y = cy - rh / 2;
			leftArrow.x = cx - e - lw / 2;
			leftArrow.y = cy - lh / 2;
			break;
		}
		}
		DrawArrow(rightArrow, rightState, true);
		DrawArrow(leftArrow, leftState, false);
	}

	void MyMenuHyperLink::setContent(const brx::String& data, const brx::String& dataSize, const brx::Color&, MenuFontMap& fonts, const SideMenuMap& sides)
	{
		// Splits at the first '#': "Help#page" gives label "Help" and target "page", and a text
		// starting with '#' leaves the label empty.
		const size_t hash = data.find(L'#');
		if (hash == brx::String::npos)
		{
			label = data;
			target = data;
		}
		else
		{
			label = data.substr(0, hash);
			target = data.substr(hash + 1);
		}
		// dataSize is kept as both ids; the text link reads it as a font and the button link reads
		// it as an image.
		imageId = dataSize;
		fontId = dataSize;
		if (menuType == static_cast<brx::int32>(EnumMenuType::HyperLinkText))
		{
			const brx::Rect region = FontOf(fonts, fontId).region(label);
			rect.w = region.w;
			rect.h = region.h;
		}
		sideMenus = sides;
		state = 0;
		lastState = 0;
		visited = false;
	}

	void MyMenuHyperLink::updateState(const brx::int32 mode, const bool active)
	{
		state = ButtonLikeState(mode, lastState, active);
		lastState = state;
		// The browser opens on every update that reaches Clicked, and visited stays set until
		// setContent runs again.
		if (state == MenuItemState::Clicked)
		{
			visited = true;
			brx::Internet::LaunchWebBrowser(target);
		}
	}

	void MyMenuHyperLink::draw(MenuFontMap& fonts, MenuTextureMap& textures)
	{
		const brx::Point pos = placedPos(brx::Size(rect.w, rect.h));
		drawnRect = brx::Rect(pos.x, pos.y, rect.w, rect.h);
		if (menuType == static_cast<brx::int32>(EnumMenuType::HyperLinkText))
		{
			const brx::Color color = visited ? brx::Color(128, 0, 255, 255) : brx::Color(0, 0, 255, 255);
			FontOf(fonts, fontId).draw(label, brx::Vec2(pos.x, pos.y), color);
			if (state == MenuItemState::Entered || state == MenuItemState::Held || state == MenuItemState::Pressed)
			{
				const brx::int32 bottom = drawnRect.y + drawnRect.h - 1;
				brx::Line(drawnRect.x + drawnRect.w - 1, bottom, drawnRect.x, bottom).draw(color);
			}
			return;
		}
		// The state shows as a translucent wash over the picture, so the picture stays visible.
		brx::Rect(drawnRect.x, drawnRect.y, drawnRect.w, drawnRect.h)(textures[imageId]).draw(brx::Color(255, 255, 255, 255));
		brx::Color wash = MenuStateColor(state);
		wash.a = 96;
		drawnRect.draw(wash);
		drawFrame(drawnRect);
	}
}

#include <gtest/gtest.h>
#include <algorithm>
#include <map>
#include <string>
#include <vector>
#include "engine/data/archive/FileArchive.h"
#include "engine/text_gui/font/Font.h"
#include "game/frame/MyMenuManager.h"
#include "tests/core/engine/EngineFixture.h"
#include "tests/support/ConsoleCapture.h"

// The shipped menus at the default 960 x 540, measured in the fonts the game draws them with:
// no label may run out of its button or panel, and on the stage select (records panel open)
// no item may lie on another.
namespace
{
	using namespace brx;

	constexpr int32 W = 960;
	constexpr int32 H = 540;

	// Where the scene puts each file's menu.
	enum class Anchor
	{
		// The scene's buttons: the top-right corner.
		TopRight,
		// The style pages and their arrows.
		BottomRight,
		// The records panel, open: from two thirds across, 55 down, to the screen's edge.
		Records,
	};

	struct MenuFile
	{
		const wchar_t* path;
		Anchor anchor;
	};

	struct Placed
	{
		std::string name;
		Rect rect;
		// The area the item must stay inside.
		Rect bounds;
		// The file it comes from.
		const wchar_t* file = nullptr;
		// A panel's light fill: only its own file's items and the scene's opaque buttons may lie on it.
		bool backdrop = false;
		bool button = false;
	};

	// Texts the code writes into items that the file leaves empty, at their widest.
	const std::map<String, String> CodeTexts = {
		{ L"Time", L"00'00\"000" },
		{ L"Guide", L"99 / 99" },
	};

	String CodeTextFor(const String& id)
	{
		for (const auto& [key, text] : CodeTexts)
		{
			if (id.find(key) != String::npos)
			{
				return text;
			}
		}
		return {};
	}

	int32 FontHeight(const int32 size)
	{
		return Font(size, L"UmePlus P Gothic", FontStyle::Regular).height();
	}

	Rect Intersection(const Rect& a, const Rect& b)
	{
		const int32 x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
		const int32 x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
		return Rect(x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0));
	}

	bool Inside(const Rect& r, const Rect& bounds)
	{
		return r.x >= bounds.x && r.y >= bounds.y && r.x + r.w <= bounds.x + bounds.w && r.y + r.h <= bounds.y + bounds.h;
	}

	bool Overlap(const Rect& a, const Rect& b)
	{
		const Rect c = Intersection(a, b);
		return c.w > 0 && c.h > 0;
	}

	std::string Describe(const Rect& r)
	{
		return "(" + std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.w) + "x" + std::to_string(r.h) + ")";
	}

	// Every drawn item of the file, where the scene draws it on the screen.
	std::vector<Placed> PlaceMenu(const MenuFile& file)
	{
		const FileArchive params(L"/1020");
		const FileArchive textures(L"/1030");
		MyMenu::MyMenuManager menu;
		{
			test::ConsoleCapture quiet;
			menu.load(params, textures, String(L"Param/MenuParam/") + file.path);
		}
		Rect bounds;
		switch (file.anchor)
		{
		case Anchor::TopRight:
			menu.setRect(W - menu.rect.w, 0, menu.rect.w, menu.rect.h);
			bounds = Intersection(menu.rect, Rect(0, 0, W, H));
			break;
		case Anchor::BottomRight:
			menu.setRect(W - menu.rect.w, H - menu.rect.h, menu.rect.w, menu.rect.h);
			bounds = Intersection(menu.rect, Rect(0, 0, W, H));
			break;
		case Anchor::Records:
			menu.setPos(W / 3 * 2, 55);
			bounds = Rect(W / 3 * 2, 55, W - W / 3 * 2, 2 * (5 * FontHeight(10) + FontHeight(12) + FontHeight(14) + 45));
			break;
		}
		const std::string prefix = String(file.path).narrow() + ":";
		std::vector<Placed> placed;
		if (file.anchor == Anchor::Records)
		{
			// With its 2-px outer frame.
			const Rect panel(bounds.x - 2, bounds.y - 2, bounds.w + 4, bounds.h + 4);
			placed.push_back({ prefix + "panel", panel, panel, file.path, true });
		}
		const auto place = [&](const MyMenu::MyMenuBase& item, const Size& size, const bool button = false) {
			Point pos(item.getRect().x, item.getRect().y);
			item.applyPlaceType(pos, size);
			placed.push_back({ prefix + item.menuId.narrow(), Rect(pos.x, pos.y, size.x, size.y), bounds, file.path, false, button });
		};
		for (const MyMenu::MyMenuText& text : menu.texts)
		{
			const String shown = text.data.empty() ? CodeTextFor(text.menuId) : text.data;
			EXPECT_TRUE(menu.fonts.contains(text.fontId)) << prefix << text.menuId.narrow();
			const Font& font = menu.fonts[text.fontId];
			const Rect region = font.region(shown);
			place(text, Size(region.w, std::max(region.h, font.height())));
		}
		for (const MyMenu::MyMenuImage& image : menu.images)
		{
			place(image, Size(image.rect.w, image.rect.h));
		}
		for (const MyMenu::MyMenuButton& button : menu.buttons)
		{
			place(button, Size(button.rect.w, button.rect.h), true);
			// The label, centred, inside the button's 5-px frame bands.
			const Font& font = menu.fonts[button.fontId];
			EXPECT_LE(font.region(button.label).w, button.rect.w - 10) << prefix << button.menuId.narrow() << " label \"" << button.label.narrow() << "\"";
		}
		return placed;
	}

	struct ScreenCase
	{
		const char* name;
		std::vector<MenuFile> files;
	};

	class MenuLayoutTest : public test::StartedEngineTest
	{
	};

	TEST_F(MenuLayoutTest, EveryLabelFitsItsPanelAndClearsTheOtherItems)
	{
		if (!ready())
		{
			return;
		}
		const std::vector<MenuFile> scene = { { L"StageSelectMenu.csv", Anchor::TopRight }, { L"StageSelectInfo.csv", Anchor::Records },
			{ L"StyleSelectButton.csv", Anchor::BottomRight } };
		const ScreenCase cases[] = {
			{ "records open, plain style", { scene[0], scene[1], scene[2], { L"StyleSelect/StyleSelectArchetype.csv", Anchor::BottomRight } } },
			{ "records open, hook style", { scene[0], scene[1], scene[2], { L"StyleSelect/StyleSelectHookShot.csv", Anchor::BottomRight } } },
		};
		for (const ScreenCase& c : cases)
		{
			SCOPED_TRACE(c.name);
			std::vector<Placed> items;
			for (const MenuFile& file : c.files)
			{
				const std::vector<Placed> placed = PlaceMenu(file);
				EXPECT_FALSE(placed.empty()) << String(file.path).narrow();
				items.insert(items.end(), placed.begin(), placed.end());
			}
			for (size_t i = 0; i < items.size(); ++i)
			{
				EXPECT_TRUE(Inside(items[i].rect, items[i].bounds)) << items[i].name << " " << Describe(items[i].rect) << " leaves " << Describe(items[i].bounds);
				for (size_t j = i + 1; j < items.size(); ++j)
				{
					const Placed& a = items[i];
					const Placed& b = items[j];
					if ((a.backdrop && (b.file == a.file || b.button)) || (b.backdrop && (a.file == b.file || a.button)))
					{
						continue;
					}
					EXPECT_FALSE(Overlap(items[i].rect, items[j].rect))
						<< items[i].name << " " << Describe(items[i].rect) << " overlaps " << items[j].name << " " << Describe(items[j].rect);
				}
			}
		}
	}

	// Every other shipped menu, as its owner places it (centred, or over the whole view for the
	// title): each button's label fits inside its frame, and each text stays inside the menu.
	TEST_F(MenuLayoutTest, EveryShippedMenuHoldsItsLabels)
	{
		if (!ready())
		{
			return;
		}
		struct Case
		{
			const wchar_t* path;
			bool wholeView;
		};
		const Case cases[] = {
			{ L"TitleMenu.csv", true }, { L"OptionMenu.csv", false }, { L"SkinSelectMenu.csv", false }, { L"CreditMenu_0.csv", false },
			{ L"CreditMenu_1.csv", false }, { L"IngamePauseMenu.csv", false }, { L"IngameClearPauseMenu.csv", false },
			{ L"StageEditorPauseMenu.csv", false },
		};
		const FileArchive params(L"/1020");
		const FileArchive textures(L"/1030");
		for (const Case& c : cases)
		{
			const std::string name = String(c.path).narrow();
			MyMenu::MyMenuManager menu;
			{
				test::ConsoleCapture quiet;
				menu.load(params, textures, String(L"Param/MenuParam/") + c.path);
			}
			if (c.wholeView)
			{
				menu.setRect(0, 0, W, H);
			}
			else
			{
				menu.setCenter(W / 2, H / 2);
			}
			for (const MyMenu::MyMenuButton& button : menu.buttons)
			{
				EXPECT_LE(menu.fonts[button.fontId].region(button.label).w, button.rect.w - 10) << name << ":" << button.menuId.narrow();
			}
			for (const MyMenu::MyMenuText& text : menu.texts)
			{
				const Font& font = menu.fonts[text.fontId];
				const Rect region = font.region(text.data);
				Point pos(text.getRect().x, text.getRect().y);
				text.applyPlaceType(pos, Size(region.w, font.height()));
				const Rect r(pos.x, pos.y, region.w, std::max(region.h, font.height()));
				EXPECT_TRUE(Inside(r, menu.rect)) << name << ":" << text.menuId.narrow() << " " << Describe(r) << " leaves " << Describe(menu.rect);
			}
		}
	}
}

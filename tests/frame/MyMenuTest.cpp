/*
 * Loads MyMenuManager from menu CSV text written to a temporary file, then checks which sections
 * are read, the item lookups and rectangles, and keyboard cursor movement. The constant rows below
 * are joined into files, so each test case picks sections by concatenation. A last test loads
 * every shipped menu file from the param and texture archives. It checks that every neighbour id
 * names a selectable item of the same file.
 */
#include <gtest/gtest.h>
#include <string>
#include "engine/data/archive/FileArchive.h"
#include "engine/data/csv/CSVReader.h"
#include "game/frame/MyMenuManager.h"
#include "tests/core/engine/EngineFixture.h"
#include "tests/support/ConsoleCapture.h"
#include "tests/support/TempFolder.h"

namespace
{
	using namespace brx;

	// Menu fonts need the started engine's font component.
	class MyMenuTest : public test::StartedEngineTest
	{
	protected:
		test::TempFolder folder;

		// Each call overwrites menu.csv and loads it with a default-constructed archive. Console
		// output during the load is captured so it stays out of the test log.
		void loadText(MyMenu::MyMenuManager& menu, const std::string& text)
		{
			ASSERT_TRUE(test::WriteFileBytes(folder / L"menu.csv", text));
			CSVReader csv(folder / L"menu.csv");
			test::ConsoleCapture quiet;
			menu.loadFromReader(csv, FileArchive());
		}
	};

	// One font with id F at size 24.
	const std::string Font = "Font,FontId,FontName,FontSize\n,F,UmePlus P Gothic,24\n";
	const std::string Image = "Image,ImageId,ImagePass\n";
	// The base window is 300 x 200 at (10, 20), with alpha 255.
	const std::string Base = "Base,PosX,PosY,Width,Height,ColorR,ColorG,ColorB,ColorA\n,10,20,300,200,1,2,3,255\n";
	const std::string MenuHeader = "Menu,MenuId,BaseMenuId,PosX,PosY,Width,Height,MenuType,PlaceType,Data,DataSize,ColorR,ColorG,ColorB,ColorA,UpSideMenu,DownSideMenu,LeftSideMenu,RightSideMenu\n";
	// A Text item: counted in texts, never a cursor target.
	const std::string Label = ",Label,,0,0,0,0,Text,UpLeft,hello,F,0,0,0,255,,,,\n";
	// Button A is 100 x 30 at the origin. Its Up and Down both lead to B.
	const std::string A = ",A,,0,0,100,30,Button,UpLeft,a,F,0,0,0,255,B,B,,\n";
	// Button B uses the size-named font. Its Down names Nowhere, which is no item in the file.
	const std::string B = ",B,,0,40,100,30,Button,UpLeft,b,Font24,0,0,0,255,A,Nowhere,,\n";
	// A 100 x 40 selector whose Up leads to B. Its Data OuterHorizon places its arrows.
	const std::string Sel = ",S,,0,80,100,40,Selector,UpLeft,OuterHorizon,,0,0,0,255,B,,,\n";

	// One file's text and what loading it must give: item counts, starting cursor id, base
	// rectangle and base alpha.
	struct FileCase
	{
		const char* name;
		std::string text;
		size_t texts;
		size_t buttons;
		size_t selectors;
		const wchar_t* cursor;
		Rect rect;
		uint8 alpha;
	};

	TEST_F(MyMenuTest, MenuFilesLoadWhatTheirHeadersBound)
	{
		if (!ready())
		{
			return;
		}
		const Rect baseRect(10, 20, 300, 200);
		const FileCase cases[] = {
			{ "every section, System first", "System,x\n" + Font + Image + Base + MenuHeader + Label + A + B + Sel, 1, 2, 1, L"A", baseRect, 255 },
			{ "System last loads the same", Font + Image + Base + MenuHeader + Label + A + B + Sel + "System,x\n", 1, 2, 1, L"A", baseRect, 255 },
			{ "System between items ends the list", Font + Image + Base + MenuHeader + Label + A + "System,x\n" + B + Sel, 1, 1, 0, L"A", baseRect, 255 },
			{ "no Image header loads nothing", Font + Base + MenuHeader + Label + A, 0, 0, 0, L"", Rect(0, 0, 0, 0), 0 },
			{ "a comment row makes no item", Font + Image + Base + MenuHeader + "#,A,,0,0,100,30,Button,UpLeft,a,F,0,0,0,255,,,,\n" + B, 0, 1, 0, L"B", baseRect, 255 },
			{ "the cursor starts on the first button, not the text", Font + Image + Base + MenuHeader + Label + B + A, 1, 2, 0, L"B", baseRect, 255 },
			{ "the second Base row wins; alpha 256 is 0", Font + Image + Base + ",1,2,3,4,5,6,7,256\n" + MenuHeader, 0, 0, 0, L"", Rect(1, 2, 3, 4), 0 },
			{ "an empty file", "", 0, 0, 0, L"", Rect(0, 0, 0, 0), 0 },
		};
		for (const FileCase& c : cases)
		{
			SCOPED_TRACE(c.name);
			MyMenu::MyMenuManager menu;
			loadText(menu, c.text);
			EXPECT_EQ(menu.texts.size(), c.texts);
			EXPECT_EQ(menu.buttons.size(), c.buttons);
			EXPECT_EQ(menu.selectors.size(), c.selectors);
			// The cursor starts on the first button in file order, skipping text items.
			EXPECT_EQ(menu.cursorId, c.cursor);
			EXPECT_EQ(menu.rect, c.rect);
			EXPECT_EQ(menu.color.a, c.alpha);
		}
	}

	TEST_F(MyMenuTest, LookupsFontsAndPlacesFollowTheFile)
	{
		if (!ready())
		{
			return;
		}
		MyMenu::MyMenuManager menu;
		loadText(menu, Font + Image + Base + MenuHeader + Label + A + B + Sel);
		// FontSize 24 makes both its id and "Font24" usable.
		EXPECT_TRUE(menu.fonts.contains(L"F"));
		EXPECT_TRUE(menu.fonts.contains(L"Font24"));
		// A text item and an unknown id both report state 0.
		EXPECT_EQ(menu.getButtonState(L"Label"), 0);
		EXPECT_EQ(menu.getButtonState(L"Nothing"), 0);
		// An unknown id falls back to a 20 x 20 rectangle at the origin.
		EXPECT_EQ(menu.getRect(L"Nothing"), Rect(0, 0, 20, 20));
		// Item positions are offsets from the base: (10, 20) + (0, 40) = (10, 60).
		EXPECT_EQ(menu.getRect(L"B"), Rect(10, 60, 100, 30));
		// A 100 x 40 selector gets two 40 x 40 arrows, just outside its ends with OuterHorizon.
		menu.draw(L"S");
		// The selector sits at (10, 100), 100 x 40. The right arrow starts at its right end, 10 +
		// 100 = 110. The left arrow ends at its left end, 10 - 40 = -30. Both arrows are as wide
		// as the selector is high.
		EXPECT_EQ(menu.selectors[0].rightArrow, Rect(110, 100, 40, 40));
		EXPECT_EQ(menu.selectors[0].leftArrow, Rect(-30, 100, 40, 40));
		// Centring the 300 x 200 base on (480, 270) puts its corner at (480 - 150, 270 - 100).
		// Items move with it.
		menu.setCenter(480, 270);
		EXPECT_EQ(menu.rect, Rect(330, 170, 300, 200));
		EXPECT_EQ(menu.getRect(L"A"), Rect(330, 170, 100, 30));
	}

	TEST_F(MyMenuTest, TheKeyboardCursorFollowsTheSideMenusAndIsNeverStranded)
	{
		if (!ready())
		{
			return;
		}
		MyMenu::MyMenuManager menu;
		loadText(menu, Font + Image + Base + MenuHeader + A + B + Sel);
		ASSERT_EQ(menu.cursorId, L"A");
		menu.moveCursor(MenuDirection::Down);
		EXPECT_EQ(menu.cursorId, L"B");
		// Moving with a key switches the input mode to 1.
		EXPECT_EQ(menu.inputMode, 1);
		menu.moveCursor(MenuDirection::Up);
		EXPECT_EQ(menu.cursorId, L"A");
		// Empty neighbour: the cursor stays.
		menu.moveCursor(MenuDirection::Left);
		EXPECT_EQ(menu.cursorId, L"A");
		// B's Down names nothing: the cursor stays on B instead of on an id it cannot leave.
		menu.moveCursor(MenuDirection::Down);
		menu.moveCursor(MenuDirection::Down);
		EXPECT_EQ(menu.cursorId, L"B");
		menu.moveCursor(MenuDirection::Up);
		EXPECT_EQ(menu.cursorId, L"A");
	}

	// Every shipped menu: every neighbour id names a button or selector of the same file,
	// and every file has something the cursor can start on.
	TEST_F(MyMenuTest, EveryShippedMenuFileNavigatesOnlyToItsOwnItems)
	{
		if (!ready())
		{
			return;
		}
		// Every shipped menu file, as paths under Param/MenuParam.
		const wchar_t* const files[] = {
			L"TitleMenu.csv", L"OptionMenu.csv", L"SkinSelectMenu.csv", L"CreditMenu_0.csv", L"CreditMenu_1.csv",
			L"StageSelectMenu.csv", L"IngamePauseMenu.csv", L"IngameClearPauseMenu.csv", L"StageEditorPauseMenu.csv",
			L"StyleSelectButton.csv", L"StyleSelect/StyleSelectArchetype.csv", L"StyleSelect/StyleSelectHookShot.csv",
		};
		// The archives the shipped menus and their textures are read from.
		const FileArchive params(L"/1020");
		const FileArchive textures(L"/1030");
		for (const wchar_t* file : files)
		{
			SCOPED_TRACE(String(file).narrow());
			MyMenu::MyMenuManager menu;
			test::ConsoleCapture quiet;
			menu.load(params, textures, String(L"Param/MenuParam/") + file);
			// A positive width shows that the Base row was read.
			EXPECT_GT(menu.rect.w, 0);
			EXPECT_FALSE(menu.texts.empty() && menu.buttons.empty());
			const auto check = [&](auto& items) {
				for (auto& item : items)
				{
					// Each of the four directions getSideMenu takes.
					for (int32 d = 0; d < 4; ++d)
					{
						const String next = item.getSideMenu(d);
						EXPECT_TRUE(next.empty() || menu.isSelectable(next)) << item.menuId.narrow() << " -> " << next.narrow();
					}
				}
			};
			check(menu.buttons);
			check(menu.selectors);
			// Where there are buttons, the starting cursor must be one the keys can leave.
			EXPECT_TRUE(menu.buttons.empty() || menu.isSelectable(menu.cursorId));
		}
	}
}

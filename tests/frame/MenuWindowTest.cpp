/*
 * Checks the title's credit, skin and style windows against the shipped asset archives and against
 * a parameter source with no menu files. Each test first makes sure the started engine is ready,
 * then opens the archives itself. The fixture moves the working directory into a temporary folder
 * and resets the game defaults. Its TearDown releases the archives and restores the directory, so
 * later tests start clean.
 */
#include <gtest/gtest.h>
#include "engine/core/engine/BrixEngine.h"
#include "game/frame/AssetArchives.h"
#include "game/frame/CreditMenu.h"
#include "game/frame/GameSystem.h"
#include "game/frame/SkinSelectMenu.h"
#include "game/frame/StyleSelectMenu.h"
#include "game/frame/PlayerParams.h"
#include "tests/core/engine/EngineFixture.h"
#include "tests/support/ConsoleCapture.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

// The title's windows built from the shipped menu files, and from none.
namespace
{
	using namespace brx;

	class MenuWindowTest : public test::StartedEngineTest
	{
	protected:
		test::TempFolder folder;

		// The working directory from before SetUp, which TearDown restores.
		String m_previous;

		void SetUp() override
		{
			StartedEngineTest::SetUp();
			// Zero-filled, so the string is still empty and terminated if the call writes nothing.
			wchar_t previous[MAX_PATH + 1] = {};
			::GetCurrentDirectoryW(MAX_PATH, previous);
			m_previous = previous;
			// The style steps save "config.ini" in the working directory.
			::SetCurrentDirectoryW(folder.path().c_str());
			GameSystem::Instance().setDefaults();
		}

		void TearDown() override
		{
			AssetArchives::Instance().release();
			::SetCurrentDirectoryW(m_previous.c_str());
			StartedEngineTest::TearDown();
		}
	};

	TEST_F(MenuWindowTest, CreditPagesAreNumberedFromZeroAndRebuiltWithoutGrowing)
	{
		if (!ready())
		{
			return;
		}
		test::ConsoleCapture quiet;
		AssetArchives::Instance().open();
		CreditMenu credits;
		// Each load looks for the page after the last, and the archive says it is missing.
		test::LogCapture log;
		// The failure message is given a fixed text, so the expected list below can be written out
		// in full.
		log.setMessageText(38, L"missing {}");
		const std::vector<String> lookedFor = { L"missing Param/MenuParam/CreditMenu_2.csv" };
		// The shipped files give pages 0 and 1. The load stops at the first missing index, here 2,
		// which is the one failure logged.
		credits.load();
		EXPECT_EQ(log.failTexts(), lookedFor);
		ASSERT_EQ(credits.pages.size(), 2u);
		// Moved off the first page, to show that a reload starts over at page 0, closed.
		credits.page = 1;
		log.clear();
		// A second load replaces the pages instead of appending: it still holds 2, not 4.
		credits.load();
		EXPECT_EQ(log.failTexts(), lookedFor);
		EXPECT_EQ(credits.pages.size(), 2u);
		EXPECT_EQ(credits.page, 0);
		EXPECT_FALSE(credits.open);
	}

	// Without their files the windows would index an empty list or have no button to close them.
	TEST_F(MenuWindowTest, WindowsWithoutTheirFilesCloseInsteadOfStranding)
	{
		if (!ready())
		{
			return;
		}
		test::ConsoleCapture quiet;
		AssetSources missing;
		// The param source points where none of the menu files are found.
		missing.param = L"/4242";
		AssetArchives::Instance().open(missing);

		CreditMenu credits;
		credits.load();
		EXPECT_TRUE(credits.pages.empty());
		// The window is opened by hand though it has no pages. Draw and update must cope, and
		// update closes it.
		credits.open = true;
		credits.draw();
		credits.update();
		EXPECT_FALSE(credits.open);

		SkinSelectMenu skins;
		skins.load();
		skins.open = true;
		// Selects skin 0 while no skins were loaded.
		skins.selectedSkin = 0;
		skins.draw();
		skins.update();
		EXPECT_FALSE(skins.open);
	}

	TEST_F(MenuWindowTest, StyleStepsWrapAndAreSaved)
	{
		if (!ready())
		{
			return;
		}
		test::ConsoleCapture quiet;
		AssetArchives::Instance().open();
		PlayerParams::Instance().load();
		// The wrap checks below depend on exactly two sets: 0 to 1 and back to 0.
		ASSERT_EQ(PlayerParams::Instance().sets.size(), 2u);
		GameSystem& system = GameSystem::Instance();
		system.style = 0;
		StyleNext();
		EXPECT_EQ(system.style, 1);
		// Each step writes config.ini into the temporary working directory. The new style's name
		// appears in it.
		EXPECT_NE(test::ReadFileBytes(folder / L"config.ini").find("HookShooter"), std::string::npos);
		StyleNext();
		EXPECT_EQ(system.style, 0);
		StylePrevious();
		EXPECT_EQ(system.style, 1);

		StyleSelectMenu menu;
		menu.load();
		// Loading twice must not double the pages.
		menu.load();
		EXPECT_EQ(menu.pages.size(), 2u);
		EXPECT_FALSE(menu.pages[0].menu.images.empty());
		EXPECT_FALSE(menu.buttons.buttons.empty());
	}
}

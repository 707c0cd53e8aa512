/*
 * Checks that TextureManager loads every named picture from the archives into its atlases, and
 * that a second load keeps the textures the first one made. It also covers the player skin CSV
 * parser on small files written to a temporary folder. The fixture opens the asset archives before
 * building the manager and takes things down in the reverse order: manager, archives, then engine.
 * Textures need the running renderer, so tests check ready() and return when the engine did not
 * start.
 */
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <utility>
#include "engine/data/csv/CSVReader.h"
#include "game/frame/AssetArchives.h"
#include "game/frame/PlayerSkinTable.h"
#include "game/frame/TextureManager.h"
#include "tests/core/engine/EngineFixture.h"
#include "tests/support/ConsoleCapture.h"
#include "tests/support/TempFolder.h"

namespace
{
	using namespace brx;

	// Textures need the started engine's renderer.
	class TextureManagerTest : public test::StartedEngineTest
	{
	protected:
		void SetUp() override
		{
			StartedEngineTest::SetUp();
			if (ready())
			{
				AssetArchives::Instance().open();
				manager.emplace();
			}
		}

		void TearDown() override
		{
			manager.reset();
			AssetArchives::Instance().release();
			StartedEngineTest::TearDown();
		}

		// Held in an optional so it is built only after the engine and archives are up, and
		// destroyed before they go.
		std::optional<TextureManager> manager;
	};

	// Every picture the game names is in the texture archive and every cut lands on it.
	TEST_F(TextureManagerTest, EveryNamedPictureLoadsFromTheArchive)
	{
		if (!ready())
		{
			return;
		}
		test::ConsoleCapture console;
		// loadAll prints a line for each load and each cut; the word Error anywhere in that output
		// fails the test.
		manager->loadAll();

		EXPECT_EQ(console.text().find(L"Error"), String::npos);
		EXPECT_FALSE(manager->skins.skinNames.empty());
		struct Named
		{
			// A member pointer picks which of the manager's atlases each id is looked up in.
			TextureAtlas TextureManager::* atlas;
			const wchar_t* id;
		};
		const Named named[] = {
			{ &TextureManager::stageAtlas, L"block" }, { &TextureManager::stageAtlas, L"slope_w" },
			{ &TextureManager::stageAtlas, L"slope_h" }, { &TextureManager::stageAtlas, L"slope_d" },
			{ &TextureManager::effectAtlas, L"100" }, { &TextureManager::uiAtlas, L"cursor" },
			{ &TextureManager::uiAtlas, L"Archetype" }, { &TextureManager::uiAtlas, L"HookShooter" },
			{ &TextureManager::uiAtlas, L"icon_cp" }, { &TextureManager::checkpointAtlas, L"core_h" },
			{ &TextureManager::checkpointAtlas, L"guide_up" }, { &TextureManager::playerAtlas, L"AnchorSwing" },
			{ &TextureManager::playerAtlas, L"Wire" },
		};
		for (const Named& n : named)
		{
			SCOPED_TRACE(n.id);
			const TextureAtlas& atlas = (*manager).*n.atlas;
			ASSERT_TRUE(atlas.textures.contains(n.id));
			// A texture id of 0 is treated as no upload.
			EXPECT_NE(atlas.textures.at(n.id).id(), 0u);
		}
		// The player drawing names these frames of every skin.
		for (const String& skin : manager->skins.skinNames)
		{
			for (const wchar_t* anime : { L"GroundStand", L"GroundRun", L"AirUpper", L"AirFall", L"WallStick" })
			{
				SCOPED_TRACE(std::wstring(skin + anime));
				// A frame's key joins skin, animation, side and frame index, so a skin "A" gives
				// "AGroundStandRight0".
				EXPECT_TRUE(manager->playerAtlas.textures.contains(skin + anime + L"Right0"));
				EXPECT_TRUE(manager->playerAtlas.textures.contains(skin + anime + L"Left0"));
			}
		}

		// Loading again, as every title entry does, rebuilds without growing.
		const size_t textures = manager->playerAtlas.textures.size();
		const size_t skins = manager->skins.skinNames.size();
		// A second load must rebuild the same cuts and skin list rather than add to them.
		manager->loadAll();
		EXPECT_EQ(manager->playerAtlas.textures.size(), textures);
		EXPECT_EQ(manager->skins.skinNames.size(), skins);
	}

	// The title's set-up loads every picture again, and says so line by line as the first load
	// did, but the archive's entries have not changed: every cut keeps its texture and nothing
	// is uploaded.
	TEST_F(TextureManagerTest, LoadingAgainPrintsTheSameAndUploadsNothing)
	{
		if (!ready())
		{
			return;
		}
		// The five atlases the manager fills; the map below keys each texture id by atlas address
		// and cut id.
		const auto atlases = { &manager->stageAtlas, &manager->playerAtlas, &manager->effectAtlas, &manager->uiAtlas, &manager->checkpointAtlas };
		std::map<std::pair<const TextureAtlas*, String>, uint32> firstIds;
		const auto changedIds = [&] {
			size_t changed = 0;
			for (const TextureAtlas* atlas : atlases)
			{
				for (const auto& [id, texture] : atlas->textures)
				{
					const auto first = firstIds.find({ atlas, id });
					// Counts cuts that did not exist after the first load as well as cuts whose
					// texture id changed.
					changed += (first == firstIds.end() || first->second != texture.id()) ? 1 : 0;
				}
			}
			return changed;
		};
		test::ConsoleCapture console;
		manager->loadAll();
		const String firstLoad = console.text();
		for (const TextureAtlas* atlas : atlases)
		{
			for (const auto& [id, texture] : atlas->textures)
			{
				firstIds[{ atlas, id }] = texture.id();
			}
		}
		console.clear();
		// Texture ids only grow, so the ids of two probes tell how many were made between them.
		const Texture before(Image(1, 1));
		manager->loadAll();
		const Texture after(Image(1, 1));

		// Ids only grow, so if nothing was made between the probes, after's id is before's plus
		// one: ids 500 and 501 give 501 - 500 - 1 = 0 uploads.
		EXPECT_EQ(after.id() - before.id() - 1, 0u) << "textures uploaded by the second load";
		EXPECT_EQ(console.text(), firstLoad);
		// Makes sure the unchanged-id check runs over a real set of cuts rather than an empty map.
		EXPECT_GT(firstIds.size(), 100u);
		EXPECT_EQ(changedIds(), 0u) << "textures that are not the ones the first load made";
	}

	// Expected skin names in file order, and the error line the loader should print, or null when
	// there should be none.
	struct SkinFileCase
	{
		const char* name;
		const char* text;
		std::vector<String> skins;
		const wchar_t* error;
	};

	TEST(PlayerSkinFile, SectionsAreReadByTheirHeaders)
	{
		// A non-empty first column marks a comment row; an animation header above the texture
		// header yields no skins; a missing header prints the matching error line.
		const SkinFileCase cases[] = {
			{ "two skins in row order",
				"TextureParam,SkinName,SizeX,SizeY,Pass\n,A,48,48,a.png\n,B,32,32,b.png\nAnimeParam,SkinName,Run,\n,A,6,0.6\n,B,4,0.4\n",
				{ L"A", L"B" }, nullptr },
			{ "a comment in the first column is skipped",
				"TextureParam,SkinName,SizeX,SizeY,Pass\nnote,C,1,1,c.png\n,A,48,48,a.png\nAnimeParam,SkinName,Run,\n,A,6,0.6\n",
				{ L"A" }, nullptr },
			{ "animation header above the texture header",
				"AnimeParam,SkinName,Run,\n,A,6,0.6\nTextureParam,SkinName,SizeX,SizeY,Pass\n,A,48,48,a.png\n",
				{}, nullptr },
			{ "no animation header",
				"TextureParam,SkinName,SizeX,SizeY,Pass\n,A,48,48,a.png\n",
				{}, L"<<<ERROR!>>><<<---SkinRowNumError!--->>>\n" },
			{ "no texture header",
				"AnimeParam,SkinName,Run,\n,A,6,0.6\n",
				{}, L"<<<ERROR!>>><<<---TexRowNumError!--->>>\n" },
		};
		for (const SkinFileCase& c : cases)
		{
			SCOPED_TRACE(c.name);
			test::TempFolder folder;
			ASSERT_TRUE(test::WriteFileBytes(folder / L"skins.csv", c.text));
			const CSVReader reader(folder / L"skins.csv");
			PlayerSkinTable table;
			test::ConsoleCapture console;
			LoadPlayerSkinCSV(table, reader);
			EXPECT_EQ(table.skinNames, c.skins);
			// The loader's banner line always comes first, whatever else it prints.
			EXPECT_EQ(console.text(), String(L"<<<---LoadPlayerSkinCSV--->>>\n") + (c.error ? c.error : L""));
		}
	}

	TEST(PlayerSkinFile, AnimationsHoldFramesAndCycle)
	{
		test::TempFolder folder;
		ASSERT_TRUE(test::WriteFileBytes(folder / L"skins.csv",
			"TextureParam,SkinName,SizeX,SizeY,Pass\n,A,48,40,a.png\n,B,32,32,b.png\n"
			"AnimeParam,SkinName,Stand,,Run,\n,A,0,1.5,6,0.6\n"));
		const CSVReader reader(folder / L"skins.csv");
		PlayerSkinTable table;
		test::ConsoleCapture console;
		LoadPlayerSkinCSV(table, reader);

		// Animation names come from the non-empty header cells; the unnamed column after each one
		// holds its time.
		EXPECT_EQ(table.animeNames, (std::vector<String>{ L"Stand", L"Run" }));
		const SkinTexParam a = table.getTexParam(L"A");
		EXPECT_EQ(a.SizeX, 48);
		EXPECT_EQ(a.SizeY, 40);
		EXPECT_EQ(a.Pass, L"a.png");
		AnimeMap animes = table.getAnimeMap(L"A");
		// Stand has zero frames yet keeps its own time of 1.5.
		EXPECT_EQ(GetAnimeParam(animes, L"Stand").PicNum, 0);
		EXPECT_DOUBLE_EQ(GetAnimeParam(animes, L"Stand").Time, 1.5);
		EXPECT_EQ(GetAnimeParam(animes, L"Run").PicNum, 6);
		EXPECT_DOUBLE_EQ(GetAnimeParam(animes, L"Run").Time, 0.6);
		// Listed for its texture but not for its animations: no frames.
		AnimeMap none = table.getAnimeMap(L"B");
		EXPECT_EQ(GetAnimeParam(none, L"Run").PicNum, 0);
	}
}

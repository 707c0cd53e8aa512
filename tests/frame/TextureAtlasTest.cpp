#include <gtest/gtest.h>
#include <functional>
#include <optional>
#include "engine/core/color/Color.h"
#include "engine/data/archive/FileArchive.h"
#include "engine/graphics2d/d3d11/D3D11Device.h"
#include "engine/graphics2d/d3d11/IBrixGraphics.h"
#include "engine/graphics2d/texture/IBrixTexture.h"
#include "game/frame/DecodedAssets.h"
#include "game/frame/TextureAtlas.h"
#include "tests/core/engine/EngineFixture.h"
#include "tests/support/ConsoleCapture.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TextureReadBack.h"

namespace
{
	using namespace brx;

	// Textures need the started engine's renderer.
	class TextureAtlasTest : public test::StartedEngineTest
	{
	protected:
		void SetUp() override
		{
			StartedEngineTest::SetUp();
			if (ready())
			{
				atlas.emplace();
			}
		}

		void TearDown() override
		{
			atlas.reset();
			StartedEngineTest::TearDown();
		}

		std::optional<TextureAtlas> atlas;
	};

	// What the running engine holds under the texture's id.
	Image Uploaded(const Texture& texture)
	{
		D3D11Device* const device = BrixEngine::GetGraphics()->getDevice();
		const Size size = texture.size();
		return test::ReadBack(device->getDevice(), device->getContext(), BrixEngine::GetTexture()->getTexture2D(texture.id()), Rect(0, 0, size.x, size.y));
	}

	// Loads and cuts the cursor as the game loads its pictures again: the cuts made before
	// stay at hand until the load is done.
	void LoadCursor(TextureAtlas& atlas, const FileArchive& archive, const Point& pos = Point(0, 0))
	{
		atlas.clearKeepingPictures();
		atlas.loadArchivedImage(L"cursor", L"Texture/cursor.png", archive);
		atlas.addTexture(L"c", L"cursor", pos, Size(25, 25));
		atlas.dropKeptPictures();
	}

	TEST_F(TextureAtlasTest, AFailedLoadKeepsTheEarlierImage)
	{
		if (!ready())
		{
			return;
		}
		const FileArchive archive(L"/1030");
		test::ConsoleCapture console;
		atlas->loadArchivedImage(L"cursor", L"Texture/cursor.png", archive);
		atlas->loadArchivedImage(L"cursor", L"Texture/missing.png", archive);

		EXPECT_EQ(atlas->images[L"cursor"].size(), Size(25, 25));
		EXPECT_EQ(console.text(), L"ImageLoad:cursor,Texture/cursor.png\nImageLoadError:cursor,Texture/missing.png\n");
	}

	TEST_F(TextureAtlasTest, ACutHasTheSizeAskedAndIsTransparentBeyondTheSource)
	{
		if (!ready())
		{
			return;
		}
		atlas->images[L"red"] = Image(4, 4, Color(255, 0, 0, 255));
		test::ConsoleCapture console;
		atlas->addTexture(L"corner", L"red", Point(2, 2), Size(4, 4));
		// An image never loaded cuts as a transparent picture of the size asked.
		atlas->addTexture(L"none", L"never", Point(0, 0), Size(3, 2));

		const Image& corner = atlas->getImage(L"corner");
		ASSERT_EQ(corner.size(), Size(4, 4));
		EXPECT_EQ(corner(1, 1), Color(255, 0, 0, 255));
		EXPECT_EQ(corner(2, 1), Color(0, 0, 0, 0));
		EXPECT_EQ(corner(1, 3), Color(0, 0, 0, 0));
		EXPECT_NE(atlas->getTexture(L"corner").id(), 0u);

		const Image& none = atlas->getImage(L"none");
		ASSERT_EQ(none.size(), Size(3, 2));
		EXPECT_EQ(none(2, 1), Color(0, 0, 0, 0));
		EXPECT_EQ(console.text(), L"AddTexture:corner,red,(2,2),(4,4)\nAddTexture:none,never,(0,0),(3,2)\n");
	}

	TEST_F(TextureAtlasTest, CuttingAgainReplacesWhileACopyKeepsTheOldPicture)
	{
		if (!ready())
		{
			return;
		}
		test::ConsoleCapture console;
		atlas->images[L"img"] = Image(8, 8, Color(0, 0, 255, 255));
		atlas->addTexture(L"t", L"img", Point(0, 0), Size(8, 8));
		const Texture earlier = atlas->getTexture(L"t");
		atlas->addTexture(L"t", L"img", Point(0, 0), Size(2, 2));

		EXPECT_NE(atlas->getTexture(L"t").id(), earlier.id());
		EXPECT_NE(earlier.id(), 0u);
		EXPECT_EQ(atlas->getImage(L"t").size(), Size(2, 2));

		atlas->clear();
		EXPECT_TRUE(atlas->getImage(L"t").isEmpty());
		EXPECT_TRUE(atlas->getTexture(L"t").isEmpty());
	}

	// A cut loaded again takes its texture and pixels back only for the same archive entry,
	// rectangle and texture id; a picture from a file may have changed, so its cuts are made anew.
	TEST_F(TextureAtlasTest, ACutLoadedAgainTakesItsTextureBackOnlyForTheSameEntryAndRectangle)
	{
		if (!ready())
		{
			return;
		}
		const FileArchive archive(L"/1030");
		test::TempFolder folder;
		ASSERT_TRUE(Image(25, 25, Color(0, 0, 255, 255)).save(folder / L"cursor.png"));
		struct Case
		{
			const char* name;
			// Null for the file.
			const wchar_t* entry;
			Point pos;
			Size size;
			bool clearing;
			bool anotherIdFirst;
			bool sameTexture;
		};
		const Case cases[] = {
			{ "the same cut", L"Texture/cursor.png", Point(0, 0), Size(25, 25), true, false, true },
			{ "the same cut, in place", L"Texture/cursor.png", Point(0, 0), Size(25, 25), false, false, true },
			{ "the same cut after another id's", L"Texture/cursor.png", Point(0, 0), Size(25, 25), true, true, true },
			{ "another place", L"Texture/cursor.png", Point(1, 0), Size(25, 25), true, false, false },
			{ "another place, in place", L"Texture/cursor.png", Point(1, 0), Size(25, 25), false, false, false },
			{ "another size", L"Texture/cursor.png", Point(0, 0), Size(24, 25), true, false, false },
			{ "another entry under the same image id", L"Texture/move.png", Point(0, 0), Size(25, 25), true, false, false },
			{ "a file under the same image id", nullptr, Point(0, 0), Size(25, 25), true, false, false },
		};
		test::ConsoleCapture console;
		for (const Case& c : cases)
		{
			SCOPED_TRACE(c.name);
			atlas->clear();
			LoadCursor(*atlas, archive);
			const Texture first = atlas->getTexture(L"c");
			console.clear();
			if (c.clearing)
			{
				atlas->clearKeepingPictures();
			}
			if (c.entry)
			{
				atlas->loadArchivedImage(L"cursor", c.entry, archive);
			}
			else
			{
				atlas->loadImage(L"cursor", folder / L"cursor.png");
			}
			if (c.anotherIdFirst)
			{
				atlas->addTexture(L"d", L"cursor", c.pos, c.size);
			}
			atlas->addTexture(L"c", L"cursor", c.pos, c.size);
			atlas->dropKeptPictures();

			EXPECT_EQ(atlas->getTexture(L"c").id() == first.id(), c.sameTexture);
			EXPECT_NE(atlas->getTexture(L"d").id(), first.id());
			const Image source = c.entry ? DecodedAssets::Instance().image(archive, c.entry) : Image(folder / L"cursor.png");
			ASSERT_FALSE(source.isEmpty());
			EXPECT_EQ(test::CountDifferentPixels(atlas->images[L"cursor"], source, 0), 0u);
			// Whatever it took back is what cutting afresh gives.
			TextureAtlas fresh;
			fresh.images[L"cursor"] = atlas->images[L"cursor"];
			fresh.addTexture(L"c", L"cursor", c.pos, c.size);
			EXPECT_EQ(test::CountDifferentPixels(atlas->getImage(L"c"), fresh.getImage(L"c"), 0), 0u);
			EXPECT_EQ(test::CountDifferentPixels(Uploaded(atlas->getTexture(L"c")), fresh.getImage(L"c"), 0), 0u);
			// Loaded again, the atlas says so again, whatever it takes back.
			EXPECT_NE(console.text().find(L"ImageLoad:cursor,"), String::npos);
			EXPECT_NE(console.text().find(L"AddTexture:c,cursor,"), String::npos);
		}
	}

	// Loaded again after its texture was released or replaced, a cut gets a texture of its
	// own pixels, not the one that went nor the one put in its place.
	TEST_F(TextureAtlasTest, ACutLoadedAgainAfterItsTextureWentIsUploadedAnew)
	{
		if (!ready())
		{
			return;
		}
		const FileArchive archive(L"/1030");
		const Texture green(Image(25, 25, Color(0, 255, 0, 255)));
		struct Case
		{
			const char* name;
			std::function<void(Texture&)> change;
			bool clearing;
		};
		const Case cases[] = {
			{ "released, loaded in place", [](Texture& t) { t.release(); }, false },
			{ "released, cleared and loaded", [](Texture& t) { t.release(); }, true },
			{ "replaced, loaded in place", [&](Texture& t) { t = green; }, false },
			{ "replaced, cleared and loaded", [&](Texture& t) { t = green; }, true },
		};
		test::ConsoleCapture console;
		for (const Case& c : cases)
		{
			SCOPED_TRACE(c.name);
			atlas->clear();
			LoadCursor(*atlas, archive);
			c.change(atlas->getTexture(L"c"));
			if (c.clearing)
			{
				LoadCursor(*atlas, archive);
			}
			else
			{
				atlas->loadArchivedImage(L"cursor", L"Texture/cursor.png", archive);
				atlas->addTexture(L"c", L"cursor", Point(0, 0), Size(25, 25));
			}

			const Texture& texture = atlas->getTexture(L"c");
			EXPECT_NE(texture.id(), 0u);
			EXPECT_NE(texture.id(), green.id());
			EXPECT_EQ(test::CountDifferentPixels(Uploaded(texture), atlas->getImage(L"c"), 0), 0u);
		}
	}

	// Texture ids start again with every engine: a cut the atlas still holds, or kept for a
	// load, from an engine that is gone is never handed out under the next one, which draws
	// its own pixels.
	TEST_F(TextureAtlasTest, TheNextEngineDrawsItsOwnCuts)
	{
		if (!ready())
		{
			return;
		}
		const FileArchive archive(L"/1030");
		struct Case
		{
			const char* name;
			void (TextureAtlas::*beforeTheEngineGoes)();
		};
		const Case cases[] = {
			{ "cleared", &TextureAtlas::clear },
			{ "cleared keeping its pictures", &TextureAtlas::clearKeepingPictures },
			{ "left as it was", nullptr },
		};
		test::ConsoleCapture console;
		for (const Case& c : cases)
		{
			SCOPED_TRACE(c.name);
			LoadCursor(*atlas, archive);
			const Image cut = atlas->getImage(L"c");
			ASSERT_EQ(test::CountDifferentPixels(Uploaded(atlas->getTexture(L"c")), cut, 0), 0u);
			if (c.beforeTheEngineGoes)
			{
				((*atlas).*c.beforeTheEngineGoes)();
			}
			m_engine.reset();
			m_engine.emplace();
			ASSERT_TRUE(m_engine->started());
			// Likely under the id the cut had, so a stale id would show this.
			const Texture green(Image(25, 25, Color(0, 255, 0, 255)));
			LoadCursor(*atlas, archive);

			EXPECT_NE(atlas->getTexture(L"c").id(), 0u);
			EXPECT_EQ(test::CountDifferentPixels(Uploaded(atlas->getTexture(L"c")), cut, 0), 0u);
			atlas->clear();
		}
	}
}
